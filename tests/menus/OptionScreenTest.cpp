// The options screen over a movie written by swfwrite whose functions (on the root and on the
// language clip) append each call to the root's "calls" member, with a menu manager whose host
// records the menu events and the options at the moment each one arrives.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Option.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Checks the traffic between the options screen and its movie in both directions, without the
// game's art. A small generated movie records the calls it receives, and the tests feed commands
// straight into OnFSCommand as the movie would. The host copies the volumes when an event arrives,
// which shows whether the event or the store came first, and the links count returns to the
// in-game menu. The movie is built once for the suite; options, manager and screen are set up
// again for each test.
std::string optionScreenWriteMovie()
{
	std::string text = "movie fws version 8 size 0,20480,0,12000 rate 24 frames 1\n";
	text += "sprite id 200 frames 1\ndoaction\n" + menuTestRecorder("setLanguageText", 9) +
		"Stop\nendactions\nshow\nendsprite\n";
	// Two wrapper sprites give the language clip the path _root.option_all.option.language_select,
	// so setLanguageText is recorded on a nested clip while setStr and init are recorded on the
	// root.
	text += "sprite id 201 frames 1\nplace2 depth 1 id 200 name \"language_select\"\nshow\nendsprite\n";
	text += "sprite id 202 frames 1\nplace2 depth 1 id 201 name \"option\"\nshow\nendsprite\n";
	text += "place2 depth 1 id 202 name \"option_all\"\n";
	text += "doaction\n" + menuTestRecorder("setStr", 9) + menuTestRecorder("init", 7);
	// The log starts as an empty string, so the first recorded call has something to be appended
	// to.
	text += "Push \"calls\" \"\"\nSetVariable\nStop\nendactions\nshow\nend\n";
	return menuTestCompileMovie("option_screen", text);
}

//! The nine options, for comparing before and after.
std::vector<int> optionScreenValues()
{
	// The order is a contract: TearDown restores by these positions and the command table's index
	// field points into them. Moving an entry means changing both.
	return {GameOption::getMusicVolume(), GameOption::getFXVolume(), GameOption::getVoiceEnable(),
		GameOption::getFullPartyControl(), GameOption::getGameTipEnable(), GameOption::getBattleSpeed(),
		GameOption::getJoystickSens(), GameOption::getLanguage(), GameOption::getCustomizeJoystic()};
}

struct OptionScreenEvent
{
	int code;
	int music;
	int effects;
};

class OptionScreenHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override
	{
		// The volumes are read at the moment of the event; reading them after the command would
		// show only the stored result.
		events.push_back({event.code, GameOption::getMusicVolume(), GameOption::getFXVolume()});
	}
	std::vector<OptionScreenEvent> events;
};

class OptionScreenLinks : public IScreenHost
{
public:
	void reopenInGameMenu() override { ++reopened; }
	int reopened = 0;
};

class OptionScreenTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = optionScreenWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		// Taken before the setters below, so TearDown restores what was there before the test.
		m_saved = optionScreenValues();
		GameOption::setMusicVolume(4);
		GameOption::setFXVolume(6);
		GameOption::setVoiceEnable(1);
		GameOption::setFullPartyControl(0);
		GameOption::setLanguage(0);
		GameOption::setCustomizeJoystic(1);
		m_manager.setHost(&m_host);
		m_manager.init();
		// The screen host is static and points at a fixture member, so TearDown sets it back to
		// null before that member is destroyed.
		MenuMgr::setScreenHost(&m_links);
		m_screen.Create(s_movie.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		GameOption::setMusicVolume(m_saved[0]);
		GameOption::setFXVolume(m_saved[1]);
		GameOption::setVoiceEnable(m_saved[2]);
		GameOption::setFullPartyControl(m_saved[3]);
		GameOption::setGameTipEnable(m_saved[4]);
		GameOption::setBattleSpeed(m_saved[5]);
		GameOption::setJoystickSens(m_saved[6]);
		GameOption::setLanguage(m_saved[7]);
		GameOption::setCustomizeJoystic(m_saved[8]);
	}

	// Returns the calls recorded since the last take and empties the log, so each check sees only
	// its own step. Without a movie it returns a marker text that matches no expected call list.
	std::string takeCalls()
	{
		swfrt::character* root = m_screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		const std::string text = calls.to_string();
		m_screen.SetMember("_root", "calls", "");
		return text;
	}

	std::vector<int> eventCodes() const
	{
		std::vector<int> codes;
		for (const OptionScreenEvent& e : m_host.events)
			codes.push_back(e.code);
		return codes;
	}

	static std::string s_movie;
	static bool s_startedFlash;
	std::vector<int> m_saved;
	OptionScreenHost m_host;
	OptionScreenLinks m_links;
	MenuMgr m_manager;
	UI_Option m_screen;
};

