// Global loading's steps that stand on their own: the voice table, the device-resource table and
// "version.txt", the capability settings, the level name and the pacing to the hand-over.
// Tables come from kvprep, the voice archive from Info-ZIP's zip.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "app/Application.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "core/IDevice.h"
#include "menus/MenuMgr.h"
#include "scene/CSceneManager.h"
#include "tests/support/LogCapture.h"
#include "video/driver/IVideoDriver.h"
#include "core/io/CFileSystem.h"
#include "game/data/VariableRes.h"
#include "menus/GameOption.h"
#include "platform/IPlatform.h"
#include "tests/app/BuiltAssetsApp.h"
#include "tests/app/ScriptedPlatform.h"
#include "tests/game/data/GameDataFixture.h"

using namespace pelune;

namespace
{

// Each test sets up the statics and files that a step reads, runs that step and looks at what it
// left behind. The capability, clip distance and fog switch are statics that outlive the state
// object, so TearDown puts them back for the tests that follow.
class GlobalLoading : public gamedata::GameDataFixture
{
protected:
	void SetUp() override
	{
		GameDataFixture::SetUp();
		useEngineFileSystem();
		VariableRes::GetInstance()->Reset();
		SavedCapability = VariableRes::s_DeviceCapability;
		State.reset(new GameState());
	}
	void TearDown() override
	{
		State.reset();
		VariableRes::GetInstance()->Reset();
		VariableRes::s_DeviceCapability = SavedCapability;
		GameState::g_CLIP_DISTANCE = 3000.0f;
		GameState::g_FOG_USE_ENABLE = true;
		GameDataFixture::TearDown();
	}
	//! Runs one global-loading step alone.
	void runStep(int step)
	{
		// Writing the step number jumps straight to that step, so it finds only what the fixture
		// or the test has prepared. The callers check the number afterwards, as a step also moves
		// it on.
		State->m_nProcStep = step;
		State->Update_Global_Loading();
	}

	std::unique_ptr<GameState> State;
	int SavedCapability = 0;
};

} // namespace

TEST_F(GlobalLoading, VoiceTableKeepsTheRowsWhoseFileOpensKeyedByRow)
{
	write(EngineDir + "data/voice/v0.wav", "RIFF");
	write("zipsrc/voice/zipped.wav", "RIFF");
	// Zipping from inside zipsrc makes the entry name start at "voice/", the form that row 4 asks
	// for.
	ASSERT_EQ(0, std::system(("cd zipsrc && zip -q -r ../" + EngineDir + "voices.zip voice").c_str()));
	// The expected keys fit a path that loses its first two characters: "./data/voice/v0.wav" and
	// "//data/voice/v0.wav" both become "data/voice/v0.wav". Row 2 is too short for that and row 3
	// has nothing left after it, so neither gives an entry.
	table("data/odsbinary/TEXT_VALUE.she",
		"id:int\tvoice:text\n"
		"0\t./data/voice/v0.wav\n"
		"1\t./data/voice/missing.wav\n"
		"2\tx\n"
		"3\t./\n"
		"4\t./voice/zipped.wav\n"
		"5\t//data/voice/v0.wav\n",
		true);
	io::CFileSystem fileSystem;
	ASSERT_TRUE(fileSystem.addZipFileArchive("voices.zip", true, false));

	// The old entries tell replacing from clearing: row 0 opens and overwrites "old", while rows 1
	// and 2 name nothing that opens and leave their entries alone. Row 3 had no entry and gets
	// none.
	std::map<u32, std::string> voices = {{0, "old"}, {1, "kept"}, {2, "kept too"}};
	EXPECT_TRUE(GameState::BuildVoiceTable(&fileSystem, "data/odsbinary/TEXT_VALUE.she", voices));
	const std::map<u32, std::string> expected = {{0, "data/voice/v0.wav"}, {1, "kept"}, {2, "kept too"},
		{4, "voice/zipped.wav"}, {5, "data/voice/v0.wav"}};
	EXPECT_EQ(expected, voices);
}

TEST_F(GlobalLoading, MissingTablesAreLoggedAndLeaveTheTablesAsTheyWere)
{
	io::CFileSystem fileSystem;
	std::map<u32, std::string> voices = {{7, "seven"}};
	EXPECT_FALSE(GameState::BuildVoiceTable(&fileSystem, "data/odsbinary/TEXT_VALUE.she", voices));
	EXPECT_TRUE(Log.contains("Voice table not loaded", ELL_ERROR));
	EXPECT_EQ((std::map<u32, std::string>{{7, "seven"}}), voices);

	// Step 17 with neither table nor version file: the step still moves on.
	ASSERT_NE(nullptr, State->m_pApp);
	// A known text is put in first, so that a missing version file can be seen to leave the field
	// untouched.
	std::strcpy(State->m_pApp->m_szVersionText, "1.0");
	runStep(17);
	EXPECT_EQ(18, State->m_nProcStep);
	EXPECT_STREQ("1.0", State->m_pApp->m_szVersionText);
	VariableRes::s_DeviceCapability = 0;
	EXPECT_EQ(nullptr, VariableRes::GetInstance()->GetTextureByDeviceCapability("anything.png"));
}

