// The title menu over a movie written by swfwrite whose functions append each call to the
// root's "calls" member, with fake links standing for the field HUD's popup, the save slots,
// the dialog's html conversion and the browser.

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
#include "menus/UI_GetItem.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_Option.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// The number given to a recorder is its count of arguments, so setHelpStr records 39 and init two.
// The functions in the loop take none and leave just their name, as in "setInfo();".
std::string titleMenuWriteMovie()
{
	std::string actions;
	actions += menuTestRecorder("init", 2) + menuTestRecorder("setStr", 11) + menuTestRecorder("setHelpStr", 39) +
		menuTestRecorder("setAboutStr", 1);
	for (const char* name : {"enableXPO", "hideMoreGames", "freeTga", "forcePressBack", "initHelpMode", "setInfo",
			 "showKoreanGRB", "hideKoreanGRB"})
		actions += menuTestRecorder(name, 0);
	return menuTestCompileMovie("title_menu", menuTestRecorderMovieText(actions));
}

typedef FakeMenuHost TitleMenuHost;

// Records what the title menu asks of the rest of the game and lets a test choose the replies:
// usedSlot decides whether a save exists, and expansion what the html conversion returns.
class TitleMenuLinks : public IScreenHost
{
public:
	void setPopup(UI_MainMenu::PopupAnswer a, const char* m, const char* y, const char* n) override
	{
		// The answer function is kept, not called, so a test can check that nothing happens before
		// the answer and then answer either way through it.
		answer = a;
		message = m;
		yes = y;
		no = n;
		++popups;
	}
	std::string convertHtmlText2(const char* text) override
	{
		// With no expansion set the base class converts the text. The about test sets one to get
		// lines of a known length.
		return expansion.empty() ? IScreenHost::convertHtmlText2(text) : expansion;
	}
	// Version 24 marks the used slot and 0 an empty one. The default usedSlot of -1 means that
	// there is no save.
	int loadSaveHeaderVersion(int slot) override { return slot == usedSlot ? 24 : 0; }
	void destroyApplication() override { ++destroyed; }
	void openBrowser(const char* url) override { urls.push_back(url); }
	void openLoadPage() override { ++loadPages; }
	void reopenInGameMenu() override { ++inGameMenus; }

	UI_MainMenu::PopupAnswer answer = nullptr;
	std::string message, yes, no;
	std::string expansion;
	int popups = 0;
	int usedSlot = -1;
	int destroyed = 0;
	int loadPages = 0;
	int inGameMenus = 0;
	std::vector<std::string> urls;
};

// The runtime and the recorder movie are shared by the suite, while host, links, manager and
// screen are new for each test. The language, the screen host and the exit flag are global, so
// TearDown resets them. Tests send commands to the screen and read the results from the calls
// text, the host's events and the links.
class TitleMenuTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = titleMenuWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		m_language = GameOption::getLanguage();
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		m_screen.Create(s_movie.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		m_screen.Update(40, true);
	}

	void TearDown() override
	{
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		GameOption::setLanguage(m_language);
		isMenuExitConfirmYes = 0;
	}

	std::string takeCalls()
	{
		// As with a failed load, a missing root yields a text that matches no expected calls, not
		// an empty one.
		swfrt::character* root = m_screen.GetFlashRoot();
		if (!root)
			return "(no movie)";
		swfrt::as_value calls;
		root->get_member(swfrt::kx_stringi("calls"), &calls);
		const std::string text = calls.to_string();
		m_screen.SetMember("_root", "calls", "");
		return text;
	}

	//! The argument of the last "setAboutStr" call in the calls text.
	static std::string aboutArgument(const std::string& calls)
	{
		// Searches from the end for the head, then takes the text up to the next ");". For
		// "init();setAboutStr(abc);" the head of 12 characters starts at 7 and the end is at 22,
		// so 22 - 7 - 12 = 3 characters from 19 give "abc". An argument that itself held ");"
		// would be cut short there.
		const std::string head = "setAboutStr(";
		const std::size_t at = calls.rfind(head);
		if (at == std::string::npos)
			return "(none)";
		const std::size_t end = calls.find(");", at);
		return calls.substr(at + head.size(), end - at - head.size());
	}

	int m_language = 0;
	static std::string s_movie;
	static bool s_startedFlash;
	TitleMenuHost m_host;
	TitleMenuLinks m_links;
	MenuMgr m_manager;
	// This screen is separate from the one the manager builds in its own slot, so tests of the
	// static answer functions must load that slot first.
	UI_MainMenu m_screen;
};

