/*
 * Connects the tutorial manager to the running game through its IHost interface, so the manager
 * itself need not know GameState or the menus. Queries look up the game and the screen anew on
 * each call, and a missing one gives a neutral answer such as -1, 0 or false. Orders go on to the
 * screens, the battle and race managers, the options and the scripts. GetInstance ties both
 * together by installing this host when none is set.
 */
#include "app/Application.h"
#include "app/state/CTutorialManager.h"
#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CScriptManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Inven.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_Shard.h"
#include "menus/UI_Tutorial.h"
#include "menus/UI_Vender.h"

namespace
{
//! The tutorial manager's view of the running game state, its screens and scripts.
class GameStateTutorialHost : public CTutorialManager::IHost
{
public:
	int GetProcMode() const override { return game() ? game()->m_chProcMode : -1; }
	pelune::u32 GetBattleCount() const override { return game() ? game()->m_nBattleCount : 0; }
	int GetBattlePhase() const override
	{
		// -1 covers both no game and a game without a battle manager; the caller cannot tell them
		// apart from this value.
		return game() && game()->m_pBattleMgr ? static_cast<int>(game()->m_pBattleMgr->GetGameState()) : -1;
	}
	pelune::u32 GetGameSerial() const override { return game() ? game()->m_uGameSerial : 0; }
	bool IsLeaderChangeShown() const override
	{
		// The cast is unchecked: the menu must hold a UI_LeaderChange here, and the other screen
		// queries rely on their types in the same way.
		const UI_LeaderChange* screen = menus() ? static_cast<const UI_LeaderChange*>(menus()->Get_LeaderChange()) : nullptr;
		return screen && screen->m_bOpen;
	}
	int GetPartyCount() const override { return game() ? static_cast<int>(game()->m_PartySystem.m_mapMember.size()) : 0; }
	bool IsVendorOpen() const override
	{
		const UI_Vender* screen = menus() ? static_cast<const UI_Vender*>(menus()->Get_Vender()) : nullptr;
		return screen && screen->m_bShopOpen;
	}
	bool IsInventoryShownNormal() const override
	{
		const UI_Inven* screen = menus() ? static_cast<const UI_Inven*>(menus()->Get_Inven()) : nullptr;
		// An inventory that is visible in a mode other than 0 counts as not shown.
		return screen && screen->checkVisible() && screen->getMode() == 0;
	}
	bool IsShardShown() const override
	{
		const UI_Shard* screen = menus() ? static_cast<const UI_Shard*>(menus()->Get_Shard()) : nullptr;
		return screen && screen->isShown();
	}
	bool GetFullPartyControl() const override { return game() && game()->m_bFullPartyControl; }
	void SetFullPartyControl(bool on) override
	{
		if (game())
			game()->m_bFullPartyControl = on;
	}
	void SetOptionFullPartyControl(bool on) override { GameOption::setFullPartyControl(on ? 1 : 0); }
	void ShowTutorialScreen() override
	{
		if (UI_Tutorial* screen = tutorial())
			screen->init();
	}
	// Without disable the screen keeps its active flag and its menu processing. With it both are
	// switched off, and the menu slot is disabled even when the screen itself is missing.
	void HideTutorialScreen(bool disable) override
	{
		UI_Tutorial* screen = tutorial();
		if (screen)
			screen->setVisibleSkip(false, 0);
		if (!disable)
			return;
		if (screen)
			screen->setVisibleFlag(UI_Tutorial::FlagActive, false);
		if (menus())
			menus()->setUIProcessEnable(MenuMgr::SlotTutorial, 0);
	}
	void SetMenuTutorialShown(bool shown) override
	{
		if (menus())
			menus()->m_bTutorialOnly = shown ? 1 : 0;
	}
	// The application's idle flag and the battle's pause are separate states, each with its own
	// null check, so one is released even when the other has no owner.
	void ResumeBattle() override
	{
		if (game() && game()->m_pApp)
			game()->m_pApp->m_bBattleIdle = false;
		if (game() && game()->m_pBattleMgr)
			game()->m_pBattleMgr->SetPause(false, true);
	}
	void ResumeRace() override { CZaveraRaceManager::GetInstance()->SetPause(false); }
	unsigned CallScript(const char* path) override { return CScriptManager::GetInstance()->CallFile(path, true); }
	void StopScript(unsigned handle) override { CScriptManager::GetInstance()->StopScript(handle); }

private:
	// HasInstance is asked first, so a query made without a game does not call GetInstance.
	static GameState* game() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }
	static MenuMgr* menus() { return MenuMgr::getInstance(); }
	static UI_Tutorial* tutorial() { return menus() ? static_cast<UI_Tutorial*>(menus()->getTutorial()) : nullptr; }
};
} // namespace

// The host is constructed before the manager and so destroyed after it. A host set earlier is
// kept, because just a null pointer is filled in; that test runs on every call.
CTutorialManager* CTutorialManager::GetInstance()
{
	static GameStateTutorialHost host;
	static CTutorialManager instance;
	if (!s_pHost)
		s_pHost = &host;
	return &instance;
}
