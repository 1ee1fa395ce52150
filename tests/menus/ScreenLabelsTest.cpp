// The words the player reads: the game's own movies filled from the built text tables, each
// label checked against what its button does, and the languages of the options over English.

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "game/data/CTextManager.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Inven.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_SaveLoad.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

std::vector<std::string> g_opened;

class MenuLinks : public UI_InGameMenu::Links
{
public:
	void setPopup(UI_InGameMenu::PopupAnswer, const char* message, const char*, const char*) override
	{
		g_opened.push_back(std::string("popup:") + message);
	}
	void openInven(int mode) override { g_opened.push_back(mode == 0 ? "equipment" : "status"); }
	void openShard() override { g_opened.push_back("shards"); }
	void openItemUse() override { g_opened.push_back("items"); }
	void openQuestLog() override { g_opened.push_back("quests"); }
	void openSaveSlots() override { g_opened.push_back("load"); }
	void openPartyOrder() override { g_opened.push_back("party"); }
	void openOptions() override { g_opened.push_back("options"); }
	void openHelp() override { g_opened.push_back("help"); }
	void resumeRaceHud() override {}
};

class TitleLinks : public UI_MainMenu::Links
{
public:
	void setPopup(UI_MainMenu::PopupAnswer, const char* message, const char*, const char*) override
	{
		g_opened.push_back(std::string("popup:") + message);
	}
	std::string convertHtmlText2(const char* text) override { return text; }
	void openBrowser(const char* url) override { g_opened.push_back(url); }
	void reopenInGameMenu() override {}
};

//! The built English table, opened by its file name as the game opens it.
class ScreenLabels : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char cwd[4096];
		ASSERT_NE(nullptr, ::getcwd(cwd, sizeof(cwd)));
		m_savedDir = cwd;
		// The game reads its tables through the asset folder of the folder it runs in.
		// The game reads its tables through the asset folder of the folder it runs in.
		ASSERT_EQ(0, ::chdir((std::string(KV_ASSET_DIR) + "/../../..").c_str()));
		m_app.reset(new Application);
		useLanguage(0);
		m_startedFlash = menuTestStartFlash();
		m_manager.setHost(&m_host);
		m_manager.init();
		UI_InGameMenu::setLinks(&m_menuLinks);
		UI_MainMenu::setLinks(&m_titleLinks);
	}
	void TearDown() override
	{
		UI_InGameMenu::setLinks(nullptr);
		UI_MainMenu::setLinks(nullptr);
		isMenuExitConfirmYes = 0;
		menuTestFinishFlash(m_startedFlash);
		CTextManager::GetInstance()->Clear();
		GameOption::setLanguage(0);
		m_app.reset();
		EXPECT_EQ(0, ::chdir(m_savedDir.c_str()));
	}

	void useLanguage(int language) { m_manager.SetLocalization(language, true); }

	template <class Screen> void open(Screen& screen, const char* movie)
	{
		const std::string path = menuTestGameMovie(movie);
		screen.Create(path.c_str());
		ASSERT_TRUE(screen.Load(screen.m_swfPath, nullptr));
		screen.Update(33, true);
	}

	std::string m_savedDir;
	std::unique_ptr<Application> m_app;
	bool m_startedFlash = false;
	FakeMenuHost m_host;
	MenuLinks m_menuLinks;
	TitleLinks m_titleLinks;
	MenuMgr m_manager;
};

struct Entry
{
	const char* button;
	const char* label;
	const char* opens;
};

TEST_F(ScreenLabels, EachTitleButtonSaysWhatItOpens)
{
	UI_MainMenu title;
	ASSERT_NO_FATAL_FAILURE(open(title, "mainMenu_ipad"));
	title.init();
	const Entry entries[] = {
		{"newgame_btn", "New Game", nullptr},
		{"options_btn", "Options", nullptr},
		{"info_btn", "News", nullptr},
		{"help_btn", "Help", nullptr},
		{"about_btn", "About", nullptr},
		{"exit_btn", "Quit", "popup:Quit the game?"},
		{"portal_btn", "Community", "/twliveweb/index/index"},
		{"moregames_btn", "More games", "/redir/"},
	};
	for (const Entry& entry : entries)
	{
		SCOPED_TRACE(entry.button);
		EXPECT_EQ(entry.label, menuTestFieldText(title, (std::string("_root.") + entry.button + ".label_txt").c_str()));
		if (!entry.opens)
			continue;
		g_opened.clear();
		EXPECT_TRUE(menuTestPress(title, entry.button));
		ASSERT_EQ(1u, g_opened.size());
		EXPECT_NE(std::string::npos, g_opened[0].find(entry.opens)) << g_opened[0];
		title.init();
	}
	// Help shows the first help page's title and texts; about shows the about text.
	EXPECT_TRUE(menuTestPress(title, "help_btn"));
	EXPECT_TRUE(menuTestClipShown(title, "_root.help_mc"));
	EXPECT_EQ("Walking", menuTestFieldText(title, "_root.help_mc.help_title_txt"));
	title.init();
	EXPECT_TRUE(menuTestPress(title, "info_btn"));
	EXPECT_EQ("Twitter", menuTestFieldText(title, "_root.twitter_btn.label_txt"));
	EXPECT_EQ("Facebook", menuTestFieldText(title, "_root.facebook_btn.label_txt"));
	EXPECT_EQ("Back", menuTestFieldText(title, "_root.back_btn.label_txt"));
	title.Unload();
}

