// The title menu with the game's own movie from the asset folder: the pages its functions open
// and what its buttons send back to the screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/CTextManager.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MainMenu.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

typedef FakeMenuHost TitleMovieHost;

// Stands for the game around the title menu: it counts popups and returns to the in-game menu. It
// does not override the save header query, so the tests run without a save.
class TitleMovieLinks : public IScreenHost
{
public:
	void setPopup(UI_MainMenu::PopupAnswer, const char*, const char*, const char*) override { ++popups; }
	// Each text converts to the same short line, which makes the about text predictable whatever
	// the text tables hold.
	std::string convertHtmlText2(const char*) override { return "about line\n"; }
	void openBrowser(const char* url) override { urls.push_back(url); }
	void reopenInGameMenu() override { ++inGameMenus; }
	int popups = 0;
	int inGameMenus = 0;
	std::vector<std::string> urls;
};

// Loads the real movie afresh for each test, with the manager and the links in place before the
// screen is created. Tests press the movie's buttons and then look at both sides: the clips shown
// and the screen's page state.
class TitleMenuMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_host);
		m_manager.init();
		MenuMgr::setScreenHost(&m_links);
		const std::string path = menuTestGameMovie("mainMenu_ipad");
		m_screen.Create(path.c_str());
		ASSERT_TRUE(m_screen.Load(m_screen.m_swfPath, nullptr));
		// Runs the first frame, so the movie's functions exist before a test calls the screen.
		m_screen.Update(33, true);
	}

	void TearDown() override
	{
		// The movie has to go while the flash runtime is still up, so this comes before
		// menuTestFinishFlash.
		m_screen.Unload();
		MenuMgr::setScreenHost(nullptr);
		// This flag is global and the test leaves the exit question unanswered, so it would stay
		// at 1 for the next test.
		isMenuExitConfirmYes = 0;
		menuTestFinishFlash(m_startedFlash);
	}

	std::string text(const char* path) { return menuTestFieldText(m_screen, path); }

	bool visible(const char* path) { return menuTestClipShown(m_screen, path); }

	void press(const char* button) { EXPECT_TRUE(menuTestPress(m_screen, button)) << button; }

	bool m_startedFlash = false;
	TitleMovieHost m_host;
	TitleMovieLinks m_links;
	// Members are destroyed in reverse order, so the screen and the manager go before the host and
	// the links they were given.
	MenuMgr m_manager;
	UI_MainMenu m_screen;
};

TEST_F(TitleMenuMovieTest, TitlePageButtonsAndPagesFollowTheScreen)
{
	m_screen.init();
	EXPECT_TRUE(visible("_root.continue_btn")) << "without a save Continue stays in its place, dimmed";
	EXPECT_TRUE(visible("_root.newgame_btn"));
	EXPECT_FALSE(visible("_root.help_mc"));
	EXPECT_EQ(CTextManager::GetInstance()->GetStr(989), text("_root.newgame_btn.label_txt"));
	std::string about;
	// The about page joins 47 texts, and the fake conversion turns each into one line.
	for (int i = 0; i < 47; ++i)
		about += "about line\n";
	EXPECT_EQ(about, text("_root.about_mc.about_txt"));

	press("newgame_btn");
	EXPECT_EQ(std::vector<int>{4}, m_host.events) << "without a save the game starts at once";
	press("exit_btn");
	EXPECT_EQ(1, m_links.popups);
	// The flag goes up when the question is asked, before it is answered.
	EXPECT_EQ(1, isMenuExitConfirmYes);
	EXPECT_FALSE(visible("_root.portal_btn")) << "the web pages' buttons stay hidden";
	EXPECT_FALSE(visible("_root.moregames_btn"));
	EXPECT_FALSE(visible("_root.info_btn"));

	press("help_btn");
	EXPECT_EQ(11, m_screen.getPageState());
	EXPECT_TRUE(visible("_root.help_mc"));
	EXPECT_TRUE(visible("_root.back_btn"));
	press("back_btn");
	// Page 11 is the help page and 0 the title page, so the movie's back button has brought the
	// screen's own state back too.
	EXPECT_EQ(0, m_screen.getPageState());
	EXPECT_FALSE(visible("_root.help_mc"));

	// The screen's setInfo still opens the information page with its two buttons.
	m_screen.OnFSCommand("7", "");
	// The command is sent by hand because the movie keeps info_btn hidden.
	EXPECT_EQ(7, m_screen.getPageState());
	EXPECT_TRUE(visible("_root.info_mc"));
	EXPECT_TRUE(visible("_root.twitter_btn"));
	m_screen.goBack();
	EXPECT_FALSE(visible("_root.info_mc"));

	// Help mode: back returns to the in-game menu.
	m_screen.initHelpMode();
	EXPECT_TRUE(visible("_root.help_mc"));
	press("back_btn");
	EXPECT_EQ(1, m_links.inGameMenus);
	// The same back button that led to page 0 above now leads to page 10 and calls the links once.
	EXPECT_EQ(10, m_screen.getPageState());
}

} // namespace
