/*
 * Runs the whole game as a state machine. Set_Child_State queues a state, the next Update enters
 * it, runs its handler and then steps menus, scripts, objects, physics, camera, tutorials and
 * quests; Render draws the outcome. GetInstance registers the single object with the systems that
 * call back into it, and FreeInstance takes those registrations out again. FreeInstance does not
 * call Finalize, which frees the level, the worlds, the battle and the party, so Finalize has to
 * come first.
 */
#include "app/state/GameState.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/links/BattleGameLink.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/links/CharacterHosts.h"
#include "app/state/CTutorialManager.h"
#include "app/MrtManager.h"
#include "app/state/SaveSlot.h"
#include "app/links/ScreenLinks.h"
#include "app/state/FieldStickScreen.h"
#include "auvra/game/AuvraSoundManager.h"
#include "core/IDevice.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/data/LuaGlue.h"
#include "game/data/CTextManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemShardManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/CTrophyProc.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/GameCommon.h"
#include "gui/IGUIEnvironment.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Splash.h"
#include "menus/UI_Transition.h"
#include "menus/UI_Vender.h"
#include "scene/CLightSceneNode.h"
#include "scene/CSceneManager.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/C2DDriver.h"
#include "video/material/CGlobalMaterialParameterManager.h"
#include "video/material/CMaterial.h"
#include "video/texture/CTextureManager.h"

using namespace pelune;

namespace
{

namespace gamestate
{

MenuMgr* menusOf() { return MenuMgr::getInstance(); }

AuvraSoundManager* soundOf() { return AuvraSoundManager::s_instance; }

//! The index of the interruption spinner's frame, advanced at every draw.
int g_interrupt_index = 0;

//! Percent of a 0..10 option level.
float percent(int level) { return static_cast<float>(level) / 10.0f * 100.0f; }

bool fileExists(const char* path)
{
	// Succeeds for a directory as well as for a file.
	struct stat info;
	return ::stat(path, &info) == 0;
}

} // namespace gamestate

} // namespace

// ---------------------------------------------------------------------------------------------
// Lifetime

GameState* GameState::GetInstance()
{
	if (!m_pInstance)
	{
		// The pointer is set only after the constructor returns, so code reached from the
		// constructor must not call GetInstance, or it would build a second object. The
		// registrations below already find this one.
		m_pInstance = new GameState();
		IPartyState::Register(m_pInstance);
		CPartySystem::RegisterGameParty(&m_pInstance->m_PartySystem);
		CPlayer::SetGameHooks(m_pInstance);
		LuaGlue::SetGame(m_pInstance);
		RegisterCombinationCreator(true);
		RegisterSaveSlotServices();
		BattleGameLink::Register();
		CharacterHosts::Register();
		ScreenLinks::Register();
	}
	return m_pInstance;
}

void GameState::FreeInstance()
{
	GameState* state = m_pInstance;
	if (!state)
		return;
	// These three are cleared only while they still point at this object, so that something
	// registered later in its place survives.
	if (IPartyState::Get() == state)
		IPartyState::Register(nullptr);
	if (CPartySystem::GetGameParty() == &state->m_PartySystem)
		CPartySystem::RegisterGameParty(nullptr);
	if (CPlayer::GetGameHooks() == state)
		CPlayer::SetGameHooks(nullptr);
	BattleGameLink::Unregister();
	CharacterHosts::Unregister();
	ScreenLinks::Unregister();
	RegisterCombinationCreator(false);
	LuaGlue::SetGame(nullptr);
	// Cleared before the delete, so the static pointer does not refer to an object that is being
	// destroyed.
	m_pInstance = nullptr;
	delete state;
}

GameState::GameState() : m_pApp(Application::getApp())
{
	m_pCurCamera = &m_CustomCamera;
	// The level's objects enter the object index as they are made: it must exist first.
	CBaseObjectIndex::GetInstance();
}

GameState::~GameState() {}

GameState& GameState::operator=(const GameState& other)
{
	if (this != &other)
	{
		// Only the state, the party, the level name and the last menu event are taken over. The
		// characters are copied as pointers, so both objects then refer to the same ones, while
		// the worlds, the cameras and the battle stay with their own object.
		m_chProcMode = other.m_chProcMode;
		m_pFieldCharacter = other.m_pFieldCharacter;
		for (int i = 0; i < PartySlots; ++i)
			m_pPartyMember[i] = other.m_pPartyMember[i];
		m_PartySystem = other.m_PartySystem;
		m_strCurrentLevel = other.m_strCurrentLevel;
		m_nLastMenuEvent = other.m_nLastMenuEvent;
	}
	return *this;
}

void GameState::Finalize()
{
	// The level is cleared first, while the world map, the physics world and the battle manager
	// still exist.
	ClearLevel(false);
	delete m_pWorldMapMgr;
	m_pWorldMapMgr = nullptr;
	if (m_pPhysicsWorld)
	{
		m_pPhysicsWorld->DestoryWorld(-1);
		delete m_pPhysicsWorld;
		m_pPhysicsWorld = nullptr;
	}
	if (m_pBattleMgr)
	{
		m_pBattleMgr->UnInit();
		// The global pointer is dropped before the delete and only if it is this manager, so
		// nobody is left with a freed one.
		if (CBattleManager::GetCurrent() == m_pBattleMgr)
			CBattleManager::SetCurrent(nullptr);
		delete m_pBattleMgr;
		m_pBattleMgr = nullptr;
	}
	// The party's characters go with the game: nothing holds them once the level is cleared.
	m_PartySystem.ReleaseAll();
	// These slots may still name characters that ReleaseAll has let go, so they are emptied too.
	m_pFieldCharacter = nullptr;
	for (int i = 0; i < PartySlots; ++i)
		m_pPartyMember[i] = nullptr;
	AuvraSoundManager::DeleteInstance();
}

