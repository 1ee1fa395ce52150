/*
 * Takes the game from device creation to teardown and drives it frame by frame. Init makes the
 * device and attaches the GameState, Init_Followup then adds archives, managers, menus and scripts
 * step by step, and Update measures the frame time before it runs the state's update, its render
 * and the menus. Input enters at onEvent and is offered to the menus first, then to the battle and
 * the state. Destroy called during a frame is put off until that frame ends.
 */
#include "app/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AppTablet.h"
#include "app/ApplicationGlobals.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/CIPhoneOSDevice.h"
#include "app/glue/GameGlue.h"
#include "app/state/GameState.h"
#include "auvra/AuvraAlloc.h"
#include "auvra/AuvraEngine.h"
#include "auvra/game/AuvraSoundManager.h"
#include "collada/resource/CColladaFactory.h"
#include "core/IDevice.h"
#include "core/MemoryHooks.h"
#include "core/io/DataPreparation.h"
#include "core/io/IFileSystem.h"
#include "core/os.h"
#include "game/actors/CCharacter.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/IGameBase.h"
#include "menus/GameOption.h"
#include "menus/RenderFX.h"
#include "menus/UI_Battle.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_Race.h"
#include "menus/UI_Shard.h"
#include "menus/UI_Splash.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/C2DDriver.h"

using namespace pelune;

bool backkey = false;
bool menukey = false;
bool inpause = false;
bool isResumingFromInturrupt = false;
int loadfromSwf = 0;
int g_nLoadingStep = 0;
bool TextureLoadingDone = false;
bool ShaderLoadingDone = false;
int g_ShaderItr = 0;

void setStr() {}
void refreshOrientation() {}
void SleepTimer() {}

namespace
{

const u32 AppMaxFrameMs = 99;

// Tests HasInstance first, so a call made after Destroy has freed the state gets null instead of
// going on to GetInstance. Callers must therefore check the result.
GameState* appState() { return GameState::HasInstance() ? GameState::GetInstance() : nullptr; }

//! The horizontal part of v, of length 1 (a zero vector stays zero).
core::vector3df appFlat(core::vector3df v)
{
	v.Z = 0.0f;
	const float length = std::sqrt(v.X * v.X + v.Y * v.Y);
	// For (3, 4, 5) the length is taken without Z and is 5, which gives (0.6, 0.8, 0).
	return length > 0.0f ? core::vector3df(v.X / length, v.Y / length, 0.0f) : core::vector3df(0.0f, 0.0f, 0.0f);
}

core::vector3df appUnit(const core::vector3df& v)
{
	const float length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
	return length > 0.0f ? core::vector3df(v.X / length, v.Y / length, v.Z / length) : v;
}

} // namespace

Application::Application() : m_bEngineFileSystem(1)
{
	m_Instance = this;
	DataFiles::SetMode(this);
	IAppBase::Set(this);
}

