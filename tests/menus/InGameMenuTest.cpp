// The pause menu over a movie written by swfwrite whose functions append each call to the
// root's "calls" member, with links and a menu manager host that log, in one list, what the
// menu asks of the game and the screens it opens. An entry logged with "+" happened while the
// menu was already hidden.

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Each recorder stands for one movie function and is given its argument count, which must match
// what the menu passes: 16 texts to setStr, 11 values to setCharList. A call is then recorded as
// text such as "init(0);".
std::string inGameWriteMovie()
{
	std::string actions;
	actions += menuTestRecorder("setStr", 16) + menuTestRecorder("init", 1) + menuTestRecorder("setCharList", 11) +
		menuTestRecorder("visibleInGameMenu", 1);
	return menuTestCompileMovie("in_game_menu", menuTestRecorderMovieText(actions));
}

// Declared ahead because the log keeps a pointer to the fixture, while the fixture holds the log
// by value.
class InGameMenuTest;

//! Logs the game's and the screens' side of the menu.
class InGameMenuLog : public MenuMgr::Host, public IScreenHost
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { mark("ev" + std::to_string(event.code)); }

	// The calls that push straight into the log never carry a "+", whatever state the menu is in.
	// A plain "bar0" or "3d1" in an expected list therefore says nothing about hiding.
	void set3DRenderEnable(bool enable) override { log.push_back(enable ? "3d1" : "3d0"); }
	void showStatusBar(bool show) override { log.push_back(show ? "bar1" : "bar0"); }
	void setBattleScreenVisible(bool visible) override { log.push_back(visible ? "battle1" : "battle0"); }
	void setPopup(UI_InGameMenu::PopupAnswer a, const char* message, const char* yes, const char* no) override
	{
		// The callback is kept so that a test can answer the question itself, at a moment of its
		// choosing.
		answer = a;
		log.push_back(std::string("popup:") + message + "|" + yes + "|" + no);
	}
	void openInven(int mode) override { mark("inven" + std::to_string(mode)); }
	void openShard() override { mark("shard"); }
	void openItemUse() override { mark("itemuse"); }
	void openQuestLog() override { mark("quest"); }
	void selectQuestButton() override { mark("select"); }
	void openSaveSlots() override { mark("save"); }
	void openPartyOrder() override { mark("party"); }
	void openOptions() override { mark("options"); }
	void openHelp() override { mark("help"); }
	// The plus in "resume+end" is part of the entry's own text and not the mark for a hidden menu.
	void resumeBattle(bool endScreen) override { log.push_back(endScreen ? "resume+end" : "resume"); }
	void resumeRaceHud() override { log.push_back("raceHud"); }
	void endRace() override { log.push_back("endRace"); }
	void clearDialogPopup() override { log.push_back("dialogPopup"); }

	void mark(const std::string& what);

	InGameMenuTest* fixture = nullptr;
	std::vector<std::string> log;
	UI_InGameMenu::PopupAnswer answer = nullptr;
};

class InGameMenuTest : public ::testing::Test
{
protected:
	// The movie is compiled once for the suite, and each test loads it into a screen of its own.
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = inGameWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		// An empty path means the movie was not written, and nothing below could work without it.
		ASSERT_FALSE(s_movie.empty());
		// Set before any host callback can arrive, because mark asks the fixture whether the menu
		// is hidden.
		m_log.fixture = this;
		m_manager.setHost(&m_log);
		m_manager.init();
		MenuMgr::setScreenHost(&m_log);
		isMenuExitConfirmYes = 0;
		m_screen.Create(s_movie.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		isMenuExitConfirmYes = 0;
	}

public:
	// Reads the record without clearing it, so it can be called from inside a host callback while
	// the test still waits to take the same calls. With no movie it returns a text that no
	// expected record equals.
	std::string peekCalls() const
	{
		swfrt::character* root = m_screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		return calls.to_string();
	}