TEST_F(GlobalLoading, DeviceResourcesLaterKeyWinsInAnyCaseAndLongFieldsAreRefused)
{
	// The two lengths sit on either side of the limit: 63 characters are still taken, 64 are not,
	// and the lookup for that row's texture gives null.
	const std::string field63(63, 'm');
	const std::string field64(64, 'n');
	// The level0 column answers at capability 0 and level1 at capability 1. "Stone.PNG" and
	// "stone.png" are one key, so the second row replaces the first at both levels.
	table("data/odsbinary/VARIABLE_RES_IPAD.she",
		"level1:text\tlevel0:text\ttexture:text\n"
		"first_m.png\tfirst_s.png\tStone.PNG\n"
		"second_m.png\tsecond_s.png\tstone.png\n"
		"" + field63 + "\tok_s.png\tedge.png\n"
		"" + field64 + "\tlong_s.png\tlong.png\n",
		true);
	// The leading spaces and the empty line are there to be skipped: the version starts at the
	// first word, wherever that stands.
	write("version.txt", "  \n v1.2.3-beta rest of line\n");
	runStep(17);
	EXPECT_EQ(18, State->m_nProcStep);
	VariableRes* res = VariableRes::GetInstance();
	VariableRes::s_DeviceCapability = 0;
	EXPECT_STREQ("second_s.png", res->GetTextureByDeviceCapability("STONE.png"));
	VariableRes::s_DeviceCapability = 1;
	EXPECT_STREQ("second_m.png", res->GetTextureByDeviceCapability("stone.png"));
	EXPECT_EQ(field63, res->GetTextureByDeviceCapability("edge.png"));
	EXPECT_EQ(nullptr, res->GetTextureByDeviceCapability("long.png"));
	// The first word, cut to the seven characters of the version field.
	EXPECT_STREQ("v1.2.3-", State->m_pApp->m_szVersionText);

	// A shorter version after a longer one must leave no tail: "r9" over "v1.2.3-" has to read
	// back as "r9" alone.
	write("version.txt", "r9\n");
	runStep(17);
	EXPECT_STREQ("r9", State->m_pApp->m_szVersionText);
}

TEST_F(GlobalLoading, CapabilityLevelsSetDetailDistanceAndFog)
{
	// Capabilities 0 to 2 have settings of their own. For 3 and -1 the expected values are the
	// ones written before the step, which shows that an unknown level changes nothing.
	const struct
	{
		int capability;
		float distance;
		bool fog;
	} cases[] = {{0, 2000.0f, true}, {1, 3000.0f, true}, {2, 4000.0f, true}, {3, 1234.0f, false},
		{-1, 1234.0f, false}};
	for (const auto& c : cases)
	{
		// Neither value is one that a known level sets, so a step that did nothing cannot pass for
		// one that did.
		GameState::g_CLIP_DISTANCE = 1234.0f;
		GameState::g_FOG_USE_ENABLE = false;
		VariableRes::s_DeviceCapability = c.capability;
		runStep(15);
		EXPECT_EQ(16, State->m_nProcStep);
		EXPECT_EQ(c.distance, GameState::g_CLIP_DISTANCE) << c.capability;
		EXPECT_EQ(c.fog, GameState::g_FOG_USE_ENABLE) << c.capability;
	}
}

TEST_F(GlobalLoading, AnEmptyLevelNameBecomesCity1AndASetOneStays)
{
	runStep(21);
	EXPECT_EQ("city1", State->m_strLevelName);
	EXPECT_EQ(22, State->m_nProcStep);
	State->m_strLevelName = "desert";
	runStep(21);
	EXPECT_EQ("desert", State->m_strLevelName);
}

TEST_F(GlobalLoading, HandOverComesAfterStep23AtOnceOrAfterSixtySixFramesAtCapabilityZero)
{
	// From step 23 on: calls to the hand-over are 2 (steps 23, 90), or 68 at capability 0
	// (23, 24 to 89, 90): the 25th and the 91st call of the whole state.
	const struct
	{
		int capability;
		int calls;
	} cases[] = {{1, 2}, {2, 2}, {0, 68}};
	for (const auto& c : cases)
	{
		VariableRes::s_DeviceCapability = c.capability;
		// The case before ended with the splash request and step 0, so both fields are set again
		// before the calls are counted.
		State->m_chNextProcMode = -1;
		State->m_nProcStep = 23;
		// This loop makes every call but the last, each of which must leave the request at -1. At
		// capability 0 that is 67 calls, and the 68th hands over.
		for (int call = 1; call < c.calls; ++call)
		{
			State->Update_Global_Loading();
			EXPECT_EQ(-1, State->m_chNextProcMode) << "capability " << c.capability << " call " << call;
		}
		State->Update_Global_Loading();
		EXPECT_EQ(PROC_SPLASH, State->m_chNextProcMode) << c.capability;
		EXPECT_EQ(0, State->m_nProcStep);
	}
}

