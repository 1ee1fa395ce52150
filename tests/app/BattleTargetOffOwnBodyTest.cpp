// A Potion aimed in Orin's battle (Zadozod and Lysty, the whole party led; the build's content):
// each member's target button stands off its own member's body, beside him where the room above
// is taken, rather than over his waist and legs.
#include <gtest/gtest.h>

#include <string>

#include "game/data/Singleton.h"
#include "game/rpg/CInventory.h"
#include "menus/GameOption.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

class BattleTargetOffOwnBody : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<u32>
{
protected:
	void SetUp() override
	{
		Seed = GetParam();
		ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_target_off_own_body"));
		Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 9);
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	//! The members' buttons on show checked against their own bodies; how many there were.
	int checkMembersButtons(const std::string& who)
	{
		const float sx = 1024.0f / 480.0f, sy = 600.0f / 320.0f;
		int checked = 0;
		for (const char* clip : {"target1_btn", "target2_btn", "target3_btn"})
		{
			if (!apptest::hudMember(Hud, clip, "_visible").to_bool())
				continue;
			const int slot = int(apptest::hudMember(Hud, clip, "slot").to_number());
			if (slot < 0 || slot >= Db->m_nPartyNum)
				continue;
			const CCharacterLogic* own = Db->GetCharacterLogic(s16(slot));
			if (!own || !own->GetMeshNode() || !own->GetMeshNode()->isVisible())
				continue;
			++checked;
			const float x = float(apptest::hudMember(Hud, clip, "_x").to_number());
			const float y = float(apptest::hudMember(Hud, clip, "_y").to_number());
			const apptest::ScreenBox button{x * sx, y * sy, (x + 80.0f) * sx, (y + 24.0f) * sy};
			const apptest::ScreenBox body = bodyScreenBox(own);
			EXPECT_EQ(0.0f, apptest::boxOverlap(button, body))
				<< who << "'s Potion: " << own->m_CharInfo.Key << "'s button at " << button.left << ", " << button.top << " to "
				<< button.right << ", " << button.bottom << " over his body at " << body.left << ", " << body.top << " to "
				<< body.right << ", " << body.bottom;
		}
		return checked;
	}
};

} // namespace

TEST_P(BattleTargetOffOwnBody, APotionsButtonsStandOffTheMembersTheyName)
{
	int checked = 0;
	for (int turn = 0; turn < 2 && awaitTurn(); ++turn)
	{
		const std::string who = Db->GetCharacterLogic(s16(Db->m_nControlIndex))->m_CharInfo.Key;
		tap(ItemTabX, ItemTabY);
		frame(Second / 2);
		tap(FirstEntryX, FirstEntryY);
		frame(Second / 4);
		checked += checkMembersButtons(who);
		Hud->OnFSCommand("28", "");
		frame(Second / 4);
		strike();
	}
	EXPECT_GT(checked, 0) << "the Potion showed the members' buttons";
}

// The seed of the player who saw Zadozod's button over his legs, and the fixture's.
INSTANTIATE_TEST_SUITE_P(Seeds, BattleTargetOffOwnBody, testing::Values(65u, 7u, 53u));