std::string TitleMenuTest::s_movie;
bool TitleMenuTest::s_startedFlash = false;

TEST_F(TitleMenuTest, InitTellsTheMovieWhetherASaveExistsAndFillsItsTexts)
{
	// The language returns as the second argument of init, the 3 in init(false,3).
	GameOption::setLanguage(3);
	m_screen.init();
	std::string calls = takeCalls();
	EXPECT_EQ(0u, calls.find("setStr(")) << calls.substr(0, 80);
	// The leading ");" is the end of the call before, so the search fixes the order of the whole
	// run and that nothing comes between the calls.
	EXPECT_NE(std::string::npos, calls.find(");init(false,3);enableXPO();enableXPO();"));
	EXPECT_NE(std::string::npos, calls.find(");setHelpStr("));
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotMainMenu).visible);

	// A single used slot is enough to turn the first argument of init to true.
	m_links.usedSlot = 3;
	// Type 2 adds hideMoreGames between the two enableXPO calls. XPO_TYPE is global, so it goes
	// back to 0 right after init, before a check can fail.
	XPO_TYPE = 2;
	m_screen.init();
	XPO_TYPE = 0;
	calls = takeCalls();
	EXPECT_NE(std::string::npos, calls.find(");init(true,3);enableXPO();hideMoreGames();enableXPO();"));
}

TEST_F(TitleMenuTest, NewGameStartsAtOnceWithoutASaveAndAsksFirstWithOne)
{
	// With usedSlot still at -1 there is nothing to lose, so event 4 is sent straight away and no
	// popup opens.
	m_screen.OnFSCommand("2", "");
	EXPECT_EQ(std::vector<int>{4}, m_host.events);
	EXPECT_EQ(0, m_links.popups);

	m_host.events.clear();
	m_links.usedSlot = 1;
	m_screen.OnFSCommand("2", "");
	EXPECT_TRUE(m_host.events.empty()) << "nothing starts before the answer";
	ASSERT_EQ(1, m_links.popups);
	// Only the choice of the answer function is checked here. The next test runs that function.
	EXPECT_EQ(&UI_MainMenu::selectPopupProcess, m_links.answer);
	const CTextManager* texts = CTextManager::GetInstance();
	EXPECT_EQ(texts->GetStr(2210), m_links.message);
	EXPECT_EQ(texts->GetStr(377), m_links.yes);
	EXPECT_EQ(texts->GetStr(378), m_links.no);
}

TEST_F(TitleMenuTest, NewGameAnswersGoThroughTheManagersTitleMenu)
{
	// selectPopupProcess is called without a screen and reaches the title menu through the
	// manager, so the slot has to be loaded before the answer.
	m_manager.LoadSwf(MenuMgr::SlotMainMenu);
	UI_MainMenu* managed = dynamic_cast<UI_MainMenu*>(m_manager.Get_MainMenu());
	ASSERT_NE(nullptr, managed) << "the manager builds the title menu in slot 11";
	m_manager.setUIProcessEnable(MenuMgr::SlotOption, 1);
	UI_MainMenu::selectPopupProcess(false);
	EXPECT_TRUE(m_host.events.empty());
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotMainMenu).visible) << "no: the title page again";
	// Yes sends the same event 4 that a new game without a save sends at once.
	UI_MainMenu::selectPopupProcess(true);
	EXPECT_EQ(std::vector<int>{4}, m_host.events);
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotMainMenu).hideCounter);
	EXPECT_EQ(0, m_manager.getSlotState(MenuMgr::SlotOption).hideCounter);
}

TEST_F(TitleMenuTest, ExitQuestionSetsTheFlagAndItsAnswersClearIt)
{
	m_screen.OnFSCommand("1", "");
	EXPECT_EQ(1, isMenuExitConfirmYes);
	ASSERT_EQ(&UI_MainMenu::selectPopupExit, m_links.answer);
	EXPECT_EQ(CTextManager::GetInstance()->GetStr(2584), m_links.message);
	// Called through the stored pointer, as the popup would do it. No clears the flag and leaves
	// the application running.
	m_links.answer(false);
	EXPECT_EQ(0, isMenuExitConfirmYes);
	EXPECT_EQ(0, m_links.destroyed);
	m_screen.OnFSCommand("1", "");
	// Asked a second time, because the first answer has already cleared the flag. Both answers
	// clear it, but only yes reaches destroyApplication.
	m_links.answer(true);
	EXPECT_EQ(0, isMenuExitConfirmYes);
	EXPECT_EQ(1, m_links.destroyed);
}