// ---------------------------------------------------------------------------------------------
// The machine

void GameState::Set_Child_State(signed char state)
{
	// Only queues the change: m_chProcMode keeps its value until the next Update, and of two
	// requests in one frame the later one wins. The sub-step is reset at once. The main step is
	// reset only for level loading, so other states begin with whatever step was left.
	m_chPrevProcMode = m_chProcMode;
	m_chNextProcMode = state;
	if (state == PROC_LEVEL_LOADING)
		m_nProcStep = 0;
	m_nProcSubStep = 0;
}

void GameState::setProcMode(signed char state)
{
	// States without a case keep the camera in use: a battle entered through PROC_BATTLE_LOADING
	// goes on with the custom camera.
	switch (state)
	{
	case PROC_MAIN_MENU:
		if (AuvraSoundManager* sound = gamestate::soundOf())
		{
			sound->Update(0);
			sound->PlayMusicName("Bgm_Main", true, false);
		}
		break;
	case PROC_FIELD:
	case PROC_ZAVERA_END:
		SwitchCamera(&m_FieldCamera);
		break;
	case PROC_CINEMATIC:
	case PROC_ZAVERA_LOADING:
		SwitchCamera(&m_CinematicCamera);
		break;
	case PROC_BATTLE_LOADING:
		SwitchCamera(&m_CustomCamera);
		break;
	default:
		break;
	}
	// A state time of 0 marks the first frame of a state: the main menu and game over handlers set
	// themselves up on it, and Render draws nothing.
	if (m_pApp)
		m_pApp->m_uStateTime = 0;
	m_chProcMode = state;
	// -1 means that no change is queued; without this, Update would enter the same state again on
	// every frame.
	m_chNextProcMode = -1;
	os::Printer::logf(ELL_INFORMATION, "   [qdr] game state %d", state);
}

void GameState::enterStateMenus(signed char state)
{
	// Called right after setProcMode. States without a case leave the menu slots as the state
	// before had them.
	MenuMgr* menus = gamestate::menusOf();
	if (!menus)
		return;
	switch (state)
	{
	case PROC_LEVEL_LOADING:
		menus->setUIProcessEnable(MenuMgr::SlotMainMenu, 0);
		menus->setUIProcessEnable(MenuMgr::SlotOption, 0);
		break;
	case PROC_FIELD:
		menus->setUIProcessEnable(MenuMgr::SlotJoystick, 1);
		menus->setUIProcessEnable(MenuMgr::SlotGetItem, 1);
		menus->setUIProcessEnable(MenuMgr::SlotBattle, 0);
		menus->setUIProcessEnable(MenuMgr::SlotBattleResult, 0);
		break;
	case PROC_CINEMATIC:
		menus->setUIProcessEnable(MenuMgr::SlotBattle, 0);
		menus->setUIProcessEnable(MenuMgr::SlotBattleResult, 0);
		break;
	default:
		break;
	}
}

void GameState::runHandler()
{
	const signed char state = m_chProcMode;
	// The range test depends on the order of the PROC_ values: a state placed between PROC_FIELD
	// and PROC_GAME_OVER also runs only while a game is loaded.
	const bool needsGame = (state >= PROC_FIELD && state <= PROC_GAME_OVER) || state == PROC_GAME_CLOSE;
	if (needsGame && !m_bInGame)
		return;
	switch (state)
	{
	case PROC_LOGO: Update_Tarnwick_Logo(); break;
	case PROC_GLOBAL_LOADING: Update_Global_Loading(); break;
	case PROC_SPLASH: Update_Splash(); break;
	case PROC_MAIN_MENU: Update_Main_Menu(); break;
	case PROC_XPO: Update_XPO(); break;
	case PROC_LEVEL_LOADING: Update_Level_Loading(); break;
	case PROC_LEVEL_LEAVING: Update_Level_Leaving(); break;
	case PROC_FIELD: Update_Field(); break;
	case PROC_CINEMATIC: Update_Cinematic(); break;
	case PROC_BATTLE_LOADING: Update_BattleScene_Loading(); break;
	case PROC_BATTLE_PROG: Update_BattleScene_Prog(); break;
	case PROC_BATTLE_END: Update_BattleScene_End(); break;
	case PROC_ZAVERA_LOADING: Update_ZaveraScene_Loading(); break;
	case PROC_ZAVERA_PROG: Update_ZaveraScene_Prog(); break;
	case PROC_ZAVERA_END: Update_ZaveraScene_End(); break;
	case PROC_GAME_OVER: Update_GameOver(); break;
	case PROC_ENDING: Update_Ending_Scene(); break;
	case PROC_GAME_CLOSE: Update_GameClose(); break;
	default: break;
	}
}