	//! The menu was told to hide and its slot counts down to its hiding.
	bool menuHidden() const
	{
		// Both signs are needed: the movie was told to hide, and the manager's slot is counting,
		// which starts from 0. The text search would also find an older hide, so tests call reset
		// before the command they look at.
		return peekCalls().find("visibleInGameMenu(false);") != std::string::npos &&
			m_manager.getSlotState(MenuMgr::SlotInGameMenu).hideCounter <= 7;
	}

protected:
	// Returns the record and empties it, so each comparison covers only the calls made since the
	// last take.
	std::string takeCalls()
	{
		const std::string text = peekCalls();
		m_screen.SetMember("_root", "calls", "");
		return text;
	}

	void reset()
	{
		takeCalls();
		m_log.log.clear();
	}

	typedef std::vector<std::string> Log;

	static std::string s_movie;
	static bool s_startedFlash;
	InGameMenuLog m_log;
	MenuMgr m_manager;
	UI_InGameMenu m_screen;
};

// Defined after the fixture because it calls into it. Without a fixture the entry is logged
// unmarked.
void InGameMenuLog::mark(const std::string& what)
{
	log.push_back(what + (fixture && fixture->menuHidden() ? "+" : ""));
}

std::string InGameMenuTest::s_movie;
bool InGameMenuTest::s_startedFlash = false;

TEST_F(InGameMenuTest, InitFromEachPlaceShowsTheMenuAndAsksForThePartyList)
{
	// Loading and updating the movie in SetUp must not count as showing the menu.
	EXPECT_FALSE(m_screen.m_menuShown);
	EXPECT_FALSE(m_screen.m_menuOpen);
	const CTextManager* texts = CTextManager::GetInstance();
	// Builds the expected call from the menu's own table: 16 texts joined by commas, with none
	// before the first.
	std::string strs = "setStr(";
	for (int i = 0; i < 16; ++i)
		strs += std::string(i ? "," : "") + texts->GetStr(UI_InGameMenu::kTextIds[i]);
	strs += ");";

	m_screen.initFromField();
	// The number given to init tells the movie where the menu was opened from: 0 for the field, 1
	// for battle, 2 for a race.
	EXPECT_EQ(strs + "init(0);", takeCalls());
	EXPECT_EQ((Log{"3d0", "ev16", "bar1"}), m_log.log);
	EXPECT_TRUE(m_screen.m_menuShown);
	EXPECT_TRUE(m_screen.m_menuOpen);
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotInGameMenu).visible);

	reset();
	m_screen.initFromBattle();
	EXPECT_EQ(strs + "init(1);", takeCalls());
	EXPECT_EQ((Log{"battle0", "3d0", "ev16", "bar1"}), m_log.log) << "the battle screen is hidden first";

	reset();
	m_screen.initFromRace();
	EXPECT_EQ(strs + "init(2);", takeCalls());
	EXPECT_EQ(UI_InGameMenu::ModeRace, m_screen.getMenuMode());

	reset();
	m_screen.setCharList(true, 1, 3, 50, 80, 10, 20, 7, "Aria", "", true);
	// Null strings reach the movie as empty text, hence the three commas in a row before the last
	// false.
	m_screen.setCharList(false, 2, 0, 0, 0, 0, 0, 0, nullptr, nullptr, false);
	EXPECT_EQ("setCharList(true,1,3,50,80,10,20,7,Aria,,true);setCharList(false,2,0,0,0,0,0,0,,,false);", takeCalls());
}

TEST_F(InGameMenuTest, InitCreatedModeReopensWhereTheMenuCameFromAndNothingForAnUnknownMode)
{
	m_screen.initFromBattle();
	// Command 18 hides the menu for the options screen but leaves the mode alone, which is what
	// initCreatedMode needs to open it as battle again.
	m_screen.OnFSCommand("18", "");
	reset();
	m_screen.initCreatedMode();
	EXPECT_EQ((Log{"battle0", "3d0", "ev16", "bar1"}), m_log.log);
	EXPECT_NE(std::string::npos, takeCalls().find("init(1);"));

	reset();
	// Mode 5 matches no place the menu can be opened from, so there must be neither a host call
	// nor a movie call.
	m_screen.m_nMenuMode = 5;
	m_screen.initCreatedMode();
	EXPECT_TRUE(m_log.log.empty());
	EXPECT_EQ("", takeCalls());
}