TEST_F(TitleMenuTest, WithoutLinksTheQuestionsGoToTheManagersFieldHud)
{
	MenuMgr::setScreenHost(nullptr);
	// With no screen host the question goes to the screen in the GetItem slot, which must be
	// loaded to receive it.
	m_manager.LoadSwf(MenuMgr::SlotGetItem);
	UI_GetItem* hud = dynamic_cast<UI_GetItem*>(m_manager.Get_GetItem());
	ASSERT_NE(nullptr, hud);
	m_screen.OnFSCommand("1", "");
	EXPECT_EQ(&UI_MainMenu::selectPopupExit, hud->getAnswerCallback());
	EXPECT_EQ(1, isMenuExitConfirmYes);
	EXPECT_FALSE(m_screen.getIsSaved()) << "no save-slot headers without links";
}

// Each row sets a page, sends one command or goBack and compares the page that follows. The calls
// to the movie are checked only after the table.
TEST_F(TitleMenuTest, PageCommandsAndGoBackFollowThePageTable)
{
	struct Row
	{
		int start;
		const char* command; // null: goBack
		int expected;
	};
	// goBack leads from the pages 8, 9, 12 and 13 to 11, and from 11 to 0, so leaving page 12
	// takes two steps. On 0, 7 and 10 it keeps the state. Command 0 leaves 11 and 7 for the title
	// page but is ignored on 13.
	const Row rows[] = {
		{13, "0", 13},
		{11, "0", 0},
		{7, "0", 0},
		{0, "7", 7},
		{0, "10", 10},
		{0, "11", 11},
		{11, "12", 12},
		{0, "13", 13},
		{13, "16", 10},
		{5, "14", 5},
		{5, "15", 5},
		{5, "99", 5},
		{11, nullptr, 0},
		{12, nullptr, 11},
		{13, nullptr, 11},
		{8, nullptr, 11},
		{9, nullptr, 11},
		{7, nullptr, 7},
		{0, nullptr, 0},
		{10, nullptr, 10},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(std::to_string(row.start) + " " + (row.command ? row.command : "goBack"));
		// Written directly, so a row does not depend on where the row before it ended.
		m_screen.m_nPageState = row.start;
		if (row.command)
			m_screen.OnFSCommand(row.command, "");
		else
			m_screen.goBack();
		EXPECT_EQ(row.expected, m_screen.getPageState());
	}
	// Discards the calls of all the rows, so the two comparisons below see one call each.
	takeCalls();
	// The last row left the page at 10. There goBack does not change the page itself but asks the
	// movie to press its back button.
	m_screen.goBack();
	EXPECT_EQ("forcePressBack();", takeCalls());
	m_screen.OnFSCommand("7", "");
	EXPECT_EQ("setInfo();", takeCalls());
	// Counted over the whole table, so it also shows that no other row made this return.
	EXPECT_EQ(1, m_links.inGameMenus) << "command 16 returns to the in-game menu";
}

TEST_F(TitleMenuTest, KoreanRatingShowsOnlyInKorean)
{
	// The same page command sends the show call under language 6 and the hide call under 7, so the
	// mark does not stay on after a change of language.
	GameOption::setLanguage(6);
	m_screen.OnFSCommand("12", "");
	EXPECT_EQ("showKoreanGRB();", takeCalls());
	GameOption::setLanguage(7);
	m_screen.OnFSCommand("12", "");
	EXPECT_EQ("hideKoreanGRB();", takeCalls());
}

