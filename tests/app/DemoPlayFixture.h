#ifndef KV_TESTS_APP_DEMOPLAYFIXTURE_H
#define KV_TESTS_APP_DEMOPLAYFIXTURE_H

// The demo as a player's fingers reach it: touches through the device's queue, taps over frames
// and a new game from the title, for fixtures that step their own clock a frame at a time.

#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/GameState.h"
#include "core/IDevice.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CPlayer.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Tutorial.h"
#include "tests/app/DemoContentApp.h"
#include "tests/support/MenuTestSupport.h"

namespace apptest
{

class DemoPlayFixture : public DemoContentApp
{
protected:
	//! One frame of the game a count; each fixture moves its own clock on first.
	virtual void frame(int count = 1) = 0;

	void touch(bool down, int x, int y) { mouse(down ? pelune::EMIE_LMOUSE_PRESSED_DOWN : pelune::EMIE_LMOUSE_LEFT_UP, x, y); }
	void run(const char* lua) { CScriptManager::GetInstance()->CallString(lua, "demo_play", false, nullptr); }
	//! Lysty walks with the party, her villager gone from the field, as once she has joined.
	void joinLysty() { run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n"); }
	//! Whether a tutorial's popup (a tip with its OK) is up.
	bool popupShown() const
	{
		const MenuMgr* menus = App->getMenuMgr();
		const UI_Tutorial* tutorial = menus ? dynamic_cast<const UI_Tutorial*>(menus->getTutorial()) : nullptr;
		return tutorial && menus->getSlotState(MenuMgr::SlotTutorial).visible &&
			tutorial->getVisibleFlag(UI_Tutorial::FlagPopup);
	}
	//! A finger's tap: down, two frames, up, a frame.
	void tap(int x, int y)
	{
		touch(true, x, y);
		frame(2);
		touch(false, x, y);
		frame();
	}
	//! The title, its New Game, and the level's loading up to the field.
	void newGame()
	{
		GameState* state = GameState::GetInstance();
		state->Set_Child_State(PROC_MAIN_MENU);
		for (int f = 0; f < 200 && state->m_chProcMode != PROC_MAIN_MENU; ++f)
			frame();
		ASSERT_EQ(PROC_MAIN_MENU, state->m_chProcMode);
		state->onFxMenuEvent(_FxMenuEvent{4, 0, 0});
		for (int f = 0; f < 3000 && state->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, state->m_chProcMode) << "the new game reaches the field";
	}
	//! The ridge, the leader beside Taric facing him, the talk read through to its battle and
	//! the notice that he joined closed with its OK; `second` is the fixture's frames a second.
	void talkToTaric(const pelune::core::vector3df& facing, int second)
	{
		GameState* state = GameState::GetInstance();
		state->m_strLevelName = "demo_ridge";
		state->m_strNextStartPos = "ridge_start";
		state->Set_Child_State(PROC_LEVEL_LEAVING);
		for (int f = 0; f < 20 * second && state->m_chProcMode == PROC_FIELD; ++f)
			frame();
		for (int f = 0; f < 200 * second && state->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(std::string("demo_ridge"), state->m_strCurrentLevel);
		CPlayer* leader = state->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		leader->m_bDisregard = true;
		const CCharNPC* taric = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->GetBaseObject("taric_npc"));
		ASSERT_NE(nullptr, taric);
		leader->SetPos(state->GetSaftyZPos(taric->m_vPos - facing * 140.0f + pelune::core::vector3df(0, 0, 500)));
		leader->SetDir(facing);
		state->m_FieldCamera.SetTargetPos_Immediate(leader->m_vPos);
		for (int f = 0; f < 5 * second && state->m_pFocusNpc != taric; ++f)
			frame();
		ASSERT_EQ(taric, state->m_pFocusNpc) << "Taric comes into focus";
		state->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		for (int f = 0; f < 120 && state->m_chProcMode != PROC_BATTLE_PROG; ++f)
		{
			frame(second / 2);
			state->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			if (UI_GetItem* hud = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem()))
				if (hud->isPopupUp())
					menuTestPress(*hud, "info_btn");
		}
	}
};

} // namespace apptest

#endif