std::string OptionScreenTest::s_movie;
bool OptionScreenTest::s_startedFlash = false;

TEST_F(OptionScreenTest, InitSendsTheTextsTheLanguageNamesAndSevenOptionsInOrder)
{
	EXPECT_FALSE(m_screen.isOpen());
	m_screen.init(UI_Option::ModeInGame);
	const CTextManager* texts = CTextManager::GetInstance();
	std::string strs = "setStr(";
	for (int i = 0; i < 9; ++i)
		strs += std::string(i ? "," : "") + texts->GetStr(UI_Option::kTextIds[i]);
	// The names come from the text manager through the same id table as the screen's, so the check
	// holds for whatever language the texts are loaded in.
	std::string names = "setLanguageText(";
	for (int i = 0; i < 9; ++i)
		names += std::string(i ? "," : "") + texts->GetStr(UI_Option::kLanguageTextIds[i]);
	// Music, effects, voice, party control, language, mode, joystick side.
	EXPECT_EQ(strs + ");" + names + ");init(4,6,1,0,0,1,1);", takeCalls());
	EXPECT_TRUE(m_screen.isOpen());
	EXPECT_EQ(UI_Option::ModeInGame, m_screen.getMode());
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotOption).visible);
	EXPECT_TRUE(m_host.events.empty());
}

TEST_F(OptionScreenTest, LeavingUnchangedKeepsEveryOptionAndStillReturnsAndSendsTheSaveOnce)
{
	m_screen.init(UI_Option::ModeInGame);
	const std::vector<int> before = optionScreenValues();
	// Command 1 leaves the screen. With the language untouched it still sends event 22 and reopens
	// the in-game menu once.
	m_screen.OnFSCommand("1", "");
	EXPECT_EQ(before, optionScreenValues());
	EXPECT_EQ(std::vector<int>{22}, eventCodes());
	EXPECT_EQ(1, m_links.reopened);
	EXPECT_FALSE(m_screen.isOpen());
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotOption).hideCounter) << "slot 16 counts down to its hiding";
}

TEST_F(OptionScreenTest, OnlyTheLastLanguagePickIsAppliedAndOnlyOnLeaving)
{
	m_screen.init(UI_Option::ModeInGame);
	// Command 9 only records a choice: 3 is replaced by 1, then 42 and -1 are refused and leave 1
	// pending. Command 1 then stores 1.
	m_screen.OnFSCommand("9", "3");
	m_screen.OnFSCommand("9", "1");
	m_screen.OnFSCommand("9", "42");
	m_screen.OnFSCommand("9", "-1");
	EXPECT_EQ(1, m_screen.getPendingLanguage()) << "indices without a text table are refused";
	EXPECT_EQ(0, GameOption::getLanguage()) << "nothing is applied before leaving";
	m_screen.OnFSCommand("1", "");
	EXPECT_EQ(1, GameOption::getLanguage());
	EXPECT_EQ(std::vector<int>{22}, eventCodes());
	// TearDown restores the GameOption values but not the manager's localization, so it is set
	// back to language 0 here.
	m_manager.SetLocalization(0, false);
}