Application::~Application()
{
	if (m_pState)
		Destroy();
	// Covers menus that exist without a state; after a Destroy the pointers are already null and
	// the deletes do nothing.
	stopMenus();
	if (GameState::HasInstance() && GameState::GetInstance()->m_pApp == this)
		GameState::GetInstance()->SetApp(nullptr);
	// The effects were made with this application's driver and factory.
	if (CEffectManager::GetInstance()->GetApp() == this)
	{
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
	}
	// Each registration is cleared only if it still points here, so an Application built later
	// keeps its own.
	if (m_Instance == this)
		m_Instance = nullptr;
	if (DataFiles::GetMode() == this)
		DataFiles::SetMode(nullptr);
	if (IAppBase::Get() == this)
		IAppBase::Set(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Start-up

bool Application::Init(IDevice* device)
{
	os::Printer::logf(ELL_INFORMATION, "%s", std::string(64, 'H').c_str());
	m_nWidth = isingleWidthApk;
	m_nHeight = isingleHeightApk;
	if (m_nOrientation == 1 || m_nOrientation == 3)
		std::swap(m_nWidth, m_nHeight);
	// A device passed in stays the caller's: m_bOwnsDevice remains false and Destroy forgets it
	// without dropping it.
	if (device)
		m_pDevice = device;
	else
	{
		os::Printer::logf(ELL_INFORMATION, "Window Width = %d, Window Height = %d", m_nWidth, m_nHeight);
		SCreationParameters params;
		params.DriverType = s_DriverType;
		params.WindowSize = core::dimension2d<s32>(m_nWidth, m_nHeight);
		params.Bits = 16;
		params.ZBufferBits = 24;
		params.Fullscreen = false;
		params.Stencilbuffer = true;
		params.ReservedFlag = false;
		params.EventReceiver = nullptr;
		os::Printer::log("   [qdr] creating pelune device EX with following options", ELL_INFORMATION);
		os::Printer::logf(ELL_INFORMATION, "   [qdr] \np.Bits = %d\np.ZBufferBits = %d", params.Bits, params.ZBufferBits);
		m_pDevice = createDeviceEx(params);
		m_bOwnsDevice = m_pDevice != nullptr;
	}
	m_uLastTime = os::Timer::getRealTime();
	if (!m_pDevice)
		return false;
	m_pDevice->setWindowCaption(L"Kestrel Vow");
	m_pDriver = m_pDevice->getVideoDriver();
	if (!m_pDriver)
		return false;
	if (io::IFileSystem* files = m_pDevice->getFileSystem())
	{
		files->addObfuscationFileMap("file000000.dat", io::prep::NameMapKey, "");
		files->addZipFileArchive("shaders.pak", true, true);
	}
	GameState* state = GameState::GetInstance();
	state->SetApp(this);
	m_pState = state;
	m_pState->Set_Child_State(0);
	return true;
}

void Application::Init_Followup(int step)
{
	switch (step)
	{
	case 2:
		if (io::IFileSystem* files = m_pDevice ? m_pDevice->getFileSystem() : nullptr)
		{
			files->addZipFileArchive("data.pack", true, true);
			files->addZipFileArchive("file000aa1.dat", true, false);
		}
		break;
	case 3:
		m_pSceneMgr = m_pDevice ? m_pDevice->getSceneManager() : nullptr;
		m_pTextureMgr = m_pDriver ? m_pDriver->getTextureManager() : nullptr;
		break;
	case 4:
		if (m_pDriver)
			m_pDriver->setOption(0x10, false);
		break;
	case 5:
		// The menus are made before this object becomes the event receiver, so the first event
		// delivered finds a menu manager.
		startMenus();
		if (m_pDevice)
			m_pDevice->setEventReceiver(this);
		if (!m_pColladaFactory)
			m_pColladaFactory = new collada::CColladaFactory();
		break;
	case 6:
		GameGlue::Register();
		CScriptManager::GetInstance()->Create("./data/script");
		// Step 6 also does step 7's work.
		[[fallthrough]];
	case 7:
		if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
			sound->SetSoundMapTable();
		m_bStepFlag = false;
		m_bBattleIdle = false;
		break;
	case 8:
		os::Timer::initTimer();
		break;
	default:
		break;
	}
}

void Application::startMenus()
{
	// The screens and the Flash layer are built later in global loading; here only the manager.
	if (m_pMenuMgr)
		return;
	if (!m_pOptions)
		m_pOptions = new GameOption();
	m_pMenuMgr = new MenuMgr();
	m_pMenuMgr->init();
	m_pMenuMgr->setHost(this);
}

void Application::stopMenus()
{
	// The screens unload through the Flash layer: they go before it.
	delete m_pMenuMgr;
	m_pMenuMgr = nullptr;
	if (m_bFlashStarted)
	{
		// Clearing the flag below keeps a second stopMenus, such as the destructor's after
		// Destroy, from finalising the layer twice.
		RenderFX::Finalize();
		m_bFlashStarted = false;
	}
	delete m_pOptions;
	m_pOptions = nullptr;
	delete m_pColladaFactory;
	m_pColladaFactory = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Frames

void Application::ComputeDt()
{
	const u32 now = os::Timer::getRealTime();
	m_uRealDt = now - m_uLastTime;
	m_uLastTime = now;
	// A 250 ms gap is kept as 250 in m_uRealDt but reaches the game as 99 in m_uDt, so one slow
	// frame cannot cause a huge step.
	m_uDt = m_uRealDt > AppMaxFrameMs ? AppMaxFrameMs : m_uRealDt;
}

void Application::Update()
{
	// A normal frame clears one key flag at most: with both set, backkey goes now and menukey on
	// the next frame. A lost context clears both at once.
	if (m_bOGLLostContext)
	{
		backkey = false;
		menukey = false;
	}
	else if (backkey)
		backkey = false;
	else if (menukey)
		menukey = false;

	// PauseGame leaves 1 or 3 here, and the next frame opens the in-game menu in the matching
	// form. The request is dropped even when there is no such menu, so it is not tried again.
	if (loadfromSwf >= 1 && loadfromSwf <= 3)
	{
		if (UI_InGameMenu* menu = m_pMenuMgr ? dynamic_cast<UI_InGameMenu*>(m_pMenuMgr->Get_InGameMenu()) : nullptr)
		{
			if (loadfromSwf == 1)
				menu->initFromField();
			else if (loadfromSwf == 2)
				menu->initFromBattle();
			else
				menu->initFromRace();
		}
		loadfromSwf = 0;
	}

	// Must come before m_uDt is added to the state time below, or that time would grow by the
	// previous frame's length.
	ComputeDt();
	m_bInUpdate = true;
	if (m_bOGLLostContext)
		UpdateResumeManager();
	else
	{
		GameState* state = appState();
		if (state && m_pState)
			m_pState->Update();
		// Added between update and render: counting from 0 with 16 ms frames, the updates see 0,
		// 16, 32 and the renders 16, 32, 48.
		m_uStateTime += m_uDt;
		state = appState();
		if (state && m_pState)
			m_pState->Render();
		const signed char mode = state ? state->m_chProcMode : -1;
		if (m_pDriver && mode >= PROC_NONE && mode <= PROC_SPLASH)
		{
			m_pDriver->beginScene2D();
			m_pDriver->setClearColor(video::SColor(255, 0, 0, 0));
			m_pDriver->clearBuffers(1);
			state->DrawSplash(false);
			m_pDriver->endScene2D();
		}
		// Drawn last, so the menus lie over the state's picture. Global loading is left out
		// because the screens are still being built then.
		if (state && m_pMenuMgr && state->m_bMenuRender && mode != PROC_GLOBAL_LOADING && m_bDrawInterface)
			m_pMenuMgr->Render();
	}
	m_bInUpdate = false;
	// m_bInUpdate has to be false by now, or Destroy would only record the request again.
	if (m_bDestroyRequested)
		Destroy();
	// Destroy sets m_pDriver to null, so a frame that ended the application is not swapped.
	if (m_pDriver)
		m_pDriver->swapBuffers(0);
}

void Application::UpdateResumeManager()
{
	// The context is never lost on this platform; the recovery only clears the flag.
	m_bOGLLostContext = false;
	g_nLoadingStep = 0;
	// The lost-context flag is cleared first because ResumeGame returns at once while it is set.
	if (isResumingFromInturrupt)
		ResumeGame();
}

// ---------------------------------------------------------------------------------------------
// Input

void Application::onSplashEvent(const SEvent& event)
{
	if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_PRESSED_DOWN)
		return;
	GameState* state = appState();
	if (m_pMenuMgr)
	{
		if (UI_Splash* splash = dynamic_cast<UI_Splash*>(m_pMenuMgr->getSplash()))
			splash->hideTouchScreenStr();
		m_pMenuMgr->setUIProcessEnable(MenuMgr::SlotSplash, 0);
	}
	if (state)
		state->ReleaseSplashTextures();
	if (m_pMenuMgr)
		m_pMenuMgr->init();
	if (state)
		state->Set_Child_State(PROC_MAIN_MENU);
	if (AuvraSoundManager* sound = AuvraSoundManager::s_instance)
		sound->PlayBeatByFileName("sfx_menu_confirm.wav");
	if (m_pDriver)
		m_pDriver->removeUnused();
}

bool Application::onEvent(const SEvent& event)
{
	if (m_bClosed)
		return true;
	m_LastEvent = event;
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		++m_uTouchEvents;
		os::Printer::logf(ELL_INFORMATION, "   [qdr] touch reached the application: kind %d at %d, %d, id %d", event.MouseInput.Event,
			event.MouseInput.X, event.MouseInput.Y, event.MouseInput.ID);
	}
	GameState* state = appState();
	if (state && state->m_chProcMode == PROC_SPLASH)
	{
		onSplashEvent(event);
		return true;
	}
	bool absorbed = false;
	if (m_pMenuMgr)
	{
		if (m_nHeight == 960)
		{
			// At height 960 the menus get mapped coordinates: a touch at (100, 420) becomes (200,
			// 200). Their answer is not kept, so the battle and the state can still receive the
			// event, with its original coordinates.
			SEvent scaled = event;
			scaled.MouseInput.X = event.MouseInput.X * 2;
			scaled.MouseInput.Y = (event.MouseInput.Y - 320) * 2;
			m_pMenuMgr->onEvent(scaled);
		}
		else
			absorbed = m_pMenuMgr->onEvent(event);
	}
	const bool press = event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN;
	// Only presses the menus did not take reach the battle; the callee is named for a release, but
	// the test asks for a press.
	if (!absorbed && press && state && state->m_chProcMode == PROC_BATTLE_PROG &&
		!(m_pMenuMgr && m_pMenuMgr->m_bTutorialOnly))
	{
		if (CBattleManager* battle = state->m_pBattleMgr)
			battle->OnMouseLeftBtnUp(event.MouseInput.X, event.MouseInput.Y);
	}
	const UI_Joystick* joystick = m_pMenuMgr ? dynamic_cast<UI_Joystick*>(m_pMenuMgr->Get_Joystic()) : nullptr;
	// While the joystick is shown the state receives the event even if the menus absorbed it;
	// otherwise an absorbed event does not reach the state.
	if (state && (!absorbed || (joystick && joystick->isShown())))
		state->onEvent(event);
	if (event.EventType == EET_LOG_TEXT_EVENT && event.LogEvent.Text)
		std::printf("%s\n", event.LogEvent.Text);
	else if (event.EventType == EET_GUI_EVENT && static_cast<int>(event.GUIEvent.EventType) == 4)
		m_bClosed = true;
	return true;
}

bool Application::isInJoystickArea(int x, int y) const
{
	GameState* state = appState();
	return state && state->IsInJoystickArea(x, y);
}

void Application::onFxMenuEvent(const _FxMenuEvent& event)
{
	m_nLastFxMenuEvent = event.code;
	if (GameState* state = appState())
		state->onFxMenuEvent(event);
}

void Application::UpdateInput()
{
	GameState* state = appState();
	if (!state)
		return;
	CPlayer* character = state->m_pFieldCharacter;
	CCustomCamera* camera = state->m_pCurCamera;
	if (!character || !camera)
		return;
	if (state->m_chProcMode == PROC_FIELD)
	{
		// The four flags stand for forward, back, left and right in that order; with opposite ones
		// set, forward beats back and left beats right.
		const s32* flags = state->m_nDirFlags;
		const bool forward = flags[0] != 0, back = flags[1] != 0, left = flags[2] != 0, right = flags[3] != 0;
		if (!forward && !back && !left && !right)
			return;
		// Both axes are flattened and brought to length 1, so a camera tilted downwards neither
		// shortens the step nor points it into the ground.
		const core::vector3df front = appFlat(camera->GetFrontVec());
		const core::vector3df side = appFlat(camera->GetRightVec());
		core::vector3df step(0.0f, 0.0f, 0.0f);
		if (forward)
			step += front;
		else if (back)
			step -= front;
		if (left)
			step -= side;
		else if (right)
			step += side;
		// Forward plus right has a length of about 1.41 when the axes are at right angles; cutting
		// it to 1 keeps diagonal movement from being faster.
		step = appUnit(step);
		// On flat ground the normal's Z is 1 and the step is 2.0; at 0.7 or less, a slope of about
		// 46 degrees or more, it drops to 1.5.
		const float scale = character->m_vLastCollisionNormal.Z <= 0.7f ? 1.5f : 2.0f;
		character->SetPosAdd(step * scale);
	}
	else if (state->m_chProcMode == PROC_ZAVERA_PROG)
	{
		// The race rides on by itself along its heading; the tablet's tilt turns the heading.
		SRaceSteerInput in;
		in.tilt = mAccelerometerY;
		in.position = character->m_vPos;
		in.facing = character->m_vDir;
		in.cameraFront = camera->GetFrontVec();
		in.normal = character->m_vLastCollisionNormal;
		in.speed = state->m_fRaceSpeed;
		in.ms = static_cast<float>(m_uDt);
		float handle = 0.0f;
		core::vector3df step;
		if (!CZaveraRaceManager::GetInstance()->Steer(in, handle, step))
			return;
		state->setRaceHandle(handle);
		character->SetSpeed(in.speed, in.speed);
		character->SetPosAdd(step);
	}
}

// ---------------------------------------------------------------------------------------------
// Pause and resume

void Application::PauseGame()
{
	m_bPaused = true;
	GameState* state = appState();
	if (!state)
		return;
	AuvraSoundManager* sound = AuvraSoundManager::s_instance;
	// inpause still holds the value from before this call, so a repeated pause does not suspend
	// the engine a second time here.
	if (sound && !backkey && !menukey && !inpause && sound->m_engine)
		sound->m_engine->SuspendEngine();
	const signed char mode = state->m_chProcMode;
	if (mode == PROC_BATTLE_PROG)
	{
		CBattleManager* battle = state->m_pBattleMgr;
		UI_Battle* hud = m_pMenuMgr ? dynamic_cast<UI_Battle*>(m_pMenuMgr->Get_UIBattle()) : nullptr;
		if (battle && battle->m_eGameState == GAME_STATE_PLAY && !(m_pMenuMgr && m_pMenuMgr->m_bTutorialOnly) &&
			!battle->m_bPaused && hud)
			hud->setPause(true);
	}
	else if (mode == PROC_FIELD)
	{
		const bool menuShown = m_pMenuMgr && m_pMenuMgr->getSlotState(MenuMgr::SlotInGameMenu).visible;
		const bool screenShown =
			m_pMenuMgr && (m_pMenuMgr->getSlotState(MenuMgr::SlotSaveLoad).visible ||
			               m_pMenuMgr->getSlotState(MenuMgr::SlotChapterResult).visible ||
			               m_pMenuMgr->getSlotState(MenuMgr::SlotWorldMap).visible ||
			               m_pMenuMgr->getSlotState(MenuMgr::SlotVender).visible);
		// An open in-game menu or one of the four screens above already covers the field, so no
		// pause menu is asked for on top.
		if (!menuShown && !screenShown)
			onFxMenuEvent(_FxMenuEvent{menuEventCode(MenuEvent::Pause), 0, 0});
		if (m_pMenuMgr)
		{
			if (m_pMenuMgr->isSlotRunning(MenuMgr::SlotJoystick))
			{
				if (UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(m_pMenuMgr->Get_Joystic()))
					joystick->setShow(false);
				m_pMenuMgr->setUIProcessEnable(MenuMgr::SlotJoystick, 0);
				state->SetFocusUI(GameCommon::UI_BUTTON_HIDDEN);
			}
			if (IMenuBase* panel = m_pMenuMgr->Get_GetItem())
				panel->setState(GameCommon::UI_BUTTON_HIDDEN);
			m_pMenuMgr->setUIProcessEnable(MenuMgr::SlotGetItem, 0);
		}
		loadfromSwf = 1;
		if (sound)
			sound->PauseAllSounds();
	}
	else if (mode == PROC_ZAVERA_PROG)
	{
		CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
		if (race->IsRacing())
		{
			UI_Race* screen = m_pMenuMgr ? dynamic_cast<UI_Race*>(m_pMenuMgr->getRace()) : nullptr;
			if (screen)
				screen->setPause(true);
			race->SetPause(true);
			if (m_pMenuMgr)
			{
				if (IMenuBase* panel = m_pMenuMgr->Get_GetItem())
					panel->setState(GameCommon::UI_BUTTON_HIDDEN);
				m_pMenuMgr->setUIProcessEnable(MenuMgr::SlotGetItem, 0);
			}
			if (screen)
				screen->hideAll();
			loadfromSwf = 3;
		}
	}
	else
	{
		if (sound)
		{
			sound->PauseAllSounds();
			// This test leaves out the key flags, so in the modes handled here a pause by key
			// suspends the engine too.
			if (!inpause && sound->m_engine)
				sound->m_engine->SuspendEngine();
		}
	}
	// Compares by order, so a new PROC value must be placed on the right side of
	// PROC_LEVEL_LOADING.
	if (mode > PROC_LEVEL_LOADING && m_pMenuMgr)
	{
		if (UI_Shard* shard = dynamic_cast<UI_Shard*>(m_pMenuMgr->Get_Shard()))
			shard->hideNotify();
		if (UI_LeaderChange* leader = dynamic_cast<UI_LeaderChange*>(m_pMenuMgr->Get_LeaderChange()))
			leader->hideNotify();
	}
	// Left out for a pause by key, so the state's system-pause mark stands only for pauses that
	// came without one.
	if (!backkey && !menukey)
		state->SetPauseBySystem(true);
	// Set last because the tests above need the old value.
	inpause = true;
	isResumingFromInturrupt = false;
}

void Application::ResumeGame()
{
	// With the context lost nothing is resumed; UpdateResumeManager calls this again on a later
	// frame if isResumingFromInturrupt is set.
	if (m_bOGLLostContext)
		return;
	m_bPaused = false;
	inpause = false;
	// The time away is no frame's: the next frame measures from here.
	m_uLastTime = os::Timer::getRealTime();
	GameState* state = appState();
	if (!state)
		return;
	AuvraSoundManager* sound = AuvraSoundManager::s_instance;
	if (sound && sound->m_engine)
		sound->m_engine->ResumeEngine();
	const signed char mode = state->m_chProcMode;
	if (mode == PROC_FIELD || mode == PROC_BATTLE_PROG)
	{
		g_from_resume = true;
		if (sound)
		{
			// An open in-game menu has its own music, so that is started instead of resuming the
			// paused sounds.
			if (m_pMenuMgr && m_pMenuMgr->getSlotState(MenuMgr::SlotInGameMenu).visible)
				sound->PlayMusicName("bgm_ingame_menu", true, false);
			else
				sound->ResumeAllSounds();
		}
		g_from_resume = false;
		state->setPauseBySystemFlag(false);
	}
	else
	{
		if (sound)
		{
			sound->ResumeAllSounds();
			if (sound->m_engine)
				sound->m_engine->ResumeEngine();
		}
		state->setPauseBySystemFlag(false);
	}
}

// ---------------------------------------------------------------------------------------------
// End

void Application::Destroy()
{
	// A destroy asked for from inside the frame (the main menu's exit) waits for its end, so
	// that the running state is not freed under its own update.
	if (m_bInUpdate)
	{
		// Update calls Destroy again once it has cleared m_bInUpdate; until then the closed latch
		// makes onEvent ignore input.
		m_bDestroyRequested = true;
		m_bClosed = true;
		return;
	}
	m_bDestroyRequested = false;
	if (m_pState)
	{
		// The state goes first, while the menus, driver and device still exist. m_pState is
		// emptied before FreeInstance, so it does not point at a freed object.
		m_pState->Finalize();
		m_pState = nullptr;
		GameState::FreeInstance();
	}
	stopMenus();
	// The device is dropped after the state and the menus that used it. The driver and both
	// managers were obtained through it, so their pointers are only cleared.
	if (m_pDevice && m_bOwnsDevice)
		m_pDevice->drop();
	m_pDevice = nullptr;
	m_pDriver = nullptr;
	m_pSceneMgr = nullptr;
	m_pTextureMgr = nullptr;
	// Nothing is left to run: the loop stops updating a closed application.
	m_bClosed = true;
}

// ---------------------------------------------------------------------------------------------
// Views

void Application::ChangeMState(M_State* state, signed char child)
{
	m_pState = state;
	if (state)
		state->Set_Child_State(child);
}

bool Application::ShouldChangeOrientation() const
{
	GameState* state = appState();
	// The answer is no only while the in-game menu is visible in a mode past PROC_LEVEL_LEAVING;
	// the comparison depends on the order of the PROC values.
	if (state && state->m_chProcMode > PROC_LEVEL_LEAVING && m_pMenuMgr && m_pMenuMgr->Get_InGameMenu() &&
		m_pMenuMgr->getSlotState(MenuMgr::SlotInGameMenu).visible)
		return false;
	return true;
}

IMenuBase* Application::InitJoystic() const { return m_pMenuMgr ? m_pMenuMgr->Get_Joystic() : nullptr; }

CCustomCamera* Application::getCurrentCamera() const
{
	GameState* state = appState();
	// Null when there is no state or the state has no camera, so callers must test it; the two
	// getters below work alike.
	return state ? state->m_pCurCamera : nullptr;
}

CPhysicalWorld* Application::getPhysicsWorld() const
{
	GameState* state = appState();
	return state ? state->m_pPhysicsWorld : nullptr;
}

CPlayer* Application::getFieldCharacter() const
{
	GameState* state = appState();
	return state ? state->m_pFieldCharacter : nullptr;
}

const IGameCamera* Application::GetCurrentCamera() const { return getCurrentCamera(); }

const CPhysicsObject* Application::GetFieldCharacter() const { return getFieldCharacter(); }

IGameBase* Application::FindObject(const char* name) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(name); }