void GameState::Update()
{
	if (AuvraSoundManager* sound = gamestate::soundOf())
		sound->Update(0);
	// Entered before the handler runs, so a new state gets its first handler call in this same
	// Update if nothing pauses it. A state that a handler asks for waits for the next frame.
	if (m_chNextProcMode != -1)
	{
		const signed char next = m_chNextProcMode;
		setProcMode(next);
		enterStateMenus(next);
	}
	// Read once, before the handler: if the handler changes the pause, the rest of this frame
	// still follows the old value.
	const bool paused = isPaused();
	if (!paused)
		runHandler();
	if (m_chProcMode == PROC_LOGO)
		return;
	const u32 dt = m_pApp ? m_pApp->m_uDt : 0;
	MenuMgr* menus = gamestate::menusOf();
	// Runs during a pause as well; the pause menu could not be used otherwise.
	if (menus)
		menus->Update(static_cast<int>(dt));
	// Depends on the order of the PROC_ values: for states numbered below the main menu only the
	// sound, the handler and the menus are run.
	if (m_chProcMode < PROC_MAIN_MENU)
		return;
	// The system pause stops the scripts, the pause button does not.
	if (m_bInGame && !m_bPauseBySystem)
		CScriptManager::GetInstance()->Update(dt);

	// The world's step differs from dt in two cases. Skipping a cutscene multiplies it by 1000, so
	// 33 becomes 33000. A running battle scales it by its own factor and cuts the fraction off: 33
	// at 0.5 gives 16.
	u32 objectTime = dt;
	if (m_bCutSceneSkip)
		objectTime *= 1000;
	if (m_chProcMode == PROC_BATTLE_PROG && m_pBattleMgr)
		objectTime = static_cast<u32>(static_cast<float>(objectTime) * m_pBattleMgr->m_fTimeScale);

	// The play time follows the real time between frames, not the step the world moves.
	tickPlayTime(!paused && m_chProcMode >= PROC_FIELD && m_bInGame, m_pApp ? m_pApp->m_uRealDt : 0);
	if (paused)
	{
		if (UI_Joystick* joystick = menus ? dynamic_cast<UI_Joystick*>(menus->Get_Joystic()) : nullptr)
		{
			// The stick's last movement is wiped, so that the leader does not walk on by himself
			// when the pause ends.
			joystick->m_fMovedX = 0.0f;
			joystick->m_fMovedY = 0.0f;
		}
		clearFieldInput();
	}
	else
	{
		const signed char state = m_chProcMode;
		if (m_bInGame && m_b3DRenderEnable && state != PROC_BATTLE_LOADING)
		{
			// The order matters: the controls come first, then objects and physics move, and the
			// camera follows after them, so it works with the positions of this frame and not of
			// the last.
			Update_CharControl();
			Update_CameraControl();
			UpdateObject(objectTime);
			// While a battle runs, physics, effects, the camera and the environment effects are
			// not stepped from here.
			if (state != PROC_BATTLE_PROG)
			{
				UpdatePhysics(objectTime);
				CEffectManager::GetInstance()->Update(static_cast<int>(objectTime));
			}
			if (m_pApp)
				m_pApp->UpdateInput();
			if (state != PROC_BATTLE_PROG)
				UpdateCamera(objectTime);
			if (m_pWorldMapMgr)
				m_pWorldMapMgr->UpdateWorld(static_cast<int>(objectTime));
			Update_CombinationAnimation();
			// The arrow and the quests take the plain dt, so neither a cutscene skip nor the
			// battle's time scale speeds them up or slows them down.
			UpdateNaviArrow(dt);
			UpdateQuest(dt);
			if (state != PROC_BATTLE_PROG)
				Update_EnvEffect(objectTime);
		}

		// The skip ends as soon as the state is no longer the cinematic one; otherwise the
		// thousandfold step would reach the field or a battle.
		if (m_bCutSceneSkip && m_chProcMode != PROC_CINEMATIC)
			StopCutSceneSkip();
		// A negative delay means that no skip is pending, so the block below runs once per
		// request. A delay of 20 with dt 33 becomes -13 and starts the skip, while a delay equal
		// to dt reaches 0 and waits one more frame.
		if (m_nCutSceneSkipDelay >= 0)
		{
			m_nCutSceneSkipDelay -= static_cast<s32>(dt);
			if (m_nCutSceneSkipDelay < 0)
			{
				m_bCutSceneSkip = true;
				CScriptManager::GetInstance()->ReleaseWaits();
				ShowDialogUI(false, 0, nullptr, nullptr);
				ShowDialogUI(false, 1, nullptr, nullptr);
			}
		}
	}

	if (m_chProcMode == PROC_ZAVERA_LOADING || m_chProcMode == PROC_ZAVERA_PROG)
	{
		if (m_pFieldCharacter)
		{
			if (scene::ISceneNode* node = m_pFieldCharacter->GetMeshNode())
			{
				// Puts the leader's mesh ahead of the camera and 850 below it. With the camera at
				// (0, 0, 1000) looking along X, the mesh goes to (800, 0, 150). The front vector
				// is not normalised again after its Z is dropped, so a tilted camera gives less
				// than 800. Only the node is moved, not the character's own position.
				const core::vector3df pos = m_CinematicCamera.GetPos();
				core::vector3df front = m_CinematicCamera.GetFrontVec();
				front.Z = 0.0f;
				node->setPosition(core::vector3df(pos.X + 800.0f * front.X, pos.Y + 800.0f * front.Y, pos.Z - 850.0f));
			}
		}
	}

	// The tutorials and the quest process are updated during a pause too, with the unscaled time.
	CTutorialManager::GetInstance()->Update(dt);
	if (m_bInGame)
		CTrophyProc::GetInstance()->Update(static_cast<int>(dt));
	CQuestProc::GetInstance()->Update();
	// With the option screen open, the settings are read on every frame, so a moved slider takes
	// effect at once.
	if (menus && menus->getOption() && menus->getSlotState(MenuMgr::SlotOption).visible)
		AdjustOption(false);
}