TEST_F(InGameMenuTest, BackToTheGameResumesWhatTheMenuWasOpenedFrom)
{
	struct Row
	{
		int mode;
		Log log;
	};
	// The status bar goes first and the 3D view comes back last in every row. Only the middle
	// depends on the mode, and the unknown mode 7 has no middle at all.
	const Row rows[] = {
		{UI_InGameMenu::ModeField, {"bar0", "ev28+", "3d1"}},
		{UI_InGameMenu::ModeBattle, {"bar0", "battle1", "resume", "3d1"}},
		{UI_InGameMenu::ModeRace, {"bar0", "raceHud", "3d1"}},
		{7, {"bar0", "3d1"}},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.mode);
		m_screen.init(0);
		// The mode is written directly after a normal init, which lets the unknown 7 be tried on a
		// menu that is really up.
		m_screen.m_nMenuMode = row.mode;
		reset();
		m_screen.OnFSCommand("3", "");
		EXPECT_EQ(row.log, m_log.log);
		EXPECT_EQ("visibleInGameMenu(false);", takeCalls());
		EXPECT_FALSE(m_screen.m_menuShown);
		EXPECT_FALSE(m_screen.m_menuOpen);
		// A counter of 0 shows the slot has just been told to hide and has not yet been updated.
		EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotInGameMenu).hideCounter);
	}
}

TEST_F(InGameMenuTest, EveryEntryHidesTheMenuBeforeItsScreenOpens)
{
	struct Row
	{
		const char* command;
		Log log;
		int slot; // enabled for the screen, -1 none
	};
	// Most commands open one screen; 13 and 16 also send an event after it, and 16 then selects
	// the quest button. The "+" on those entries proves the hide came before them.
	const Row rows[] = {
		{"10", {"bar0", "inven0+"}, -1},
		{"11", {"bar0", "shard+"}, MenuMgr::SlotShard},
		{"12", {"bar0", "itemuse+"}, MenuMgr::SlotVender},
		{"13", {"bar0", "party+", "ev10+"}, -1},
		{"14", {"bar0", "inven1+"}, -1},
		{"15", {"bar0", "ev13+"}, MenuMgr::SlotMiniMap},
		{"16", {"bar0", "quest+", "ev14+", "select+"}, -1},
		{"18", {"bar0", "options+"}, -1},
		{"19", {"bar0", "save+"}, MenuMgr::SlotSaveLoad},
		{"21", {"bar0", "help+"}, -1},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.command);
		m_screen.initFromField();
		reset();
		m_screen.OnFSCommand(row.command, "");
		EXPECT_EQ(row.log, m_log.log);
		EXPECT_EQ("visibleInGameMenu(false);", takeCalls());
		// Unlike going back to the game, opening a sub-screen clears m_menuShown's menu from view
		// but keeps m_menuOpen set.
		EXPECT_TRUE(m_screen.m_menuOpen) << "a sub-screen keeps the pause";
		if (row.slot >= 0)
		{
			EXPECT_EQ(1, m_manager.getSlotState(row.slot).visible);
		}
	}
}

TEST_F(InGameMenuTest, TheStatusBarCommandsAndUnknownOnesLeaveTheMenuUp)
{
	struct Row
	{
		const char* command;
		const char* args;
		Log log;
	};
	const Row rows[] = {
		{"17", "", {"bar0"}},
		{"24", "", {"bar1"}},
		{"23", "", {}},
		{"0", "", {}},
		{"99", "", {}},
		{"menu", "", {}},
		{nullptr, nullptr, {}},
		{"25", "abc", {}},
		{"25", "10|", {}},
		{"25", nullptr, {}},
		{"25", "nan|4|1", {}},
		{"20000", "../escape.wav", {}},
	};
	// Opened once for all rows, so a command that wrongly hid the menu would also upset the rows
	// after it.
	m_screen.initFromField();
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.command ? row.command : "(null)");
		reset();
		// Null commands, null arguments and malformed numbers go through the same entry point as
		// the valid commands, and must reach neither the host nor the movie.
		m_screen.OnFSCommand(row.command, row.args);
		EXPECT_EQ(row.log, m_log.log);
		EXPECT_EQ("", takeCalls());
		EXPECT_TRUE(m_screen.m_menuShown);
		EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotInGameMenu).visible);
	}
}

