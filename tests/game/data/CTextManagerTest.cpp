/*
 * Checks that localized text is looked up by row index and that language numbers map to table
 * paths. Each LocalizedText test builds small engine-form tables, turns the engine file system on
 * and loads them through CTextManager. That manager is one process-wide object, so the fixture
 * clears its rows on both sides of a test to keep them out of the next one.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/CTextManager.h"
#include "tests/game/data/GameDataFixture.h"

namespace
{

class LocalizedText : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		texts()->Clear();
	}
	void TearDown() override
	{
		texts()->Clear();
		GameDataFixture::TearDown();
	}
	static CTextManager* texts() { return Singleton<CTextManager>::GetInstance(); }
};

TEST_F(LocalizedText, RowsAnswerTheirThirdStringColumnAndEmptyTextPastTheEnd)
{
	EXPECT_STREQ("", texts()->GetStr(0));
	table("data/odsbinary/TEXT_VALUE.she",
		"id:text\tkey:text\ttext:text\nT0\tTITLE\tKestrel Vow\nT1\tGREET\tHello, \\nTraveller\nT2\tEMPTY\t\n", true);
	table("data/odsbinary/TEXT_VALUE_KR.she", "id:text\tkey:text\ttext:text\nK0\tTITLE\t\xea\xb0\x80\xeb\x82\x98\n",
		true);
	useEngineFileSystem();
	// The tables were written in engine form under EngineDir, so the engine file system has to be
	// on before this load.
	texts()->Set(CTextManager::GetLanguageTable(0));
	EXPECT_STREQ("Kestrel Vow", texts()->GetStr(0));
	EXPECT_STREQ("Hello, \nTraveller", texts()->GetStr(1));
	EXPECT_STREQ("", texts()->GetStr(2));
	EXPECT_STREQ("", texts()->GetStr(3));
	EXPECT_STREQ("", texts()->GetStr(0xFFFFFFFFu));
	EXPECT_STREQ("", texts()->GetText(0));

	// Without Clear the second table's rows follow the first one's.
	texts()->Set(CTextManager::GetLanguageTable(6));
	EXPECT_STREQ("Kestrel Vow", texts()->GetStr(0));
	// T0 to T2 hold indices 0 to 2, so K0 lands at 3.
	EXPECT_STREQ("\xea\xb0\x80\xeb\x82\x98", texts()->GetStr(3));

	texts()->Set("data/odsbinary/TEXT_VALUE_NONE.she");
	// Loading a path with no table leaves the rows already held untouched.
	EXPECT_STREQ("\xea\xb0\x80\xeb\x82\x98", texts()->GetStr(3));
	texts()->Clear();
	EXPECT_STREQ("", texts()->GetStr(0));
}

TEST(LanguageTables, KoreanAndChineseAtSixAndSeven)
{
	EXPECT_STREQ("data/odsbinary/TEXT_VALUE.she", CTextManager::GetLanguageTable(0));
	EXPECT_STREQ("data/odsbinary/TEXT_VALUE_SP.she", CTextManager::GetLanguageTable(4));
	EXPECT_STREQ("data/odsbinary/TEXT_VALUE_KR.she", CTextManager::GetLanguageTable(6));
	EXPECT_STREQ("data/odsbinary/TEXT_VALUE_CH.she", CTextManager::GetLanguageTable(7));
	EXPECT_STREQ("data/odsbinary/TEXT_VALUE_BR.she", CTextManager::GetLanguageTable(8));
	EXPECT_EQ(nullptr, CTextManager::GetLanguageTable(9));
}

} // namespace