TEST_F(GlobalLoading, WithoutAnOptionsFileTheLanguageComesFromThePlatform)
{
	ScriptedPlatform platform;
	platform.Language = "ko";
	platform::setPlatform(&platform);
	GameOption::setLanguage(0);
	pelune::test::LogCapture log;
	runStep(12);
	const std::string out = log.text();
	// The scripted platform is a local object, so it is taken out before the first ASSERT, which
	// could leave the test early and keep a pointer to it in place.
	platform::setPlatform(nullptr);
	EXPECT_EQ(13, State->m_nProcStep);
	const std::string pending = "   [qdr] language pending...\n";
	ASSERT_NE(std::string::npos, out.find(pending)) << out;
	// Searching again from just past the first hit shows that the line was logged only once.
	EXPECT_EQ(std::string::npos, out.find(pending, out.find(pending) + 1));
	EXPECT_NE(std::string::npos, out.find("Lang ID set to: 6.")) << out;

	// With the file the options' language is taken and the platform is not asked.
	write("data/KV_Option.sav", std::string(40, '\0'));
	// The first run logged a language line; without this the search below would find that one.
	log.clear();
	runStep(12);
	EXPECT_EQ(std::string::npos, log.text().find("language"));
}

namespace
{

//! A started application (null driver) in a fresh folder whose asset folder is the game's.
class GlobalLoadingRun : public apptest::BuiltAssetsApp
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(makeFolder("global_loading_run"));
		SavedCapability = VariableRes::s_DeviceCapability;
		// The tests call start() after SetUp, so the driver type has to be chosen by now.
		Application::s_DriverType = EDDT_NULL;
		// As the game starts: the movies open through the application's file hooks.
		register_flash_hooks();
	}
	void TearDown() override
	{
		// The test stops the application itself at the end of each case; this call covers a case
		// that an ASSERT cut short. It comes before the driver type is put back and the folder
		// removed.
		stop();
		Application::s_DriverType = EDDT_OGLES2;
		VariableRes::s_DeviceCapability = SavedCapability;
		GameState::g_CLIP_DISTANCE = 3000.0f;
		removeFolder();
	}
	int SavedCapability = 0;
};

} // namespace

TEST_F(GlobalLoadingRun, OneStepPerCallUntilTheSplashRequestOnThe25thOr91stCall)
{
	// Steps 0 to 23 take 24 calls and step 90 one more, which makes 25. At capability 0 the 66
	// steps from 24 to 89 come in between, which makes 91.
	const struct
	{
		int capability;
		int handOverCall;
	} cases[] = {{1, 25}, {0, 91}};
	for (const auto& c : cases)
	{
		// The capability is set before the application starts, as the steps read it on their way.
		// Each case gets a freshly started application, so nothing loaded in the first can satisfy
		// the checks of the second.
		VariableRes::s_DeviceCapability = c.capability;
		start();
		GameState* state = GameState::GetInstance();
		for (int call = 1; call < c.handOverCall; ++call)
		{
			state->Update_Global_Loading();
			ASSERT_NE(PROC_SPLASH, state->m_chNextProcMode) << "call " << call;
		}
		// Step 90 is now due but has not run, so the checks that follow see the finished loading
		// before the hand-over.
		EXPECT_EQ(90, state->m_nProcStep);
		// What the steps left behind.
		MenuMgr* menus = App->getMenuMgr();
		ASSERT_NE(nullptr, menus);
		for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
		{
#ifndef KV_DEVELOPER_BUILD
			// Outside a developer build the cheat slot is left out of the check; in a developer
			// build it must be filled like the others.
			if (slot == MenuMgr::SlotCheat)
				continue;
#endif
			EXPECT_NE(nullptr, menus->getSlot(slot)) << "slot " << slot;
		}
		EXPECT_EQ(1, menus->getSlotState(MenuMgr::SlotMainMenu).visible);
		EXPECT_TRUE(state->m_bMenuRender);
		EXPECT_TRUE(App->getDriver()->getOption(0x100));
		EXPECT_TRUE(App->getSceneMgr()->isCullingEnabled());
		EXPECT_NE(nullptr, state->m_pWorldMapMgr);
		EXPECT_NE(nullptr, state->m_pPhysicsWorld);
		EXPECT_NE(nullptr, state->m_pBattleMgr);
		EXPECT_EQ("city1", state->m_strLevelName);
		EXPECT_EQ(c.capability == 0 ? 2000.0f : 3000.0f, GameState::g_CLIP_DISTANCE);
		EXPECT_EQ(5.0f, state->m_fRaceSpeed);

		state->Update_Global_Loading();
		EXPECT_EQ(PROC_SPLASH, state->m_chNextProcMode) << "capability " << c.capability;
		EXPECT_EQ(0, state->m_nProcStep);
		// The splash state starts from step 0 on the next frame and enables touch there.
		state->Update();
		EXPECT_EQ(PROC_SPLASH, state->m_chProcMode);
		EXPECT_EQ(1, state->m_nProcStep);
		stop();
	}
}
