// A command waiting for its target in the demo's first battle: a tap that finds no fighter
// keeps it chosen and says what to tap; a tap on the monster then carries it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "menus/UI_Battle.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

class BattleMissedTap : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_missed_tap"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
		for (int f = 0; f < 20 * Second && !gaugeFull(); ++f)
			frame();
		ASSERT_TRUE(gaugeFull());
	}
	//! A point of the field between the HUD's panels that no fighter's body covers.
	bool emptyPoint(int& x, int& y) const
	{
		for (y = 120; y <= 380; y += 20)
			for (x = 340; x <= 680; x += 20)
			{
				bool clear = true;
				for (int s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
					if (const CCharacterLogic* f = Db->GetCharacterLogic(s16(s)))
					{
						const apptest::ScreenBox b = bodyScreenBox(f);
						if (x > b.left - 40 && x < b.right + 40 && y > b.top - 40 && y < b.bottom + 40)
							clear = false;
					}
				if (clear)
					return true;
			}
		return false;
	}
	std::string actionLine() const
	{
		return menuTestClipShown(*Hud, "_root.action_txt") ? menuTestFieldText(*Hud, "_root.action_txt") : std::string();
	}

	UI_Battle* Hud = nullptr;
};

} // namespace

TEST_F(BattleMissedTap, AttackStaysChosenAfterATapOnNothingAndSaysWhatToTap)
{
	tap(AttackX, AttackY);
	frame(Second / 4);
	ASSERT_EQ(TargetMode::Opponent, Battle->m_nSelectMode) << "Attack waits for its monster";
	int x = 0, y = 0;
	ASSERT_TRUE(emptyPoint(x, y)) << "a bare patch of the field";
	tap(x, y);
	frame(Second / 4);
	EXPECT_EQ(TargetMode::Opponent, Battle->m_nSelectMode) << "a tap at " << x << ", " << y << " that hit nobody";
	EXPECT_EQ("Tap a monster or its name to attack.", actionLine());
	EXPECT_TRUE(Hero->IsEmptyActionWaitListInUI());

	// A second miss does not pile the word up behind itself; Back takes the word away with
	// the command, and a new Attack waits for its monster again.
	ASSERT_TRUE(emptyPoint(x, y));
	tap(x, y);
	frame(Second / 4);
	EXPECT_EQ(1, std::count_if(Battle->m_dequeMessage.begin(), Battle->m_dequeMessage.end(),
					 [](const SMessage& m) { return m.strText == "Tap a monster or its name to attack."; }));
	Hud->OnFSCommand("28", "");
	frame(Second / 4);
	EXPECT_FALSE(isChoosing(Battle->m_nSelectMode)) << "Back cancels";
	EXPECT_NE("Tap a monster or its name to attack.", actionLine()) << "the word went with the command";
	tap(AttackX, AttackY);
	frame(Second / 4);
	ASSERT_EQ(TargetMode::Opponent, Battle->m_nSelectMode);
	ASSERT_TRUE(emptyPoint(x, y));
	tap(x, y);
	frame(Second / 4);
	EXPECT_EQ(TargetMode::Opponent, Battle->m_nSelectMode);

	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	frame();
	EXPECT_FALSE(isChoosing(Battle->m_nSelectMode)) << "the monster took the attack";
	EXPECT_NE("Tap a monster or its name to attack.", actionLine()) << "the word goes once it is done";
}