TEST_F(TitleMenuTest, LinksUseTheConfiguredHostsAndThePortalLanguageCode)
{
	UI_MainMenu::setLinkHosts("https://promo.test", "https://portal.test");
	struct Row
	{
		int language;
		const char* code;
	};
	// A sample of the portal's codes, which differ from the game's language numbers: 8 gives BR
	// and 5 gives JA.
	for (const Row& row : {Row{4, "ES"}, Row{7, "CN"}, Row{0, "EN"}, Row{8, "BR"}, Row{5, "JA"}})
	{
		SCOPED_TRACE(row.code);
		GameOption::setLanguage(row.language);
		m_screen.OnFSCommand("6", "");
		EXPECT_EQ(std::string("https://portal.test/twliveweb/index/index?lg=") + row.code + "&QPN=KVXD",
			UI_MainMenu::getLastLink());
	}
	// Numbers outside the table, above it or below zero, fall back to EN.
	EXPECT_STREQ("EN", UI_MainMenu::getPortalLanguageCode(9));
	EXPECT_STREQ("EN", UI_MainMenu::getPortalLanguageCode(-1));

	// The loop has opened five portal links, which would stand in front of the expected ones.
	m_links.urls.clear();
	m_screen.OnFSCommand("5", "");
	m_screen.OnFSCommand("8", "");
	m_screen.OnFSCommand("9", "");
	// The language is still 5 from the last row, yet the first link says lg=EN: only the portal
	// link follows the language.
	const std::vector<std::string> expected = {
		"https://promo.test/redir/?from=X410&game=KVXD&op=BFLL&game_type=DM&lg=EN&emb=1",
		"https://promo.test/redir/?from=KVXD&op=BFLL&game=KVXD&t=twitter",
		"https://promo.test/redir/?from=KVXD&op=BFLL&game=KVXD&t=facebook"};
	EXPECT_EQ(expected, m_links.urls);
	EXPECT_EQ(expected.back(), UI_MainMenu::getLastLink());
	// TearDown does not touch the hosts in this fixture, so the test puts them back itself.
	UI_MainMenu::setLinkHosts("https://promo.kestrelvow.example", "https://portal.kestrelvow.example");
}

TEST_F(TitleMenuTest, AboutTextIsJoinedAndCutAtItsLimitWithoutSplittingACharacter)
{
	m_screen.setAboutStr();
	EXPECT_EQ(47u, aboutArgument(takeCalls()).size()) << "47 empty texts, each with its line break";

	// 47 converted lines of 300 bytes (two-byte characters) make far more than the limit.
	std::string line;
	// Stops at 298 bytes, which is 149 characters of two bytes. With the line break a line has 299
	// bytes, and 47 of them make 14053.
	while (line.size() < 298)
		line += "\xc3\xa9";
	m_links.expansion = line + "\n";
	m_screen.setAboutStr();
	const std::string about = aboutArgument(takeCalls());
	// The two bounds hold the cut close to the limit: the text stays below kAboutTextSize, but may
	// fall short of it by no more than 300 bytes, about one line.
	EXPECT_LE(about.size(), std::size_t(UI_MainMenu::kAboutTextSize - 1));
	EXPECT_GE(about.size(), std::size_t(UI_MainMenu::kAboutTextSize - 300));
	EXPECT_EQ(line + "\n", about.substr(0, line.size() + 1));
	// The cut falls on a character boundary: the last byte is a whole character's end.
	const unsigned char last = static_cast<unsigned char>(about.back());
	// In UTF-8 the character used here is 0xc3 followed by 0xa9. A cut through its middle would
	// leave 0xc3 as the last byte, so only 0xa9 or a line break may end the text.
	EXPECT_TRUE(last == '\n' || last == 0xa9) << int(last);
	if (last == 0xa9)
	{
		// Checks that the last byte still has its first half before it.
		EXPECT_EQ(0xc3, static_cast<unsigned char>(about[about.size() - 2]));
	}
}

TEST_F(TitleMenuTest, ContinueAndOptionsOpenTheirScreensAndTheCursorCommandIsParsedSafely)
{
	// Continue does two things: it asks the links to open the load page and it enables the save
	// slot in the manager.
	m_screen.OnFSCommand("3", "");
	EXPECT_EQ(1, m_links.loadPages);
	EXPECT_EQ(1, m_manager.getSlotState(MenuMgr::SlotSaveLoad).visible);
	// The options screen must exist before command 4, since the test goes on to read its open
	// state and mode from the manager.
	m_manager.LoadSwf(MenuMgr::SlotOption);
	m_screen.OnFSCommand("4", "");
	UI_Option* options = dynamic_cast<UI_Option*>(m_manager.getOption());
	ASSERT_NE(nullptr, options);
	EXPECT_TRUE(options->isOpen());
	EXPECT_EQ(UI_Option::ModeTitle, options->getMode());
	// Missing and malformed fields read as 0; nothing reads past the text.
	for (const char* args : {"100|200|1", "100|200", "", "x|y|z", "99999999999|-99999999999|7"})
		m_screen.OnFSCommand("17", args);
	m_screen.OnFSCommand("17", nullptr);
	m_screen.OnFSCommand(nullptr, nullptr);
	// Covers the whole test: neither opening the two screens nor a cursor command sends the host
	// an event.
	EXPECT_TRUE(m_host.events.empty());
}

} // namespace