TEST_F(OptionScreenTest, EachCommandStoresItsOptionAndTheOthersChangeNothing)
{
	struct Row
	{
		const char* command;
		const char* value;
		int index; // into optionScreenValues, -1 none
		int expected;
	};
	// Commands 2, 3, 4, 5, 7, 8 and 10 each store one option. Command 9 is absent because it
	// stores nothing until the screen is left. In rows with index -1 the expected field is not
	// read.
	const Row rows[] = {
		{"2", "9", 0, 9},
		{"3", "2", 1, 2},
		{"4", "0", 2, 0},
		{"5", "1", 3, 1},
		{"7", "8", 5, 8},
		{"8", "4", 6, 4},
		{"10", "0", 8, 0},
		{"6", "1", -1, 0},
		{"0", "1", -1, 0},
		{"11", "1", -1, 0},
		{"-3", "1", -1, 0},
		{"sound", "1", -1, 0},
		{"20000", "../../secret.wav", -1, 0},
	};
	m_screen.init(UI_Option::ModeInGame);
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::string(row.command) + " " + row.value);
		// Read afresh for each row, so earlier rows' changes carry over and the whole list is
		// compared: a command that also touched a neighbouring option would fail its row.
		std::vector<int> expected = optionScreenValues();
		if (row.index >= 0)
			expected[row.index] = row.expected;
		m_screen.OnFSCommand(row.command, row.value);
		EXPECT_EQ(expected, optionScreenValues());
	}
	EXPECT_TRUE(m_screen.isOpen());
	EXPECT_EQ(0, m_links.reopened);
	// Both pointers may be null; the call just has to return.
	m_screen.OnFSCommand(nullptr, nullptr);
}

TEST_F(OptionScreenTest, VolumeEventsReachTheGameBeforeTheNewLevelIsStored)
{
	m_screen.init(UI_Option::ModeInGame);
	m_screen.OnFSCommand("2", "9");
	m_screen.OnFSCommand("3", "1");
	ASSERT_EQ(2u, m_host.events.size());
	EXPECT_EQ(10042, m_host.events[0].code);
	// The event still sees the old music level 4 although the command asked for 9; the new level
	// is there once the command returns.
	EXPECT_EQ(4, m_host.events[0].music);
	EXPECT_EQ(10043, m_host.events[1].code);
	EXPECT_EQ(6, m_host.events[1].effects);
	EXPECT_EQ(9, GameOption::getMusicVolume());
	EXPECT_EQ(1, GameOption::getFXVolume());
}

TEST_F(OptionScreenTest, LeavingToTheTitleOrToNoCallerAppliesTheLanguage)
{
	m_manager.LoadSwf(MenuMgr::SlotMainMenu);
	ASSERT_NE(nullptr, dynamic_cast<UI_MainMenu*>(m_manager.Get_MainMenu()));
	m_screen.init(UI_Option::ModeTitle);
	m_screen.OnFSCommand("1", "");
	EXPECT_EQ(std::vector<int>{22}, eventCodes());
	EXPECT_EQ(0, m_links.reopened) << "the in-game menu is not the caller";
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotMainMenu).visible) << "the title menu is open again";
	m_host.events.clear();

	// Mode 2 is neither the in-game menu nor the title. Leaving then applies language 4 and closes
	// the screen, but sends no event 22 and does not start the hide countdown.
	m_screen.init(2);
	m_screen.OnFSCommand("9", "4");
	m_screen.OnFSCommand("1", "");
	EXPECT_EQ(4, GameOption::getLanguage());
	EXPECT_FALSE(m_screen.isOpen());
	EXPECT_TRUE(m_host.events.empty());
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotOption).visible);
	EXPECT_NE(0, m_manager.getSlotState(MenuMgr::SlotOption).hideCounter) << "the screen stays enabled";
	m_manager.SetLocalization(0, false);
}

} // namespace
