// The battle HUD between two of the demo's battles (null driver, the build's content): the
// numbers and words of the first, still fading as it ended, are gone when the next one starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

class BattleNumberGhost : public apptest::DemoMeetingFixture
{
protected:
	//! The HUD's numbers and words on show, with their texts.
	std::string popupsShown() const
	{
		const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		std::vector<std::string> clips = {"total_txt", "dodge_txt", "critical_txt", "skill_txt"};
		for (int i = 0; i < 12; ++i)
			clips.push_back("dmg" + std::to_string(i) + "_txt");
		for (int i = 0; i < 6; ++i)
			clips.push_back("heal" + std::to_string(i) + "_txt");
		std::string shown;
		for (const std::string& clip : clips)
			if (apptest::hudMember(hud, clip.c_str(), "_visible").to_bool() &&
				apptest::hudMember(hud, clip.c_str(), "_alpha").to_number() > 0.0)
				shown += " " + clip + " \"" + std::string(apptest::hudMember(hud, clip.c_str(), "text").to_string()) + "\"";
		return shown;
	}
};

} // namespace

TEST_F(BattleNumberGhost, TheNextBattleStartsWithoutTheLastOnesNumbers)
{
	ASSERT_NO_FATAL_FAILURE(meet("battle_number_ghost", apptest::DemoFight::First, pelune::core::vector3df(0, 1, 0)));
	closeTheOpeningTip();
	// The hero fells the wolves; the last blow's number is still up as the battle ends.
	winByTaps(40 * Second);
	ASSERT_FALSE(inPlay()) << "the wolves fell";
	ASSERT_FALSE(popupsShown().empty()) << "the last blow's number shows as the battle ends";
	IMenuBase* result = awaitResultScreen();
	ASSERT_NE(nullptr, result);
	ASSERT_TRUE(menuTestPress(*result, "close_btn"));
	for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_FIELD; ++f)
		frame();
	ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
	frame(Second);
	joinLysty();
	meetOrin();
	ASSERT_NO_FATAL_FAILURE(awaitBattle());
	for (int f = 0; f < 10 * Second && !inPlay(); ++f)
		frame();
	ASSERT_TRUE(inPlay());
	EXPECT_EQ("", popupsShown()) << "left from the battle before";
}