TEST_F(ScreenLabels, TheHelpPagesAreWritten)
{
	const CTextManager* texts = CTextManager::GetInstance();
	for (unsigned id = 2231; id <= 2269; ++id)
		EXPECT_STRNE("", texts->GetStr(id)) << id;
}

TEST_F(ScreenLabels, EachInGameMenuEntrySaysWhatItOpens)
{
	UI_InGameMenu menu;
	ASSERT_NO_FATAL_FAILURE(open(menu, "inGameMenu_ipad"));
	const Entry entries[] = {
		{"equip_btn", "Equipment", "equipment"},
		{"status_btn", "Status", "status"},
		{"shard_btn", "Shards", "shards"},
		{"item_btn", "Items", "items"},
		{"party_btn", "Party", "party"},
		{"quest_btn", "Quests", "quests"},
		{"save_btn", "Load", "load"},
		{"option_btn", "Options", "options"},
		{"help_btn", "Help", "help"},
		{"leave_btn", "Title", "popup:Quit to the title? Progress since the last save is lost."},
		{"back_btn", "Back", nullptr},
	};
	for (const Entry& entry : entries)
	{
		SCOPED_TRACE(entry.button);
		menu.initFromField();
		g_opened.clear();
		EXPECT_EQ(entry.label, menuTestFieldText(menu, (std::string("_root.") + entry.button + ".label_txt").c_str()));
		EXPECT_TRUE(menuTestPress(menu, entry.button));
		if (entry.opens)
		{
			ASSERT_FALSE(g_opened.empty());
			EXPECT_EQ(entry.opens, g_opened[0]);
		}
	}
	menu.initFromField();
	EXPECT_EQ("Map", menuTestFieldText(menu, "_root.map_btn.label_txt"));
	menu.initFromRace();
	g_opened.clear();
	EXPECT_EQ("Quit race", menuTestFieldText(menu, "_root.race_btn.label_txt"));
	EXPECT_TRUE(menuTestPress(menu, "race_btn"));
	EXPECT_EQ(std::vector<std::string>{"popup:Quit the race?"}, g_opened);
	menu.Unload();
}

TEST_F(ScreenLabels, TheSaveSlotsReadEmptyAndTheirTitleSaysSaveOrLoad)
{
	UI_SaveLoad slots;
	ASSERT_NO_FATAL_FAILURE(open(slots, "saveLoad_ipad"));
	struct Layout
	{
		bool save;
		const char* title;
	};
	for (const Layout& layout : {Layout{true, "Save"}, Layout{false, "Load"}})
	{
		SCOPED_TRACE(layout.title);
		if (layout.save)
			slots.initSave(UI_SaveLoad::ModeSavePoint);
		else
			slots.initLoad(UI_SaveLoad::ModeLoadTitle);
		EXPECT_EQ(layout.title, menuTestFieldText(slots, "_root.title_txt"));
		for (int slot = 0; slot < 4; ++slot)
		{
			slots.setSaveLoadButton(false, slot, "", 0, "", 0, 0);
			EXPECT_EQ("Empty slot",
				menuTestFieldText(slots, ("_root.slot" + std::to_string(slot) + "_btn.label_txt").c_str()));
		}
	}
	slots.Unload();
}

TEST_F(ScreenLabels, TheStatusScreenNamesItsStatisticsAndItsButtons)
{
	UI_Inven inven;
	ASSERT_NO_FATAL_FAILURE(open(inven, "inven_ipad"));
	inven.setStr();
	EXPECT_EQ("Status", menuTestFieldText(inven, "_root.title_txt"));
	EXPECT_EQ("Back", menuTestFieldText(inven, "_root.close_btn.label_txt"));
	EXPECT_EQ("Weapon", menuTestFieldText(inven, "_root.tab_txt0"));
	EXPECT_EQ("Accessory", menuTestFieldText(inven, "_root.tab_txt3"));
	inven.setCharAbilityInfo(-1);
	swfrt::as_value values[19];
	for (int i = 0; i < 19; ++i)
		values[i] = 7.0;
	values[0] = 0.0;
	values[1] = "Zadozod";
	inven.InvokeASCallback("_root", "setStatValue", values, 19);
	EXPECT_EQ("HP 7 / 7", menuTestFieldText(inven, "_root.stat_txt0"));
	EXPECT_EQ("ATK 7", menuTestFieldText(inven, "_root.stat_txt2"));
	EXPECT_EQ("CRI DMG 7", menuTestFieldText(inven, "_root.stat_txt7"));
	EXPECT_EQ("EVA 7", menuTestFieldText(inven, "_root.stat_txt10"));
	inven.Unload();
}

TEST_F(ScreenLabels, EveryLanguageOfTheOptionsReadsItsRowsOrEnglishNeverBlank)
{
	const CTextManager* texts = CTextManager::GetInstance();
	// Rows the English table has and the popups and title need.
	const unsigned rows[] = {377, 378, 989, 990, 1022, 1059, 1210, 2204, 2329, 2330, 2584};
	for (int language = 0; language < GameOption::LanguageCount; ++language)
	{
		SCOPED_TRACE(language);
		useLanguage(language);
		for (unsigned row : rows)
			EXPECT_STRNE("", texts->GetStr(row)) << row;
	}
	useLanguage(1);
	EXPECT_STREQ("Oui", texts->GetStr(377)) << "French rows read in French";
	EXPECT_STREQ("Your party has fallen. Continue from the last save?", texts->GetStr(2329))
		<< "a row French lacks reads in English";
	useLanguage(2);
	EXPECT_STREQ("New Game", texts->GetStr(989)) << "a language without a table reads English";
}

} // namespace
