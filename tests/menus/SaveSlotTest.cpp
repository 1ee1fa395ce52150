// The save slot screen over a movie written by swfwrite whose functions append each call to
// _root.calls, with a text table written by python3's struct module, a menu manager whose host
// records the menu events and fake links for the game's side.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_SaveLoad.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

//! Rows 0-9359 hold "t<row>"; the chapter format is longer than the label's buffer.
const char* const kSaveSlotTableScript = R"(import struct, sys
rows = 9360
texts = [b"t%d" % i for i in range(rows)]
texts[2375] = b"Chapter %s of the saga"
cells = [(b"T%d" % i, b"K%d" % i, texts[i]) for i in range(rows)]
data = struct.pack("<HHHH", 3, rows, 1, rows)
data += bytes([8, 8, 8, 0x48])
data += b"".join(bytes([len(c) for c in row]) for row in cells)
data += b"".join(b"".join(row) for row in cells)
data += bytes([4, 0x48]) + struct.pack("<%di" % rows, *range(rows))
open(sys.argv[1], "wb").write(data)
)";

// Each menu event is kept as a pair of its code and its first number, in order of arrival. Tests
// compare the whole list, so an event too many fails as surely as a missing one.
class SaveSlotHost : public MenuMgr::Host
{
public:
	int getWindowWidth() const override { return 1024; }
	int getWindowHeight() const override { return 600; }
	void onFxMenuEvent(const _FxMenuEvent& event) override { events.push_back({event.code, event.a}); }
	std::vector<std::pair<int, int>> events;
};

// Most calls from the screen go into one string, so a test checks their order as well as their
// presence: leaving a save point must give "fieldUI;pause(01);". Reading a slot header or a map
// name leaves no trace in it.
class SaveSlotLinks : public IScreenHost
{
public:
	void setPopup(UI_SaveLoad::PopupAnswer a, const char* message, const char* yes, const char* no) override
	{
		// The answer is stored and not called, so the test itself plays the player's yes or no
		// later. A new question replaces the one before.
		answer = a;
		log += std::string("popup(") + message + "," + yes + "," + no + ");";
	}
	void reopenInGameMenu() override { log += "inGameMenu;"; }
	void reopenMainMenu() override { log += "mainMenu;"; }
	void freeMainMenuPictures() override { log += "freeTga;"; }
	void clearInGameMenuFlags() override { log += "clearFlags;"; }
	void restoreFieldUI() override { log += "fieldUI;"; }
	void setPauseByButton(bool pause, bool allSounds) override
	{
		log += std::string("pause(") + (pause ? "1" : "0") + (allSounds ? "1" : "0") + ");";
	}
	void set3DRenderEnable(bool enable) override { log += std::string("3d(") + (enable ? "1" : "0") + ");"; }
	bool loadSlotHeader(int slot, UI_SaveLoad::SlotHeader& header) override
	{
		// Slots 1 and 3 hold games, 0 and 2 are empty. The figures are picked for their
		// formatting: 3723 seconds reads 1:02:03, 59 seconds reads 0:00:59, and chapter 10 has two
		// digits where the label has room for one character.
		if (slot != 1 && slot != 3)
			return false;
		header.map = slot == 1 ? "field_01" : "town_02";
		header.chapter = slot == 1 ? 3 : 10;
		header.playSeconds = slot == 1 ? 3723 : 59;
		header.level = slot == 1 ? 17 : 42;
		return true;
	}
	// The angle brackets show in an expected string that the place came through this function and
	// is not the raw identifier from the header.
	std::string mapDisplayName(const char* identifier) override { return std::string("<") + identifier + ">"; }

	UI_SaveLoad::PopupAnswer answer = nullptr;
	std::string log;
};

class SaveSlotTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char cwd[4096];
		ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
		m_savedDir = cwd;
		// The process id in the folder's name keeps test processes that run at the same time from
		// overwriting each other's fixtures.
		const std::string dir = std::string(KV_BINARY_DIR) + "/menus_fixtures/save_slot_" + std::to_string(::getpid());
		ASSERT_EQ(0, std::system(("mkdir -p " + dir).c_str()));
		std::ofstream(dir + "/texts.py") << kSaveSlotTableScript;
		ASSERT_EQ(0, std::system(("python3 " + dir + "/texts.py " + dir + "/TEXT_VALUE.she").c_str()));

		// The stage size is in twips, 20 to a pixel: 20480 by 12000 is the 1024 by 600 window that
		// the host reports.
		std::string movie = "movie fws version 8 size 0,20480,0,12000 rate 24 frames 1\ndoaction\n";
		movie += menuTestRecorder("init", 1) + menuTestRecorder("setStr", 6) + menuTestRecorder("setSaveLoadButton", 7) +
			menuTestRecorder("hideSaveLoad", 0) + menuTestRecorder("setAutoSave", 2);
		movie += "Push \"calls\" \"\"\nSetVariable\nStop\nendactions\nshow\nend\n";
		std::ofstream(dir + "/save_slot.txt") << movie;
		ASSERT_EQ(0, std::system((std::string(KV_BINARY_DIR) + "/swfwrite " + dir + "/save_slot.txt " + dir +
			"/save_slot.swf").c_str()));

		// The table is opened by its file name in the working folder.
		ASSERT_EQ(0, ::chdir(dir.c_str()));
		// The text manager is shared by the whole process, so rows of an earlier test are dropped
		// before this table goes in. The check of row 375 stops here if the table was not read,
		// before a label fails for a less clear reason.
		CTextManager::GetInstance()->Clear();
		CTextManager::GetInstance()->Set(CTextManager::GetLanguageTable(0));
		ASSERT_STREQ("t375", CTextManager::GetInstance()->GetStr(375));

		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		m_screen.Create((dir + "/save_slot.swf").c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
	}

	// Undoes SetUp in reverse order: the movie goes while its host and the player are still there,
	// and the working folder is put back last for the tests that follow in this process.
	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		menuTestFinishFlash(m_startedFlash);
		CTextManager::GetInstance()->Clear();
		ASSERT_EQ(0, ::chdir(m_savedDir.c_str()));
	}

	// Reads the recorded calls and empties the record, so the next take holds just what came after
	// this one. Call it once and drop the result to forget the calls made by opening a page.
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

	int hideCounter(int slot) const { return m_manager.getSlotState(slot).hideCounter; }

	std::string m_savedDir;
	bool m_startedFlash = false;
	SaveSlotHost m_host;
	SaveSlotLinks m_links;
	MenuMgr m_manager;
	UI_SaveLoad m_screen;
};

typedef std::vector<std::pair<int, int>> SaveSlotEvents;

TEST_F(SaveSlotTest, OpeningSendsTheTextsTheLayoutAndTheFillEvent)
{
	m_screen.initSave(UI_SaveLoad::ModeSavePoint);
	// Since a row of the table reads "t" and its number, this string fixes which rows are sent and
	// in which argument place, and that the texts reach the movie before init chooses the layout.
	EXPECT_EQ("setStr(t1025,t1210,t1211,t1040,t1039,t1059);setAutoSave(t3470,t3471);init(2);", takeCalls());
	EXPECT_EQ((SaveSlotEvents{{17, 0}}), m_host.events);
	EXPECT_TRUE(m_screen.isOpen());
	EXPECT_EQ(UI_SaveLoad::ModeSavePoint, m_screen.getMode());

	m_host.events.clear();
	m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
	EXPECT_EQ("setStr(t1025,t1210,t1211,t1040,t1039,t1059);setAutoSave(t3470,t3471);init(3);", takeCalls());
	EXPECT_EQ((SaveSlotEvents{{18, 0}}), m_host.events);
	EXPECT_EQ(UI_SaveLoad::ModeLoadInGame, m_screen.getMode());
}

TEST_F(SaveSlotTest, TheSlotFillerSendsEmptyAndUsedSlotsWithABoundedChapterLabel)
{
	m_screen.initLoad(UI_SaveLoad::ModeLoadTitle);
	takeCalls();
	m_screen.fillSlots();
	// used, slot, place, chapter label, play time, level, chapter; the label is cut to 14 bytes
	// and chapter 10 comes one character past '9'.
	EXPECT_EQ("setSaveLoadButton(false,0,,Chapter 0 of t,,0,0);"
			  "setSaveLoadButton(true,1,<field_01>,Chapter 3 of t,1:02:03,17,3);"
			  "setSaveLoadButton(false,2,,Chapter 0 of t,,0,0);"
			  "setSaveLoadButton(true,3,<town_02>,Chapter : of t,0:00:59,42,10);",
		takeCalls());
	// The screen keeps one label, overwritten for each slot, so after filling it holds slot 3's.
	// "Chapter : of the saga" is cut after 14 bytes, which leaves "Chapter : of t".
	EXPECT_STREQ("Chapter : of t", m_screen.getChapterLabel());
}

