// Orin's battle (two wolves and a boar, the whole party led): a target button stands above the
// monster or the group it names, else beside it, and below it only where neither has room;
// a monster's action name on show does not push the buttons down.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menus/GameOption.h"
#include "swfrt/player/as_value.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

class OrinsButtonsAbove : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<u32>
{
protected:
	void SetUp() override
	{
		Seed = GetParam();
		ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("orins_buttons_above"));
		ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	//! The shown button naming slot, on the screen; false when none does.
	bool buttonOf(int slot, apptest::ScreenBox& box) const
	{
		const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
		for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
			if (member(clip, "_visible").to_bool() && int(member(clip, "slot").to_number()) == slot)
			{
				const float x = float(member(clip, "_x").to_number()), y = float(member(clip, "_y").to_number());
				box = apptest::ScreenBox{x * sx, y * sy, (x + 80.0f) * sx, (y + 24.0f) * sy};
				return true;
			}
		return false;
	}
};

} // namespace

TEST_P(OrinsButtonsAbove, TheFirstWolfsButtonStandsBesideItWhenTheNamePlateTakesTheRoomAbove)
{
	ASSERT_TRUE(chooseFromList(SkillTabX, SkillTabY, "Light Fingers"));
	frame(Second / 4);
	// The first wolf stands under the acting member's name plate, with open field on its left.
	const CCharacterLogic* wolf = Db->GetCharacterLogic(s16(Db->m_nPartyNum));
	ASSERT_NE(nullptr, wolf);
	apptest::ScreenBox button{};
	ASSERT_TRUE(buttonOf(wolf->m_Index, button));
	const apptest::ScreenBox body = bodyScreenBox(wolf);
	EXPECT_LE((button.top + button.bottom) / 2.0f, body.bottom) << "the button at " << button.left << ", " << button.top << " stands below the wolf at "
									   << body.left << ", " << body.top << " to " << body.right << ", " << body.bottom;
}

TEST_P(OrinsButtonsAbove, AMonstersActionNameDoesNotPushTheGroupsButtonBelowTheMonsters)
{
	// A monster's blow is named at the top as the call of the spirit is chosen.
	Hud->setSkillNamePopup("Trample");
	ASSERT_TRUE(chooseFromList(SkillTabX, SkillTabY, "Call of Agir"));
	ASSERT_TRUE(menuTestClipShown(*Hud, "_root.skill_txt"));
	apptest::ScreenBox button{};
	ASSERT_TRUE(buttonOf(10003, button)) << "All enemies";
	float highest = 1e9f;
	for (s16 s = Db->m_nPartyNum; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
		highest = std::min(highest, bodyScreenBox(Db->GetCharacterLogic(s)).top);
	EXPECT_LE(button.bottom, highest) << "the button at " << button.left << ", " << button.top << " stands under the top of the monsters";
}

INSTANTIATE_TEST_SUITE_P(Seeds, OrinsButtonsAbove, testing::Values(7u, 44u, 45u, 46u, 47u));