void GameState::Render()
{
	// Neither a skipped cutscene nor the first frame of a state is drawn; the return comes before
	// beginScene, so no scene is left open.
	if (m_bCutSceneSkip || !m_pApp || m_pApp->m_uStateTime == 0)
		return;
	video::IVideoDriver* driver = m_pApp->getDriver();
	if (!driver)
		return;
	driver->beginScene();
	// PreDraw and PostDraw enclose everything drawn between them, the GUI included, so both must
	// stay inside beginScene and endScene.
	if (m_pPostEffect)
		m_pPostEffect->PreDraw();
	driver->clearBuffers(7);
	scene::CSceneManager* sceneMgr = m_pApp->getSceneMgr();
	// A pause stops only the scene's update. The drawing below goes on, so the frozen world stays
	// visible behind the pause menu.
	if (sceneMgr && !m_bPauseByButton && !m_bPauseBySystem && m_b3DRenderEnable)
		sceneMgr->update(-123456.0f, false);
	const signed char state = m_chProcMode;
	if (sceneMgr && state != PROC_MAIN_MENU && state != PROC_LEVEL_LOADING && state != PROC_ENDING &&
		m_b3DRenderEnable)
		sceneMgr->drawAll(nullptr);
	// Drawn after the scene, so the interface lies on top of it.
	if (IDevice* device = m_pApp->getDevice())
		if (gui::IGUIEnvironment* gui = device->getGUIEnvironment())
			gui->drawAll();
	if (m_pPostEffect)
		m_pPostEffect->PostDraw();
	driver->endScene();
}

// ---------------------------------------------------------------------------------------------
// Simple handlers

void GameState::Update_Tarnwick_Logo()
{
	// The sound manager does not exist before this call, which is why the users of soundOf test
	// for null. The logo state lasts for a single handler call.
	AuvraSoundManager::CreateInstance();
	Set_Child_State(PROC_GLOBAL_LOADING);
}

void GameState::Update_Splash()
{
	// The step serves as a once-only flag: touch is enabled on the first call, and later calls
	// return here.
	if (m_nProcStep != 0)
		return;
	if (UI_Splash* splash = gamestate::menusOf() ? dynamic_cast<UI_Splash*>(gamestate::menusOf()->getSplash()) : nullptr)
		splash->setEnableTouch();
	m_nProcStep = 1;
}

namespace
{

namespace gamestate
{

UI_GetItem* itemPanel()
{
	MenuMgr* menus = menusOf();
	return menus ? dynamic_cast<UI_GetItem*>(menus->Get_GetItem()) : nullptr;
}

void continueAnswer(bool yes)
{
	// HasInstance is asked first because GetInstance would build a new game state for an answer
	// that comes after the old one was freed.
	if (GameState::HasInstance())
		GameState::GetInstance()->PopupCallback_GameContinue(yes);
}

} // namespace gamestate

} // namespace

void GameState::Update_Main_Menu()
{
	const u32 stateTime = m_pApp ? m_pApp->m_uStateTime : 0;
	// Done once on entry. The play time goes back to 0 here, so the time of a game just left does
	// not run into the next one.
	if (stateTime == 0)
	{
		if (UI_MainMenu* menu = gamestate::menusOf() ? dynamic_cast<UI_MainMenu*>(gamestate::menusOf()->Get_MainMenu()) : nullptr)
			menu->init();
		setPlayTime(0);
	}
	// Both fade layers are lifted only after the state time has passed 1000, and only where one is
	// showing, as this test runs on every later frame.
	if (stateTime > 1000)
	{
		for (int layer = 0; layer < 2; ++layer)
			if (IsFadeVisible(layer))
				SetFade(false, layer);
	}
	hideFieldStick();
	if (UI_GetItem* panel = gamestate::itemPanel())
		if (panel->isPauseButtonShown())
			panel->showPauseButton(false);
	SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
}

void GameState::Update_Cinematic()
{
	hideFieldStick();
	SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
}