TEST_F(SaveSlotTest, ChapterLabelFormatting)
{
	struct Row
	{
		const char* format;
		int chapter;
		const char* expected;
	};
	// The chapter becomes a single character, '0' plus the number: 9 gives '9', 11 gives ';',
	// while -1 and 1000 give '?'. Just the first %s is filled in; later specifiers are copied as
	// text. With 1 + 10 + 3 = 14 bytes the last three-byte character still fits, with 1 + 11 + 3 =
	// 15 it is dropped whole.
	const Row rows[] = {
		{"Ch %s", 0, "Ch 0"},
		{"Ch %s", 9, "Ch 9"},
		{"Ch %s", 10, "Ch :"},
		{"Ch %s", 11, "Ch ;"},
		{"Ch %s", -1, "Ch ?"},
		{"Ch %s", 1000, "Ch ?"},
		{"%s%% %s %d %n", 2, "2% %s %d %n"},
		{"", 4, ""},
		{nullptr, 4, ""},
		{"Chapter %s of the long saga", 5, "Chapter 5 of t"},
		// Twelve ASCII bytes then a three-byte character that would end past byte 14.
		{"%sabcdefghijk\xea\xb0\x80", 1, "1abcdefghijk"},
		{"%sabcdefghij\xea\xb0\x80z", 1, "1abcdefghij\xea\xb0\x80"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.format ? row.format : "(null)");
		char label[UI_SaveLoad::kChapterLabelSize];
		// The buffer starts full of 'x', so a label left without its terminator, or an empty or
		// null format that writes nothing, cannot pass as a match.
		std::memset(label, 'x', sizeof(label));
		EXPECT_STREQ(row.expected, UI_SaveLoad::formatChapterLabel(row.format, row.chapter, label));
	}
}

TEST_F(SaveSlotTest, SavingHappensOnlyAtASavePointIntoSlotsZeroToThree)
{
	struct Row
	{
		int mode;
		const char* command;
		const char* slot;
		bool saves;
	};
	// Command 4 saves without asking, command 2 asks first. The rows with command 2 are all
	// refused ones, which is why the log must stay empty throughout. 99999999999 does not fit a
	// 32-bit int and must not wrap round to a valid slot.
	const Row rows[] = {
		{UI_SaveLoad::ModeSavePoint, "4", "2", true},
		// Slot 0 is the auto-save: the game writes it on entering a place, a save point never.
		{UI_SaveLoad::ModeSavePoint, "4", "0", false},
		{UI_SaveLoad::ModeSavePoint, "2", "0", false},
		{UI_SaveLoad::ModeSavePoint, "4", "3", true},
		{UI_SaveLoad::ModeSavePoint, "4", "4", false},
		{UI_SaveLoad::ModeSavePoint, "4", "-1", false},
		{UI_SaveLoad::ModeSavePoint, "4", "99999999999", false},
		{UI_SaveLoad::ModeLoadTitle, "4", "1", false},
		{UI_SaveLoad::ModeLoadInGame, "4", "1", false},
		{UI_SaveLoad::ModeLoadTitle, "2", "1", false},
		{UI_SaveLoad::ModeLoadInGame, "2", "1", false},
		{UI_SaveLoad::ModeSavePoint, "2", "7", false},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::to_string(row.mode) + " " + row.command + " " + row.slot);
		// The load modes are opened through initSave too: it is the mode that decides whether a
		// save may happen, not the function that opened the page.
		m_screen.initSave(row.mode);
		m_host.events.clear();
		m_links.log.clear();
		m_links.answer = nullptr;
		m_screen.OnFSCommand(row.command, row.slot);
		// A question that should not have been asked is answered with yes, so it would show up as
		// a save event too.
		if (m_links.answer)
			m_links.answer(true);
		const SaveSlotEvents expected =
			row.saves ? SaveSlotEvents{{19, std::atoi(row.slot)}} : SaveSlotEvents{};
		EXPECT_EQ(expected, m_host.events);
		EXPECT_EQ("", m_links.log) << "no question without a save behind it";
	}
}

TEST_F(SaveSlotTest, TheSaveQuestionSavesTheChosenSlotOnlyOnYes)
{
	m_screen.initSave(UI_SaveLoad::ModeSavePoint);
	m_host.events.clear();
	m_screen.OnFSCommand("2", "2");
	EXPECT_EQ("popup(t375,t377,t378);", m_links.log);
	EXPECT_EQ(2, m_screen.getChosenSlot());
	EXPECT_TRUE(m_host.events.empty()) << "nothing is written before the answer";
	ASSERT_NE(nullptr, m_links.answer);
	m_links.answer(false);
	EXPECT_TRUE(m_host.events.empty());

	// Slot 1 holds a save: the question says it is written over.
	m_links.log.clear();
	m_screen.OnFSCommand("2", "1");
	EXPECT_EQ("popup(t9351,t377,t378);", m_links.log);
	EXPECT_EQ(1, m_screen.getChosenSlot());
	ASSERT_NE(nullptr, m_links.answer);
	m_links.answer(false);
	EXPECT_TRUE(m_host.events.empty());

	m_screen.OnFSCommand("2", "3");
	m_links.answer(true);
	EXPECT_EQ((SaveSlotEvents{{19, 3}}), m_host.events);
	// The fake still holds the answer, so it can be given a second time. The screen has to ignore
	// it, or one question could write the slot twice.
	m_links.answer(true);
	EXPECT_EQ(1u, m_host.events.size()) << "an answer counts once";
}

