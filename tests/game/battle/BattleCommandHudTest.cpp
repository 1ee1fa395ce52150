// The battle HUD as the battle reaches it: registration and the popup timers.
#include <gtest/gtest.h>

#include "game/battle/IBattleUI.h"
#include "menus/UI_Battle.h"

TEST(BattleCommandHud, TheNewestHudIsTheBattlesScreenWhileItLives)
{
	ASSERT_EQ(nullptr, IBattleUI::Get());
	{
		UI_Battle first;
		EXPECT_EQ(static_cast<IBattleUI*>(&first), IBattleUI::Get());
		{
			UI_Battle second;
			EXPECT_EQ(static_cast<IBattleUI*>(&second), IBattleUI::Get());
		}
		EXPECT_EQ(nullptr, IBattleUI::Get());
	}
	// An older HUD going away does not take a newer one's place.
	UI_Battle* older = new UI_Battle();
	UI_Battle newer;
	delete older;
	EXPECT_EQ(static_cast<IBattleUI*>(&newer), IBattleUI::Get());
}

TEST(BattleCommandHud, PopupTimersAreThePopupRecordsFlagsAndAges)
{
	UI_Battle hud;
	IBattleUI* ui = &hud;
	EXPECT_FALSE(ui->isPopupTimerOn(3));
	ui->setPopupTimer(3, true, 400);
	EXPECT_TRUE(ui->isPopupTimerOn(3));
	EXPECT_EQ(400, ui->getPopupTimer(3));
	EXPECT_TRUE(hud.getPopupPos(3).active);

	// A new damage number of slot 3 restarts its record's age.
	hud.SetDamage(3, 50, 200, 120);
	EXPECT_TRUE(ui->isPopupTimerOn(3));
	EXPECT_EQ(0, ui->getPopupTimer(3));

	// Records outside the fourteen (twelve numbers, MISS and CRITICAL) are neither read nor
	// written.
	ui->setPopupTimer(UI_Battle::kPopupCount, true, 5);
	ui->setPopupTimer(-1, true, 5);
	EXPECT_FALSE(ui->isPopupTimerOn(UI_Battle::kPopupCount));
	EXPECT_EQ(0, ui->getPopupTimer(-1));

	ui->setPopupTimer(3, false, 0);
	EXPECT_FALSE(hud.getPopupPos(3).active);
}