void GameState::Update_GameOver()
{
	const u32 stateTime = m_pApp ? m_pApp->m_uStateTime : 0;
	// Steps: wait, ask, fade out, leave. Only a state time of 0 starts them over.
	if (stateTime == 0)
		setGameOverStep(0);
	const u32 dt = m_pApp ? m_pApp->m_uDt : 0;
	// The lost battle is still updated behind the popup and the fade, until step 4 shuts it down.
	if (m_pBattleMgr)
		m_pBattleMgr->Update(dt);
	switch (m_nGameOverStep)
	{
	case 0:
		if (stateTime > 1000)
			setGameOverStep(1);
		break;
	case 1:
		if (stateTime > 2000)
		{
			// No case handles step 2, so the handler rests there while the question is open and
			// the popup is set only once.
			setGameOverStep(2);
			if (UI_GetItem* panel = gamestate::itemPanel())
			{
				CTextManager* texts = Singleton<CTextManager>::GetInstance();
				panel->setPopup(gamestate::continueAnswer, texts->GetStr(2329), texts->GetStr(377), texts->GetStr(378));
			}
		}
		break;
	case 3:
		setGameOverStep(4);
		// Restarts the clock for the fade at 1 and not at 0: a 0 would send the next call back to
		// step 0 and make Render skip the frame.
		if (m_pApp)
			m_pApp->m_uStateTime = 1;
		SetFade(true, 0);
		break;
	case 4:
		if (stateTime > 1000)
		{
			// Step 5 has no case either, so the block below runs only once even if the handler is
			// called again.
			setGameOverStep(5);
			if (m_pBattleMgr)
				m_pBattleMgr->UnInit();
			// Continuing needs both a yes and a valid slot; a negative slot leads to the main menu
			// even after a yes.
			if (m_bContinueYes && m_nContinueSlot >= 0)
			{
				// The items and shards of the lost game are emptied before the slot is loaded, so
				// that they do not mix with the saved ones.
				Singleton<CInventory>::GetInstance()->Clear_All();
				Singleton<CItemShardManager>::GetInstance()->Clear();
				m_bLevelJump = true;
				setLoadSlot(m_nContinueSlot);
				Set_Child_State(PROC_LEVEL_LOADING);
			}
			else
			{
				SetFade(false, 1);
				Set_Child_State(PROC_MAIN_MENU);
			}
			hideFieldStick();
			SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
			// Lifts a button pause that was left on; the next state's handler would not run under
			// it.
			SetPauseByButton(false, true);
		}
		break;
	default:
		break;
	}
}

void GameState::Update_Ending_Scene() { Set_Child_State(PROC_MAIN_MENU); }

void GameState::Update_GameClose()
{
	// The auto-save slot stays: closing the game is not a request to wipe the player's progress.
	if (!m_pApp)
		return;
	// m_bClosed lets this happen once; the state time stays above the limit on the frames that
	// follow.
	if (m_pApp->m_uStateTime >= 3000 && !m_pApp->m_bClosed)
	{
		m_pApp->m_bClosed = true;
		SetFade(true, 1);
	}
}

void GameState::PopupCallback(bool yes)
{
	// Popup types 1 to 3 double as the race number given to setRace. A yes to another type only
	// closes the popup.
	if (yes && m_nPopupType >= 1 && m_nPopupType <= 3)
	{
		setRace(m_nPopupType, "plain1");
		Set_Child_State(PROC_ZAVERA_LOADING);
	}
	setPopupShown(false);
}

void GameState::PopupCallback_GameContinue(bool yes)
{
	answerContinue(yes);
}

void GameState::SetStartMap(const char* name)
{
	m_strStartMap = name;
}

void GameState::AddStartQuest(u32 quest)
{
	m_vecStartQuest.push_back(quest);
}

void GameState::SetNextMap(const char* level, const char* arrival)
{
	// Only the destination is noted; no state is queued. RequestScriptJump is the call that starts
	// leaving the level.
	m_strLevelName = level;
	setNextStartPos(arrival);
}

void GameState::RequestScriptJump()
{
	Set_Child_State(static_cast<signed char>(PROC_LEVEL_LEAVING));
	// A script jump and a level jump exclude each other, so the other flag is cleared with it.
	m_bScriptJump = true;
	m_bLevelJump = false;
}

// ---------------------------------------------------------------------------------------------
// Pause, fade and render switches

void GameState::SetPauseBySystem(bool on)
{
	// Kept apart from the button's flag: isPaused holds while either is set, so ending one pause
	// does not end the other.
	setPauseBySystemFlag(on);
	if (AuvraSoundManager* sound = gamestate::soundOf())
	{
		if (on)
			sound->PauseAllSounds();
		else
			sound->ResumeAllSounds();
	}
}

void GameState::SetPauseByButton(bool on, bool all)
{
	setPauseByButtonFlag(on);
	AuvraSoundManager* sound = gamestate::soundOf();
	if (!sound)
		return;
	if (on)
	{
		// The parameter all matters only when pausing: without it just the ambient sound stops.
		// Resuming starts everything again in both cases.
		if (all)
			sound->PauseAllSounds();
		sound->PauseAmbient();
	}
	else
	{
		sound->ResumeAllSounds();
		sound->ResumeAmbient();
	}
}

void GameState::SetFade(bool show, int layer)
{
	if (UI_Transition* fade = gamestate::menusOf() ? dynamic_cast<UI_Transition*>(gamestate::menusOf()->GetTransition()) : nullptr)
		fade->SetShow(show, layer, false);
}

bool GameState::IsFadeVisible(int layer) const
{
	const UI_Transition* fade = gamestate::menusOf() ? dynamic_cast<UI_Transition*>(gamestate::menusOf()->GetTransition()) : nullptr;
	// Without menus or a transition screen the answer is false, so callers do not wait for a fade
	// that cannot exist.
	return fade && fade->IsShow(layer);
}