TEST_F(SaveSlotTest, BackReturnsToTheOpenerOfEachMode)
{
	struct Row
	{
		int mode;
		const char* log;
		int titleCounter;
		int slotsCounter;
	};
	// The counters tell which menu slots were closed: 1000 is the untouched value and 0 a closed
	// slot. Going back to the title instead sets the main menu's counter to 100 and leaves the
	// save page's at 1000.
	const Row rows[] = {
		{UI_SaveLoad::ModeLoadInGame, "inGameMenu;", 1000, 0},
		{UI_SaveLoad::ModeLoadTitle, "mainMenu;", 100, 1000},
		{UI_SaveLoad::ModeSavePoint, "fieldUI;pause(01);", 1000, 0},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.mode);
		// A new manager for each row starts all counters afresh. The screen is not handed this
		// manager, yet the counters below are read from it, so the one set up last is the one the
		// screen acts on.
		MenuMgr manager;
		manager.setHost(&m_host);
		manager.init();
		m_screen.initLoad(row.mode);
		m_links.log.clear();
		m_screen.OnFSCommand("1", "");
		EXPECT_EQ(row.log, m_links.log);
		EXPECT_FALSE(m_screen.isOpen());
		EXPECT_EQ(row.titleCounter, manager.getSlotState(MenuMgr::SlotMainMenu).hideCounter);
		EXPECT_EQ(row.slotsCounter, manager.getSlotState(MenuMgr::SlotSaveLoad).hideCounter);
	}
	// The rows' managers are gone by now, so the fixture's own is set up again before TearDown
	// unloads the screen.
	m_manager.init();
}

TEST_F(SaveSlotTest, TheLoadAnswerClosesTheScreensOfTheModeAndLoadsTheSlot)
{
	struct Row
	{
		int mode;
		const char* log;
		std::vector<int> disabled;
	};
	const Row rows[] = {
		{UI_SaveLoad::ModeLoadInGame, "clearFlags;3d(1);", {10, 15}},
		{UI_SaveLoad::ModeLoadTitle, "freeTga;clearFlags;3d(1);", {10, 11, 15, 16}},
		{UI_SaveLoad::ModeSavePoint, "clearFlags;3d(1);", {10, 15}},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.mode);
		MenuMgr manager;
		manager.setHost(&m_host);
		manager.init();
		m_screen.initLoad(row.mode);
		takeCalls();
		m_host.events.clear();
		m_links.log.clear();
		// Slot 2 is empty in the fake links and the question still comes: this command does not
		// look at the slot's header.
		m_screen.OnFSCommand("3", "2");
		EXPECT_EQ("popup(t376,t377,t378);", m_links.log);
		m_links.log.clear();
		m_links.answer(false);
		EXPECT_TRUE(m_host.events.empty());
		EXPECT_TRUE(m_screen.isOpen());

		// The refusal used up the first question, so it has to be asked again before a yes can
		// count.
		m_screen.OnFSCommand("3", "2");
		m_links.log.clear();
		m_links.answer(true);
		EXPECT_EQ((SaveSlotEvents{{20, 2}}), m_host.events);
		EXPECT_EQ("hideSaveLoad();", takeCalls());
		EXPECT_EQ(row.log, m_links.log);
		EXPECT_FALSE(m_screen.isOpen());
		// All menu slots are checked, not just the listed ones, so closing one too many fails as
		// well.
		for (int slot = 0; slot < MenuMgr::SlotCount; ++slot)
		{
			const bool disabled =
				std::find(row.disabled.begin(), row.disabled.end(), slot) != row.disabled.end();
			EXPECT_EQ(disabled ? 0 : 1000, manager.getSlotState(slot).hideCounter) << "slot " << slot;
		}
	}
	m_manager.init();
}

TEST_F(SaveSlotTest, LoadQuestionsForSlotsOutsideTheFourAndOtherCommandsDoNothing)
{
	m_screen.initLoad(UI_SaveLoad::ModeLoadInGame);
	m_host.events.clear();
	takeCalls();
	const char* const commands[][2] = {{"3", "4"}, {"3", "-2"}, {"0", "1"}, {"5", "1"}, {"x", "1"}, {nullptr, nullptr},
		{"20000", "../x.wav"}, {"3", nullptr}};
	// The log is not cleared between the commands, so the single popup expected below proves that
	// the other seven asked nothing.
	for (const auto& command : commands)
		m_screen.OnFSCommand(command[0], command[1]);
	EXPECT_EQ("popup(t376,t377,t378);", m_links.log) << "only the missing slot, read as 0, is asked";
	EXPECT_EQ(0, m_screen.getChosenSlot());
	EXPECT_TRUE(m_host.events.empty());
	EXPECT_EQ("", takeCalls());
	EXPECT_TRUE(m_screen.isOpen());
}

} // namespace
