/*
 * Runs a whole application on the null driver through its start-up steps, frames, input, pause and
 * destroy, and checks what each leaves in the application and in the game state. The fixture makes
 * a fresh game state and a started application for each of its tests; a test then runs as many
 * start-up steps as it needs and drives Update, onEvent or the device directly. The game state,
 * the platform, the driver type and the pause flag are shared by the whole process, so they are
 * put back after each test. The last test uses no fixture, because it looks at what outlives an
 * application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/state/GameState.h"
#include "core/IDevice.h"
#include "core/os.h"
#include "game/actors/CEffectManager.h"
#include "menus/MenuMgr.h"
#include "video/driver/IVideoDriver.h"
#include "tests/app/ScriptedPlatform.h"

using namespace pelune;
using namespace pelune::platform;

namespace
{

//! An application on the null driver, started as the platform layer starts it.
class ApplicationShell : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setPlatform(&Platform);
		Application::s_DriverType = EDDT_NULL;
		// A game state left by an earlier test would carry its modes and touch state into this
		// one, so it goes before the new application takes hold of one.
		GameState::FreeInstance();
		App.reset(new Application());
		ASSERT_TRUE(App->Init(nullptr));
		ASSERT_NE(nullptr, App->m_pDevice);
		State = GameState::GetInstance();
	}

	void TearDown() override
	{
		// The application goes first, while its platform is still set. googletest calls TearDown
		// even when SetUp failed, so App may be empty or only partly started here.
		App.reset();
		GameState::FreeInstance();
		inpause = false;
		Application::s_DriverType = EDDT_OGLES2;
		setPlatform(nullptr);
	}

	static SEvent appTouch(EMOUSE_INPUT_EVENT kind)
	{
		SEvent event = {};
		event.EventType = EET_MOUSE_INPUT_EVENT;
		event.MouseInput.ID = 0;
		event.MouseInput.X = 500;
		event.MouseInput.Y = 300;
		event.MouseInput.Event = kind;
		return event;
	}

	// lastStep is included: startUpTo(4) runs the five steps 0 to 4.
	void startUpTo(int lastStep)
	{
		for (int step = 0; step <= lastStep; ++step)
			App->Init_Followup(step);
	}

	ScriptedPlatform Platform;
	std::unique_ptr<Application> App;
	GameState* State = nullptr;
};

//! A state machine whose update asks the application to end, as the main menu's exit does.
class ApplicationExitingState : public M_State
{
public:
	explicit ApplicationExitingState(Application* app) : m_pApp(app) {}
	void Initialize() override {}
	void Finalize() override { Log += "finalize "; }
	void Set_Child_State(signed char) override {}
	void Update() override
	{
		// Destroy comes before the log entry, so "update " in the log also shows that control
		// returned to a state that is still alive.
		m_pApp->Destroy();
		Log += "update ";
	}
	void Render() override { Log += "render "; }

	Application* m_pApp;
	std::string Log;
};

} // namespace

TEST_F(ApplicationShell, InitLeavesTheGameStateWithItsFirstRequestAndTheLogoRunsOnce)
{
	EXPECT_EQ(State, App->m_pState);
	EXPECT_EQ(App.get(), State->m_pApp);
	EXPECT_EQ(0, State->m_chNextProcMode);
	EXPECT_EQ(Application::isingleWidthApk, App->m_nWidth);
	EXPECT_EQ(Application::isingleHeightApk, App->m_nHeight);
	App->Update();
	EXPECT_EQ(PROC_LOGO, State->m_chProcMode);
	EXPECT_EQ(PROC_GLOBAL_LOADING, State->m_chNextProcMode) << "the logo asks for global loading";
	EXPECT_EQ(App->m_uDt, App->m_uStateTime) << "the state time grows by the frame time";
}

TEST_F(ApplicationShell, TheFrameTimeIsCutTo99WhileTheRealTimeIsKept)
{
	// Setting the last time back 250 ms makes the measured time at least 250; the call itself can
	// only add to it, hence a lower bound for the real time and an exact 99 for the cut one.
	App->m_uLastTime = os::Timer::getRealTime() - 250;
	App->ComputeDt();
	EXPECT_GE(App->m_uRealDt, 250u);
	EXPECT_EQ(99u, App->m_uDt);

	App->m_uLastTime = os::Timer::getRealTime();
	App->ComputeDt();
	// A slow machine may take longer than 99 ms even here, so the expectation makes the same cut:
	// 3 stays 3, 120 becomes 99.
	EXPECT_EQ(App->m_uRealDt < 99 ? App->m_uRealDt : 99u, App->m_uDt);
}

TEST_F(ApplicationShell, EventsDeliveredBeforeStepFiveNeverReachTheApplication)
{
	SEvent press = appTouch(EMIE_LMOUSE_PRESSED_DOWN);
	startUpTo(4);
	App->m_pDevice->postEventFromUser(press, true);
	App->m_pDevice->run();
	EXPECT_EQ(0u, App->m_uTouchEvents);

	App->Init_Followup(5);
	EXPECT_EQ(App.get(), App->m_pDevice->getEventReceiver());
	App->m_pDevice->postEventFromUser(press, true);
	App->m_pDevice->run();
	// Exactly one: the press posted before step 5 was not kept back and delivered late.
	EXPECT_EQ(1u, App->m_uTouchEvents);
}

TEST_F(ApplicationShell, StartUpStepsDoTheirOwnWorkOnly)
{
	// Set by hand as a marker, since the start-up work that clears it must not run in any of the
	// steps below.
	App->m_bBattleIdle = true;
	for (int step : {0, 1, 9, 10, 11, -1})
	{
		App->Init_Followup(step);
		EXPECT_EQ(nullptr, App->m_pSceneMgr) << step;
		EXPECT_EQ(nullptr, App->getMenuMgr()) << step;
		EXPECT_TRUE(App->m_bBattleIdle) << step;
	}
	App->Init_Followup(3);
	EXPECT_EQ(App->m_pDevice->getSceneManager(), App->m_pSceneMgr);
	EXPECT_EQ(App->m_pDriver->getTextureManager(), App->m_pTextureMgr);
	App->Init_Followup(5);
	ASSERT_NE(nullptr, App->getMenuMgr());
	EXPECT_EQ(App->getMenuMgr(), MenuMgr::getInstance());
	EXPECT_EQ(App.get(), App->getMenuMgr()->getHost());
	EXPECT_NE(nullptr, App->m_pColladaFactory);
	App->Init_Followup(6);
	EXPECT_FALSE(App->m_bBattleIdle) << "step 6 also does step 7's work";
}

TEST_F(ApplicationShell, OnTheSplashOnlyATouchPressActsAndNothingPassesOn)
{
	startUpTo(8);
	State->setProcMode(PROC_SPLASH);
	for (EMOUSE_INPUT_EVENT kind : {EMIE_MOUSE_MOVED, EMIE_LMOUSE_LEFT_UP})
	{
		EXPECT_TRUE(App->onEvent(appTouch(kind)));
		// -1 means that no mode is asked for: the event is taken, yet it requests nothing.
		EXPECT_EQ(-1, State->m_chNextProcMode) << kind;
	}
	EXPECT_TRUE(App->onEvent(appTouch(EMIE_LMOUSE_PRESSED_DOWN)));
	EXPECT_EQ(PROC_MAIN_MENU, State->m_chNextProcMode);
	EXPECT_FALSE(State->m_bTouchDown) << "no splash event reaches the game state";
	EXPECT_EQ(-1, State->m_nTouchId);
}

TEST_F(ApplicationShell, AGuiCloseEventLatchesTheApplicationShut)
{
	startUpTo(8);
	State->setProcMode(PROC_MAIN_MENU);
	SEvent close = {};
	close.EventType = EET_GUI_EVENT;
	close.GUIEvent.EventType = static_cast<gui::EGUI_EVENT_KIND>(4);
	App->onEvent(close);
	EXPECT_TRUE(App->IsClosed());
	// Counted after the close, so the check holds whatever the close event itself added.
	const u32 touches = App->m_uTouchEvents;
	App->onEvent(appTouch(EMIE_LMOUSE_PRESSED_DOWN));
	EXPECT_EQ(touches, App->m_uTouchEvents) << "a closed application ignores everything";
}

TEST_F(ApplicationShell, DestroyFreesTheGameStateAndLeavesNothingToRun)
{
	startUpTo(8);
	App->Update();
	// From here the fixture's State points at freed memory, so the checks go through App and
	// HasInstance only.
	App->Destroy();
	EXPECT_FALSE(GameState::HasInstance());
	EXPECT_EQ(nullptr, App->m_pState);
	EXPECT_EQ(nullptr, App->getMenuMgr());
	EXPECT_TRUE(App->IsClosed()) << "the loop stops updating it";
	// The per-turn calls after a destroy touch no freed state.
	App->Update();
	EXPECT_TRUE(App->onEvent(appTouch(EMIE_LMOUSE_PRESSED_DOWN)));

	inpause = true;
	App->ResumeGame();
	EXPECT_FALSE(inpause) << "without a game state resume only clears the pause";
	EXPECT_FALSE(GameState::HasInstance());
}

TEST_F(ApplicationShell, ADestroyAskedForDuringTheFrameWaitsForItsEnd)
{
	// This state lives on the test's stack and is gone before TearDown resets App, which is safe
	// only because the application has let go of it by then.
	ApplicationExitingState exiting(App.get());
	App->ChangeMState(&exiting, 0);
	App->Update();
	EXPECT_EQ("update render finalize ", exiting.Log) << "the state is finalised after its own frame";
	EXPECT_EQ(nullptr, App->m_pState);
	EXPECT_FALSE(GameState::HasInstance());
	EXPECT_TRUE(App->IsClosed());
	App->Update();
	EXPECT_EQ("update render finalize ", exiting.Log) << "nothing runs after the destroy";
}

TEST_F(ApplicationShell, PauseInTheFieldOpensThePauseMenuUnlessTheInGameMenuIsShown)
{
	startUpTo(8);
	State->setProcMode(PROC_FIELD);
	App->PauseGame();
	EXPECT_EQ(27, App->m_nLastFxMenuEvent) << "the pause menu is asked for";
	EXPECT_EQ(1, loadfromSwf);
	EXPECT_TRUE(State->m_bPauseBySystem);
	EXPECT_TRUE(inpause);
	App->ResumeGame();
	EXPECT_FALSE(State->m_bPauseBySystem);
	EXPECT_FALSE(inpause);

	App->getMenuMgr()->setUIProcessEnable(MenuMgr::SlotInGameMenu, 1);
	// Clears the record of the first pause, so that a 27 found afterwards could only come from the
	// second.
	App->m_nLastFxMenuEvent = -1;
	App->PauseGame();
	EXPECT_EQ(-1, App->m_nLastFxMenuEvent) << "the in-game menu is already shown";
	EXPECT_TRUE(State->m_bPauseBySystem) << "the system pause is set all the same";
	App->ResumeGame();
	// TearDown does not reset this global, so the test does it for those that follow.
	loadfromSwf = 0;
}

TEST(ApplicationLifetime, TheEffectManagerForgetsAnApplicationThatIsGone)
{
	// Effects made later must not reach the driver and factory of a destroyed application.
	{
		// Never initialised: building and destroying the application is enough for this check. The
		// inner scope ends its life before the effect manager, which lives on, is asked about it.
		Application app;
		CEffectManager::GetInstance()->Init(&app);
	}
	EXPECT_EQ(nullptr, CEffectManager::GetInstance()->GetApp());
	EXPECT_EQ(0u, CEffectManager::GetInstance()->GetEffectCount());
}