void GameState::StopCutSceneSkip()
{
	m_bCutSceneSkip = false;
	// Layer 1 is lifted only in these three states; in others the screen stays as dark as it was.
	if (m_chProcMode == PROC_FIELD || m_chProcMode == PROC_CINEMATIC || m_chProcMode == PROC_BATTLE_LOADING)
		SetFade(false, 1);
}

void GameState::Set3DRenderEnable(bool on)
{
	set3DRenderFlag(on);
	video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
	if (!driver)
		return;
	// Without the 3D scene the screen is cleared to black. When it returns, the level's own colour
	// is set again, except while battle fog is active, as the clear colour is then left alone.
	if (!on)
		driver->setClearColor(video::SColor(0, 0, 0, 0));
	else if (!(m_pBattleMgr && m_pBattleMgr->m_bFogActive))
		driver->setClearColor(m_LevelClearColor);
}

namespace
{

namespace gamestate
{

void treeFog(scene::ISceneNode* root, bool on)
{
	if (!root)
		return;
	// The same walk serves both directions; only the function applied to each node below the root
	// differs.
	GameCommon::CallRecursively<scene::ISceneNode>(on ? &GameCommon::_CallEnableMaterialFog<scene::ISceneNode>
	                                                   : &GameCommon::_CallDisableMaterialFog<scene::ISceneNode>,
		nullptr, root);
}

} // namespace gamestate

} // namespace

void GameState::SetFogEnable(bool on)
{
	// With fog ruled out globally, not even the flag changes, so it keeps its earlier value.
	if (!g_FOG_USE_ENABLE)
		return;
	setFogFlag(on);
	if (!on)
	{
		if (m_pWorldMapMgr)
		{
			gamestate::treeFog(m_pWorldMapMgr->GetLevelRoot(), false);
			m_pWorldMapMgr->SetFogEnable_AllMapObj(false, 0);
		}
		return;
	}
	if (m_pWorldMapMgr)
	{
		gamestate::treeFog(m_pWorldMapMgr->GetLevelRoot(), true);
		// The sky box has to come after the level tree: if it hangs below the same root, the first
		// call has just switched its fog on.
		gamestate::treeFog(m_pWorldMapMgr->GetSkyBox(), false);
		m_pWorldMapMgr->SetFogEnable_AllMapObj(true, 0);
	}
	video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
	applyFogLook(driver);
}

void GameState::UpdateModulateDiffuseColor(bool all)
{
	// Scales the colour bytes to the range 0 to 1: 51 becomes 0.2 and 255 becomes 1.
	const core::vector3df ambient(m_BGAmbientColor[0] / 255.0f, m_BGAmbientColor[1] / 255.0f,
		m_BGAmbientColor[2] / 255.0f);
	const core::vector3df white(1.0f, 1.0f, 1.0f);
	auto apply = [&](CCharacter* character) {
		if (!character)
			return;
		// Without all, hidden characters and those with a visual lock keep their colour, so they
		// need a later call once they are shown or unlocked.
		if (!all)
		{
			scene::ISceneNode* node = character->GetMeshNode();
			if (!node || !node->isVisible() || character->m_bVisualLock)
				return;
		}
		character->SetAmbientColor(ambient, white);
	};
	// Empty party slots hold null, which apply skips.
	for (unsigned slot = 0; slot < CPartySystem::OrderSize; ++slot)
		apply(m_PartySystem.m_pPartyOrder[slot]);
	for (CCharNPC* npc : m_setNPC)
		apply(npc);
}

// ---------------------------------------------------------------------------------------------
// Options

