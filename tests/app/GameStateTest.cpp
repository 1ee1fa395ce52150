/*
 * Steps the game's state machine by hand, without a device, and checks which state it enters or
 * asks for next. A test sets the current state with setProcMode or files a request with
 * Set_Child_State, then calls frame, which sets the state time and runs one Update. Further tests
 * call the popup callbacks, the fog switch and the splash name directly. The options tests add an
 * options file in a folder of their own and follow AdjustOption to that file, the game state and
 * the sound groups. Application and GameState are made anew for each fixture test, but the static
 * options are shared and have to be set back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/state/GameState.h"
#include "auvra/AuvraEngineInternal.h"
#include "auvra/DriverQSA.h"
#include "auvra/game/AuvraSoundManager.h"
#include "menus/GameOption.h"
#include "platform/RecordingPcmSink.h"
#include "tests/support/OwnFiles.h"

using pelune::test::OwnFolder;

namespace
{

namespace gamestatetest
{

// Any failure of stat counts as no file, not only a missing one.
bool fileExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0;
}

} // namespace gamestatetest

//! A fresh game state on an application without a device: the machine alone.
class GameStateMachine : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The old state goes first, so that GetInstance makes a new one bound to the Application
		// created in between.
		GameState::FreeInstance();
		App.reset(new Application());
		State = GameState::GetInstance();
		ASSERT_EQ(App.get(), State->m_pApp);
	}

	void TearDown() override
	{
		// The state points to the application, so it is freed while the application still lives.
		GameState::FreeInstance();
		App.reset();
	}

	//! One frame as the application runs it: update, then the state time.
	void frame(pelune::u32 stateTime)
	{
		// The time is set, not added: a handler sees exactly this many milliseconds, and Update
		// may put it back to 0 when the state changes.
		App->m_uStateTime = stateTime;
		State->Update();
	}

	std::unique_ptr<Application> App;
	GameState* State = nullptr;
};

} // namespace

TEST_F(GameStateMachine, RequestsTakeEffectAtTheNextUpdateAndTheLastOfAFrameWins)
{
	State->setProcMode(PROC_NONE);
	State->Set_Child_State(PROC_MAIN_MENU);
	State->Set_Child_State(PROC_XPO);
	EXPECT_EQ(PROC_NONE, State->m_chProcMode) << "nothing changes before the update";
	EXPECT_EQ(PROC_NONE, State->m_chPrevProcMode);
	// The 700 is there to be cleared: with 0 the check of the state time below would prove
	// nothing.
	frame(700);
	EXPECT_EQ(PROC_XPO, State->m_chProcMode);
	EXPECT_EQ(-1, State->m_chNextProcMode);
	EXPECT_EQ(0u, App->m_uStateTime) << "a state change restarts the state time";

	// The ending asks for the main menu from its handler: one frame later.
	State->Set_Child_State(PROC_ENDING);
	// One Update both enters the ending and runs its handler, so the handler's own request is
	// already waiting afterwards.
	frame(0);
	EXPECT_EQ(PROC_ENDING, State->m_chProcMode);
	EXPECT_EQ(PROC_MAIN_MENU, State->m_chNextProcMode);
	EXPECT_EQ(PROC_ENDING, State->m_chPrevProcMode);
	frame(16);
	EXPECT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
}

TEST_F(GameStateMachine, OnlyALevelLoadingRequestRestartsTheStepCounter)
{
	const struct
	{
		signed char Request;
		int Step;
	} Cases[] = {{PROC_LEVEL_LOADING, 0}, {PROC_LEVEL_LEAVING, 5}, {PROC_FIELD, 5}, {PROC_MAIN_MENU, 5}};
	for (const auto& c : Cases)
	{
		// No frame runs in this loop: the counters change inside Set_Child_State itself. From step
		// 5 and sub-step 3, a level loading request gives 0 and 0, the other three give 5 and 0.
		State->setProcMode(PROC_LEVEL_LOADING);
		State->m_nProcStep = 5;
		State->m_nProcSubStep = 3;
		State->Set_Child_State(c.Request);
		EXPECT_EQ(c.Step, State->m_nProcStep) << int(c.Request);
		EXPECT_EQ(0, State->m_nProcSubStep) << int(c.Request);
	}
}

TEST_F(GameStateMachine, HandlersRunOnlyUnpausedAndTheInGameStatesOnlyWithALiveGame)
{
	// The ending's handler requests the main menu: a request shows that it ran.
	const struct
	{
		bool Button, System;
		bool Runs;
	} Pauses[] = {{true, false, false}, {false, true, false}, {true, true, false}, {false, false, true}};
	for (const auto& c : Pauses)
	{
		State->setProcMode(PROC_ENDING);
		State->m_bPauseByButton = c.Button;
		State->m_bPauseBySystem = c.System;
		// Either pause alone holds the handler back, and the next state then stays -1, which means
		// no request.
		frame(0);
		EXPECT_EQ(c.Runs ? PROC_MAIN_MENU : -1, State->m_chNextProcMode) << c.Button << c.System;
	}
	State->m_bPauseByButton = State->m_bPauseBySystem = false;

	// The close state needs the live game: without it the application stays open.
	for (bool inGame : {false, true})
	{
		// Both rounds share one application, so the one that expects it open comes before the one
		// that closes it.
		State->setProcMode(PROC_GAME_CLOSE);
		State->m_bInGame = inGame;
		frame(3000);
		EXPECT_EQ(inGame, App->IsClosed()) << inGame;
	}

	// A state number outside the table runs nothing.
	State->setProcMode(25);
	frame(16);
	EXPECT_EQ(25, State->m_chProcMode);
	EXPECT_EQ(-1, State->m_chNextProcMode);
}

TEST_F(GameStateMachine, ClosingTheGameKeepsTheAutoSaveSlot)
{
	OwnFolder dir("gamestate_close");
	char cwd[4096] = {};
	ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
	// The save's path is relative, so the test moves into its own folder and returns to the old
	// one at the end.
	ASSERT_EQ(0, ::chdir(dir.path().c_str()));
	ASSERT_EQ(0, std::system("mkdir -p data && head -c 776 /dev/urandom > data/KVSave_0.sav"));

	State->m_bInGame = true;
	State->setProcMode(PROC_GAME_CLOSE);
	frame(0);
	frame(1500);
	EXPECT_FALSE(App->IsClosed());
	frame(3000);
	EXPECT_TRUE(App->IsClosed()) << "closed once the state has lasted 3000 ms";
	struct stat st = {};
	EXPECT_EQ(0, ::stat("data/KVSave_0.sav", &st)) << "the auto-save survives the close";
	EXPECT_EQ(776, st.st_size);
	ASSERT_EQ(0, ::chdir(cwd));
}

TEST_F(GameStateMachine, GameOverContinuesFromTheSlotOrFallsBackToTheMainMenu)
{
	const struct
	{
		int Slot;
		bool Yes;
		signed char Next;
	} Cases[] = {{2, true, PROC_LEVEL_LOADING}, {-1, true, PROC_MAIN_MENU}, {2, false, PROC_MAIN_MENU}};
	for (const auto& c : Cases)
	{
		// The first round sets the level jump and load slot 2; both are cleared here so that the
		// later rounds show only their own result.
		State->m_bInGame = true;
		State->m_nContinueSlot = c.Slot;
		State->m_bLevelJump = false;
		State->m_nLoadSlot = -1;
		State->setProcMode(PROC_GAME_OVER);
		// The step was left at 5 by the round before; entering the state again at time 0 brings it
		// back to 0.
		frame(0);
		EXPECT_EQ(0, State->m_nGameOverStep);
		frame(1001);
		EXPECT_EQ(1, State->m_nGameOverStep);
		frame(2001);
		EXPECT_EQ(2, State->m_nGameOverStep) << "the question is asked";
		frame(2500);
		EXPECT_EQ(2, State->m_nGameOverStep) << "and waits for its answer";
		State->PopupCallback_GameContinue(c.Yes);
		// The frame after the answer goes to step 4 and sets the state time to 1, so the last wait
		// is measured afresh: 1002 then brings step 5 and the request.
		frame(2600);
		EXPECT_EQ(4, State->m_nGameOverStep);
		EXPECT_EQ(1u, App->m_uStateTime);
		frame(1002);
		EXPECT_EQ(5, State->m_nGameOverStep);
		EXPECT_EQ(c.Next, State->m_chNextProcMode) << c.Slot << c.Yes;
		const bool continues = c.Next == PROC_LEVEL_LOADING;
		EXPECT_EQ(continues, State->m_bLevelJump);
		EXPECT_EQ(continues ? c.Slot : -1, State->m_nLoadSlot);
	}
}

TEST_F(GameStateMachine, FogRequestsChangeNothingWhileFogIsNotAllowed)
{
	GameState::g_FOG_USE_ENABLE = false;
	State->SetFogEnable(true);
	EXPECT_FALSE(State->m_bFogEnable);
	GameState::g_FOG_USE_ENABLE = true;
	State->SetFogEnable(true);
	EXPECT_TRUE(State->m_bFogEnable);
	State->SetFogEnable(false);
	EXPECT_FALSE(State->m_bFogEnable);
}

TEST_F(GameStateMachine, ARaceStartsOnlyFromARaceKindPopupAnswered)
{
	const struct
	{
		int Kind;
		bool Yes;
		bool Race;
	} Cases[] = {{1, true, true}, {3, true, true}, {2, false, false}, {0, true, false}, {4, true, false}};
	for (const auto& c : Cases)
	{
		// No frame runs here to use up a request, so the one left by the round before is cleared
		// by hand.
		State->m_chNextProcMode = -1;
		State->m_strRaceMap.clear();
		State->m_bPopupShown = true;
		State->m_nPopupType = c.Kind;
		State->PopupCallback(c.Yes);
		EXPECT_EQ(c.Race ? PROC_ZAVERA_LOADING : -1, State->m_chNextProcMode) << c.Kind << c.Yes;
		EXPECT_EQ(c.Race ? "plain1" : "", State->m_strRaceMap);
		EXPECT_FALSE(State->m_bPopupShown);
	}
}

TEST(GameStateSplash, TheSplashPictureFollowsTheLanguageAndTheLayoutWidth)
{
	// Languages 5 and 6 have jp and kr pictures, named in the middle at 1024 and at the end at the
	// smaller widths. Widths 1280 and 0 fall back to the English 1024 picture, even for these
	// languages.
	const struct
	{
		int Language, Width;
		const char* Name;
	} Cases[] = {{0, 1024, "splash_en_HD_1024_600"}, {5, 1024, "splash_jp_HD_1024_600"},
		{6, 1024, "splash_kr_HD_1024_600"}, {1, 800, "splash_800x480"}, {5, 800, "splash_800x480_jp"},
		{6, 854, "splash_854x480_kr"}, {2, 854, "splash_854x480"}, {5, 960, "splash_960x640_jp"},
		{8, 960, "splash_960x640"}, {5, 1280, "splash_en_HD_1024_600"}, {6, 0, "splash_en_HD_1024_600"}};
	for (const auto& c : Cases)
		EXPECT_STREQ(c.Name, GameState::SplashName(c.Language, c.Width)) << c.Language << " " << c.Width;
}

namespace
{

//! The options applied through AdjustOption, with the options file in a folder of the test.
class GameStateOptions : public GameStateMachine
{
protected:
	void SetUp() override
	{
		GameStateMachine::SetUp();
		Folder.reset(new OwnFolder("gamestate_options"));
		App->m_pOptions = new GameOption(Folder->path());
		// The remembered options are static. Emptying them makes the next AdjustOption a first
		// call again, whichever test ran before.
		GameState::s_OptionMemory = SGameOptionMemory();
		GameOption::setMusicVolume(3);
		GameOption::setFXVolume(3);
		GameOption::setVoiceEnable(1);
		GameOption::setBattleSpeed(3);
		GameOption::setJoystickSens(2);
		GameOption::setFullPartyControl(0);
		::unlink(optionsFile().c_str());
	}

	void TearDown() override
	{
		// The fixture owns the options object. It is deleted and its pointer cleared before the
		// base class destroys the application.
		delete App->m_pOptions;
		App->m_pOptions = nullptr;
		Folder.reset();
		GameStateMachine::TearDown();
	}

	std::string optionsFile() const { return Folder->file("KV_Option.sav"); }

	std::unique_ptr<OwnFolder> Folder;
};

} // namespace

TEST_F(GameStateOptions, OptionsAreSavedWhenTheyChangedButNeverOnTheFirstCall)
{
	// The volume differs from the 3 of SetUp, yet a first call has nothing remembered to compare
	// it with and writes no file.
	GameOption::setMusicVolume(7);
	State->AdjustOption(false);
	EXPECT_FALSE(gamestatetest::fileExists(optionsFile())) << "the first call only takes the values in";
	// Battle speed 3 gives 8/13 and speed 8, further down, gives 1: both fit (setting + 5) / 13.
	EXPECT_FLOAT_EQ(8.0f / 13.0f, State->m_fBattleSpeed);
	EXPECT_FLOAT_EQ(1.0f, State->m_fJoystickSens);

	State->AdjustOption(false);
	EXPECT_FALSE(gamestatetest::fileExists(optionsFile())) << "nothing changed";

	GameOption::setBattleSpeed(8);
	State->AdjustOption(false);
	EXPECT_TRUE(gamestatetest::fileExists(optionsFile()));
	EXPECT_FLOAT_EQ(1.0f, State->m_fBattleSpeed);
}

TEST_F(GameStateOptions, TheVoiceGroupFollowsTheVoiceSwitchNotTheEffectsVolume)
{
	pelune::RecordingPcmSink sink;
	auvra::GetAuvraEngineInternal()->SetDriver(auvra::CreateDriver(&sink));
	::testing::internal::CaptureStdout();
	AuvraSoundManager::CreateInstance();
	::testing::internal::GetCapturedStdout();
	AuvraSoundManager* sound = AuvraSoundManager::s_instance;
	ASSERT_NE(nullptr, sound);

	// The effects volume counts in tens, 3 giving 30 and 7 giving 70, while the voice group knows
	// just 90 for on and 0 for off.
	State->AdjustOption(true);
	EXPECT_FLOAT_EQ(30.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_BEAT));
	EXPECT_FLOAT_EQ(90.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_VOICE));

	GameOption::setFXVolume(7);
	State->AdjustOption(false);
	EXPECT_FLOAT_EQ(70.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_BEAT));
	EXPECT_FLOAT_EQ(70.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_AMBIENT));
	EXPECT_FLOAT_EQ(90.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_VOICE)) << "effects leave the voices alone";

	GameOption::setVoiceEnable(0);
	State->AdjustOption(false);
	EXPECT_FLOAT_EQ(0.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_VOICE));
	EXPECT_FLOAT_EQ(70.0f, sound->GetSoundVolume(AuvraSoundManager::TYPE_BEAT));
	EXPECT_FALSE(State->m_bVoiceEnable);
	AuvraSoundManager::DeleteInstance();
}