TEST_F(InGameMenuTest, TheLeaveQuestionAnsweredNoKeepsTheMenuAndYesLeavesTheGame)
{
	const CTextManager* texts = CTextManager::GetInstance();
	const std::string popup =
		std::string("popup:") + texts->GetStr(2204) + "|" + texts->GetStr(377) + "|" + texts->GetStr(378);
	struct Row
	{
		int mode;
		Log afterYes;
	};
	// All modes hide the menu, send event 8 and bring 3D back. Then the field clears the dialog
	// popup, battle resumes with its end screen, and the race does nothing more.
	const Row rows[] = {
		{UI_InGameMenu::ModeField, {"bar0", "ev8+", "3d1", "dialogPopup"}},
		{UI_InGameMenu::ModeBattle, {"bar0", "ev8+", "3d1", "resume+end"}},
		{UI_InGameMenu::ModeRace, {"bar0", "ev8+", "3d1"}},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.mode);
		m_screen.init(row.mode);
		m_screen.m_nMenuMode = row.mode;
		reset();
		m_screen.OnFSCommand("20", "");
		EXPECT_EQ(Log{popup}, m_log.log);
		EXPECT_EQ(1, isMenuExitConfirmYes);
		// Asserted rather than expected, because the stored pointer is called next and would be
		// null if no question had been asked.
		ASSERT_EQ(&UI_InGameMenu::selectedPopupProcess, m_log.answer);

		reset();
		m_log.answer(false);
		EXPECT_EQ(0, isMenuExitConfirmYes);
		EXPECT_TRUE(m_log.log.empty());
		EXPECT_EQ("", takeCalls());
		EXPECT_TRUE(m_screen.m_menuShown);

		m_screen.OnFSCommand("20", "");
		// This clears the logs but not the stored answer, so the question's own popup entry stays
		// out of the list compared after Yes.
		reset();
		m_log.answer(true);
		EXPECT_EQ(0, isMenuExitConfirmYes);
		EXPECT_EQ(row.afterYes, m_log.log);
		EXPECT_EQ("visibleInGameMenu(false);", takeCalls());
		EXPECT_FALSE(m_screen.m_menuShown);
		EXPECT_FALSE(m_screen.m_menuOpen);
		if (row.mode == UI_InGameMenu::ModeField)
		{
			// Leaving from the field also starts the dialog slot's countdown.
			EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotDialog).hideCounter);
		}
	}
}

TEST_F(InGameMenuTest, TheQuitRaceQuestionEndsTheRaceOnlyOnYes)
{
	const CTextManager* texts = CTextManager::GetInstance();
	m_screen.initFromRace();
	reset();
	m_screen.OnFSCommand("22", "");
	EXPECT_EQ(Log{std::string("popup:") + texts->GetStr(2205) + "|" + texts->GetStr(377) + "|" + texts->GetStr(378)},
		m_log.log);
	// This question has its own callback, and its Yes ends the race without the event 8 that
	// leaving the game sends.
	ASSERT_EQ(&UI_InGameMenu::quitRacePopup, m_log.answer);
	reset();
	m_log.answer(false);
	EXPECT_TRUE(m_log.log.empty());
	EXPECT_TRUE(m_screen.m_menuOpen);

	m_screen.OnFSCommand("22", "");
	reset();
	m_log.answer(true);
	EXPECT_EQ((Log{"bar0", "3d1", "endRace"}), m_log.log);
	EXPECT_FALSE(m_screen.m_menuShown);
	EXPECT_FALSE(m_screen.m_menuOpen);
}

} // namespace