void GameState::AdjustOption(bool force)
{
	// Options are stored as small whole numbers and converted here: a volume of 7 gives 70
	// percent, a battle speed of 8 gives (8 + 5) / 13 = 1, and a stick sensitivity of 2 gives 1.
	const float music = gamestate::percent(GameOption::getMusicVolume());
	const float effects = gamestate::percent(GameOption::getFXVolume());
	const bool voice = GameOption::getVoiceEnable() != 0;
	const bool partyControl = GameOption::getFullPartyControl() != 0;
	const float battleSpeed = (static_cast<float>(GameOption::getBattleSpeed()) + 5.0f) / 13.0f;
	const float joystickSens = static_cast<float>(GameOption::getJoystickSens()) * 0.5f;
	// Voices follow their own switch, at nine tenths of full volume.
	const float voiceVolume = voice ? 90.0f : 0.0f;
	// The values of the previous call. They show what has changed, so an unchanged volume is not
	// sent to the sound manager on every frame.
	SGameOptionMemory& last = s_OptionMemory;

	if (AuvraSoundManager* sound = gamestate::soundOf())
	{
		if (effects != last.fFXVolume)
		{
			sound->SetSoundVolume(AuvraSoundManager::TYPE_BEAT, effects);
			sound->SetSoundVolume(AuvraSoundManager::TYPE_AMBIENT, effects);
		}
		else if (music != last.fMusicVolume)
		{
			if (AuvraSoundManager::m_ipodPlayingState != 0)
				sound->Ipod_Pause();
			// Music plays at two fifths of its setting: level 10 is 100 percent and gives 40.
			sound->SetSoundVolume(AuvraSoundManager::TYPE_MUSIC, music * 0.4f);
		}
		else if (voice != m_bVoiceEnable)
			sound->SetSoundVolume(AuvraSoundManager::TYPE_VOICE, voiceVolume);
		if (force)
		{
			if (AuvraSoundManager::m_ipodPlayingState != 0)
				sound->SetSoundVolume(AuvraSoundManager::TYPE_MUSIC, music * 0.4f);
			sound->SetSoundVolume(AuvraSoundManager::TYPE_BEAT, effects);
			sound->SetSoundVolume(AuvraSoundManager::TYPE_AMBIENT, effects);
			sound->SetSoundVolume(AuvraSoundManager::TYPE_VOICE, voiceVolume);
		}
	}
	m_bFullPartyControl = partyControl;
	m_bVoiceEnable = voice;
	m_fBattleSpeed = battleSpeed;
	setJoystickSens(joystickSens);

	// Comparing floats exactly works here, because equal whole-number options convert to equal
	// floats.
	const bool changed = music != last.fMusicVolume || effects != last.fFXVolume || voice != last.bVoiceEnable ||
	                     partyControl != last.bFullPartyControl || battleSpeed != last.fBattleSpeed ||
	                     joystickSens != last.fJoystickSens;
	// The first call has nothing to compare with and would see its starting values as changes;
	// bFirst keeps it from writing the option file.
	if (changed && !last.bFirst && m_pApp && m_pApp->m_pOptions)
		m_pApp->m_pOptions->DoSaveOption();
	last.fMusicVolume = music;
	last.fFXVolume = effects;
	last.bVoiceEnable = voice;
	last.bFullPartyControl = partyControl;
	last.fBattleSpeed = battleSpeed;
	last.fJoystickSens = joystickSens;
	last.bFirst = false;
}

void GameState::SetFocusUI(GameCommon::UI_BUTTON_STATE state)
{
	// Handlers call this on every frame, so the state is set only when it differs and the button
	// is not restarted each time.
	if (UI_GetItem* panel = gamestate::itemPanel())
		if (panel->getState() != state)
			panel->setState(state);
}

// ---------------------------------------------------------------------------------------------
// Splash

const char* GameState::SplashName(int language, int width)
{
	// Gives the bare name; DrawSplash adds the folder and the extension. Widths without a case use
	// the English 1024x600 image, whatever the language.
	const bool jp = language == 5;
	const bool kr = language == 6;
	switch (width)
	{
	case 800: return jp ? "splash_800x480_jp" : kr ? "splash_800x480_kr" : "splash_800x480";
	case 854: return jp ? "splash_854x480_jp" : kr ? "splash_854x480_kr" : "splash_854x480";
	case 1024: return jp ? "splash_jp_HD_1024_600" : kr ? "splash_kr_HD_1024_600" : "splash_en_HD_1024_600";
	case 960: return jp ? "splash_960x640_jp" : kr ? "splash_960x640_kr" : "splash_960x640";
	default: return "splash_en_HD_1024_600";
	}
}

void GameState::DrawSplash(bool interrupt)
{
	if (!m_pApp)
		return;
	video::IVideoDriver* driver = m_pApp->getDriver();
	video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
	if (!textures)
		return;
	// The images are loaded at the first draw that finds no splash texture; later draws reuse them
	// until ReleaseSplashTextures drops them.
	if (!m_pSplashTex)
	{
		if (interrupt)
			loadInterruptTexture(*textures);
		else
		{
			loadLoadingIcons(*textures);
			os::Printer::log("   [qdr] language pending2...", ELL_INFORMATION);
			int language = 0;
			// The splash comes before the usual loading, so the language is found here: from the
			// saved options if their file exists, otherwise from the tablet's setting.
			if (gamestate::fileExists("data/KV_Option.sav"))
			{
				if (!m_pApp->m_pOptions)
					m_pApp->m_pOptions = new GameOption();
				else
					m_pApp->m_pOptions->DoLoadOption();
				language = GameOption::getLanguage();
			}
			else
				language = getTabletLanguage();
			const std::string name = std::string("data/2d/") + SplashName(language, Application::isingleWidthApk) + ".tga";
			loadSplash(*textures, name.c_str());
		}
	}
	video::C2DDriver* draw2D = m_pApp->getDevice() ? m_pApp->getDevice()->get2DDriver() : nullptr;
	if (!draw2D)
		return;
	const s32 width = m_pApp->m_nWidth;
	const s32 height = m_pApp->m_nHeight;
	// The source rectangle is the size of the chosen image and the target is the whole screen, so
	// the picture is stretched when the two differ.
	if (m_pSplashTex)
		draw2D->draw2DImage(video::C2DDriver::TexturePtr(m_pSplashTex), core::rect<s32>(0, 0, width, height),
			core::rect<s32>(0, 0, Application::isingleWidthApk, Application::isingleHeightApk));
	else if (m_pInterruptTex)
	{
		const int i = gamestate::g_interrupt_index;
		gamestate::g_interrupt_index = (gamestate::g_interrupt_index + 1) % 8;
		// The sheet has three frames of 32 pixels in a row: frame 5 is in column 2 of row 1, at
		// (64, 32). Frames 0 to 7 are used, and each is drawn at double size with its corner at
		// the screen's centre.
		const s32 sx = (i % 3) * 32, sy = (i / 3) * 32;
		draw2D->draw2DImage(video::C2DDriver::TexturePtr(m_pInterruptTex),
			core::rect<s32>(width / 2, height / 2, width / 2 + 64, height / 2 + 64),
			core::rect<s32>(sx, sy, sx + 32, sy + 32), nullptr, nullptr, true);
	}
	if (m_chProcMode == PROC_GLOBAL_LOADING && m_pSplashTex)
	{
		const int step = interrupt ? g_nLoadingStep : m_nProcStep;
		// The double remainder keeps the index between 0 and 7 for a negative step as well: -1
		// gives -1 + 8 = 7.
		video::ITexture* icon = m_pLoadingTex[((step % 8) + 8) % 8];
		if (icon)
		{
			// The icon sits 10 pixels from the top right corner. On an 800x480 screen it is 60
			// wide and covers x from 730 to 790.
			const s32 size = width > 480 && height > 320 ? 60 : 30;
			draw2D->draw2DImage(video::C2DDriver::TexturePtr(icon),
				core::rect<s32>(width - size - 10, 10, width - 10, size + 10), core::rect<s32>(0, 0, 30, 30), nullptr,
				nullptr, true);
		}
	}
}