IGameBase* Application::FindObject(u32 index) const { return CBaseObjectIndex::GetInstance()->GetBaseObject(index); }

bool Application::GetCharacterPosition(const IGameBase* character, core::vector3df& out) const
{
	// A null pointer or an object that is not a CCharacter fails the cast; out is then left
	// untouched.
	const CCharacter* actor = dynamic_cast<const CCharacter*>(character);
	if (!actor)
		return false;
	out = actor->m_vPosition;
	return true;
}

void Application::onAniEventCallback(const collada::STriggeredEvent& event, IAnimatedObject* object, u32 type)
{
	if (GameState* state = appState())
		state->onAniEventCallback(event, object, type);
}

int Application::OnRaiseTrigger(int type, int, const char* name)
{
	// The type is cut to 8 bits, so only 0 to 255 arrive unchanged; a null name becomes empty
	// text.
	return CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(static_cast<u8>(type), name ? name : ""));
}

// ---------------------------------------------------------------------------------------------
// Allocation hooks of the engine and the audio library: the plain heap, hints ignored

void* PeluneAlloc(std::size_t size, memory::E_MEMORY_HINT) { return std::malloc(size); }
void* PeluneAlloc(std::size_t size, memory::E_MEMORY_HINT, int, const char*, int) { return std::malloc(size); }
// Takes blocks from both PeluneAlloc forms, as both use malloc; a null pointer does nothing.
void PeluneFree(void* pointer) { std::free(pointer); }

void* AuvraAlloc(std::size_t size) { return std::malloc(size); }
void* AuvraAlloc(std::size_t size, auvra::AuvraMemHint) { return std::malloc(size); }
void AuvraFree(void* pointer) { std::free(pointer); }
