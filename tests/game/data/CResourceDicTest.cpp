/*
 * Checks the shared resource dictionary, which keeps two separate stores: one element per name,
 * where the first registration wins, and a list of detail levels per name, where a later element
 * replaces the earlier one at its index. Lookups hand out pointers and give null for an unknown
 * name. The fixture resets the singleton around each test.
 */
#include <gtest/gtest.h>

#include "game/data/CResourceDic.h"

namespace
{

_CResourceElement element(const char* name, const char* file, short a = 0)
{
	_CResourceElement e;
	e.name = name;
	e.firstFile = file;
	e.secondFile = std::string(file) + ".anim";
	e.firstSetting = a;
	return e;
}

class ResourceDictionary : public ::testing::Test
{
protected:
	void SetUp() override { CResourceDic::GetInstance()->Reset(); }
	void TearDown() override { CResourceDic::GetInstance()->Reset(); }
	CResourceDic* dic = CResourceDic::GetInstance();
};

TEST_F(ResourceDictionary, KeepsTheFirstRegistrationOfAName)
{
	dic->AddResource(element("Hero", "hero.bdae", 120));
	const _CResourceElement* first = dic->GetResource("Hero");
	dic->AddResource(element("Hero", "other.bdae"));
	ASSERT_NE(nullptr, first);
	// The second element is ignored outright, and the pointer taken before it still matches.
	EXPECT_EQ(first, dic->GetResource("Hero"));
	EXPECT_EQ("hero.bdae", first->firstFile);
	EXPECT_EQ("hero.bdae.anim", first->secondFile);
	EXPECT_EQ(120, first->firstSetting);
	EXPECT_EQ(0, first->secondSetting);
	EXPECT_EQ(nullptr, dic->GetResource("hero"));
	EXPECT_EQ(nullptr, dic->GetResource(nullptr));
}

TEST_F(ResourceDictionary, LevelOfDetailListsArePaddedUpToTheirIndex)
{
	EXPECT_EQ(nullptr, dic->GetLODs("Wolf"));
	dic->SetResourceLOD("Wolf", 2, element("Wolf", "wolf_low.bdae", 3));
	const std::vector<_CResourceElement>* lods = dic->GetLODs("Wolf");
	ASSERT_NE(nullptr, lods);
	// Setting index 2 first makes 2 + 1 = 3 entries, with default elements at 0 and 1.
	ASSERT_EQ(3u, lods->size());
	EXPECT_TRUE((*lods)[0].name.empty() && (*lods)[0].firstFile.empty() && (*lods)[0].firstSetting == 0);
	EXPECT_TRUE((*lods)[1].secondFile.empty());
	EXPECT_EQ("wolf_low.bdae", (*lods)[2].firstFile);

	dic->SetResourceLOD("Wolf", 0, element("Wolf", "wolf_high.bdae"));
	dic->SetResourceLOD("Wolf", 2, element("Wolf", "wolf_mid.bdae"));
	ASSERT_EQ(3u, lods->size());
	EXPECT_EQ("wolf_high.bdae", (*lods)[0].firstFile);
	EXPECT_EQ("wolf_mid.bdae", (*lods)[2].firstFile);
	// The whole element is replaced, so the earlier setting of 3 does not survive.
	EXPECT_EQ(0, (*lods)[2].firstSetting);
	EXPECT_EQ(nullptr, dic->GetResource("Wolf"));
}

} // namespace