void GameState::ReleaseSplashTextures()
{
	video::IVideoDriver* driver = m_pApp ? m_pApp->getDriver() : nullptr;
	video::CTextureManager* textures = driver ? driver->getTextureManager() : nullptr;
	// Called even without a texture manager, so dropSplashTextures has to accept null.
	dropSplashTextures(textures);
	if (driver)
		video::C2DDriver::freeTextures(driver);
}

// ---------------------------------------------------------------------------------------------
// World helpers

void GameState::UpdatePhysics(unsigned dt)
{
	if (!m_pPhysicsWorld || (m_pBattleMgr && m_pBattleMgr->m_bPaused))
		return;
	// Position and velocity are taken before the step, because UpdateWorld may change both and
	// KeepRiddenBirdClear needs the old ones.
	const core::vector3df before = m_pFieldCharacter ? m_pFieldCharacter->m_vPosition : core::vector3df();
	const core::vector3df wanted = m_pFieldCharacter ? m_pFieldCharacter->m_vVelocity : core::vector3df();
	m_pPhysicsWorld->UpdateWorld(dt);
	KeepRiddenBirdClear(before, wanted);
	// Outside the field the leader's motion is wiped after each step, so a velocity set earlier
	// cannot push him on during a scene.
	if (m_chProcMode != PROC_FIELD && m_pFieldCharacter)
	{
		m_pFieldCharacter->m_vVelocity = core::vector3df(0.0f, 0.0f, 0.0f);
		m_pFieldCharacter->m_vMoveDirection = core::vector3df(0.0f, 0.0f, 0.0f);
	}
}

core::vector3df GameState::GetSaftyZPos(const core::vector3df& pos) const
{
	if (!m_pPhysicsWorld)
		return pos;
	core::vector3df hit;
	// The ray starts 200 above the point, so ground slightly higher than the point is found too.
	// For a Z of 100 over ground at 60 it starts at 300 and the result is 70, ten above the
	// ground. Without a hit the position comes back unchanged.
	const core::vector3df start(pos.X, pos.Y, pos.Z + 200.0f);
	if (!m_pPhysicsWorld->GetRayCollisionResult(start, core::vector3df(0.0f, 0.0f, -1.0f), hit, 5000.0f, nullptr, nullptr,
			nullptr, nullptr))
		return pos;
	return core::vector3df(pos.X, pos.Y, hit.Z + 10.0f);
}

void GameState::PrintOutStatus(const char* name, GameCommon::SCharStat stat) const
{
	// A null name is printed as an empty one, since it must not reach the %s.
	os::Printer::logf(ELL_INFORMATION, "==== %s ====\nHP %.0f / %u  MP %.0f / %u", name ? name : "", stat.HP, stat.MaxHP, stat.MP, stat.MaxMP);
}

// ---------------------------------------------------------------------------------------------
// Registered interfaces

void GameState::OnMenuEvent(int code)
{
	// Every code is remembered, but only the mount event is acted on here.
	m_nLastMenuEvent = code;
	if (code != CPlayer::MountMenuEvent)
		return;
	// OK on the mount item's popup: the item screen and the pause menu close as for the screen's
	// own call of the mount, and the call scene follows; without the screen the event comes here.
	MenuMgr* menus = MenuMgr::getInstance();
	if (menus && menus->Get_Vender() && menus->getSlotState(MenuMgr::SlotVender).visible)
		UI_Vender::useZaveraPoup(true);
	else
		onFxMenuEvent(_FxMenuEvent{code, 0, 0});
}

IGameBase* GameState::GetLeader() const
{
	// The field character stands in while the party has no leader. The result can still be null
	// before either is set.
	CPlayer* leader = m_PartySystem.m_pLeader ? m_PartySystem.m_pLeader : m_pFieldCharacter;
	return leader;
}

u32 GameState::GetMovementState(const IGameBase* character) const
{
	// The cast gives null for a null pointer and for an object that is no character; both are
	// reported as mode 0.
	const CCharacter* actor = dynamic_cast<const CCharacter*>(character);
	return actor ? actor->m_uMoveMode : 0;
}

