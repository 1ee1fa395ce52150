// The words the player reads: the game's own movies filled from the built text tables, each
// label checked against what its button does, and the languages of the options over English.

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "app/Application.h"
#include "app/state/CTutorialManager.h"
#include "game/data/CTextManager.h"
#include "game/data/KResource.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CNpcVendor.h"
#include "game/rpg/CQuestReward.h"
#include "menus/GameOption.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "menus/UI_BattleResult.h"
#include "menus/UI_Dialog.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Inven.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MiniMap.h"
#include "menus/UI_Option.h"
#include "menus/UI_SaveLoad.h"
#include "menus/UI_Tutorial.h"
#include "menus/UI_Vender.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/FakeFieldHudGame.h"
#include "tests/support/ScopedScreenHost.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

// Shared by the fake hosts of this file and not cleared by the fixture, so a test empties it
// before the press it wants to check.
std::vector<std::string> g_opened;

//! The in-game menu's and the title's calls: what they open goes into g_opened.
class LabelScreenHost : public IScreenHost
{
public:
	// Just the message is kept. The answer is dropped, so no popup is ever confirmed and pressing
	// a quit button ends with its question.
	void setPopup(PopupAnswer, const char* message, const char*, const char*) override
	{
		g_opened.push_back(std::string("popup:") + message);
	}
	// Equipment and status are one screen opened in two modes; the name recorded tells which mode
	// the menu asked for.
	void openInven(int mode) override { g_opened.push_back(mode == 0 ? "equipment" : "status"); }
	void openShard() override { g_opened.push_back("shards"); }
	void openItemUse() override { g_opened.push_back("items"); }
	void openQuestLog() override { g_opened.push_back("quests"); }
	void openSaveSlots() override { g_opened.push_back("load"); }
	void openPartyOrder() override { g_opened.push_back("party"); }
	void openOptions() override { g_opened.push_back("options"); }
	void openHelp() override { g_opened.push_back("help"); }
	void resumeRaceHud() override {}
	// Texts pass through unchanged, so a field can be compared with the table's own words.
	std::string convertHtmlText2(const char* text) override { return text; }
	void openBrowser(const char* url) override { g_opened.push_back(url); }
	void reopenInGameMenu() override {}
};

//! The built English table, opened by its file name as the game opens it.
class ScreenLabels : public ::testing::Test
{
protected:
	// The order matters: useLanguage opens a table through the working folder, so the folder is
	// changed first, after the old one has been noted for TearDown.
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
		MenuMgr::setScreenHost(&m_screenHost);
	}
	// Puts back what outlives the fixture: the screen host, the exit flag, the text rows, the
	// language option and the working folder. A later test in the same process would otherwise
	// start with them changed.
	void TearDown() override
	{
		MenuMgr::setScreenHost(nullptr);
		isMenuExitConfirmYes = 0;
		menuTestFinishFlash(m_startedFlash);
		CTextManager::GetInstance()->Clear();
		GameOption::setLanguage(0);
		m_app.reset();
		EXPECT_EQ(0, ::chdir(m_savedDir.c_str()));
	}

	// Goes through the menu manager as the game does, so a language is laid over English: 0 is
	// English, 1 French, and 2 has no table and reads English.
	void useLanguage(int language) { m_manager.SetLocalization(language, true); }

	// A fatal assertion leaves just the function it stands in. Callers therefore wrap this in
	// ASSERT_NO_FATAL_FAILURE, without which a test would go on with a screen that has no movie.
	// Unloading stays with the caller.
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
	LabelScreenHost m_screenHost;
	MenuMgr m_manager;
};

// A null opens means that the result of a press is not checked in that row. The title test looks
// for it as part of what was recorded, the in-game menu's test wants it to match in full.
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
		{"portal_btn", "Community", nullptr},
		{"moregames_btn", "More games", nullptr},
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
		// The press may have changed the page, so the title is set up again before the next
		// button's label is read.
		title.init();
	}
	// Help shows the first help page's title and texts; about shows the about text.
	EXPECT_TRUE(menuTestPress(title, "help_btn"));
	EXPECT_TRUE(menuTestClipShown(title, "_root.help_mc"));
	EXPECT_EQ("Walking", menuTestFieldText(title, "_root.help_mc.help_title_txt"));
	EXPECT_EQ("Back", menuTestFieldText(title, "_root.back_btn.label_txt"));
	// The web pages (news, community, more games) cannot be opened here: their buttons stay
	// hidden, labelled.
	title.init();
	for (const char* web : {"info_btn", "portal_btn", "moregames_btn"})
		EXPECT_FALSE(menuTestClipShown(title, (std::string("_root.") + web).c_str())) << web;
	title.Unload();
}

TEST_F(ScreenLabels, TheHelpPagesNameTheSidesTheOptionsPutTheStickAndTheActionButtonOn)
{
	struct Side
	{
		int language;
		int option;
		const char* stick;
		const char* button;
	};
	// The stick and the action button take opposite sides: option 0 has the stick at the left and
	// the button at the right, option 1 the reverse. Both languages run both options, so a side
	// fixed in one translation is caught.
	const Side sides[] = {
		{0, 0, "lower left corner", "button at the lower right"},
		{0, 1, "lower right corner", "button at the lower left"},
		{1, 0, "en bas à gauche", "bouton en bas à droite"},
		{1, 1, "en bas à droite", "bouton en bas à gauche"},
	};
	UI_MainMenu title;
	ASSERT_NO_FATAL_FAILURE(open(title, "mainMenu_ipad"));
	for (const Side& side : sides)
	{
		SCOPED_TRACE(std::to_string(side.language) + " side " + std::to_string(side.option));
		useLanguage(side.language);
		GameOption::setCustomizeJoystic(side.option);
		// The side is read when the help opens: set in the options after the title, it holds.
		title.init();
		title.initHelpMode();
		// The pages are called up by number instead of through the next button: page 0 describes
		// the stick and page 2, further down, the action button.
		swfrt::as_value page(0);
		title.InvokeASCallback("_root", "showHelp", &page, 1);
		const std::string walking = menuTestFieldText(title, "_root.help_mc.help_txt");
		EXPECT_NE(std::string::npos, walking.find(side.stick)) << walking;
		page = 2;
		title.InvokeASCallback("_root", "showHelp", &page, 1);
		const std::string talking = menuTestFieldText(title, "_root.help_mc.help_txt");
		EXPECT_NE(std::string::npos, talking.find(side.button)) << talking;
	}
	// The option lives outside the screen, so it is put back for the tests that follow.
	GameOption::setCustomizeJoystic(0);
	title.Unload();
}

TEST_F(ScreenLabels, TheHelpPagesAreWritten)
{
	const CTextManager* texts = CTextManager::GetInstance();
	// Both ends are included: 39 rows, and an empty one is reported by its number.
	for (unsigned id = 2231; id <= 2269; ++id)
		EXPECT_STRNE("", texts->GetStr(id)) << id;
}

TEST_F(ScreenLabels, EachInGameMenuEntrySaysWhatItOpens)
{
	UI_InGameMenu menu;
	ASSERT_NO_FATAL_FAILURE(open(menu, "inGameMenu_ipad"));
	// Labels and clip names may differ: save_btn reads "Load" and opens the slots for loading. The
	// label the player sees is what has to match the action, so go by the second column, not by
	// the clip's name.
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
		// A press can close the menu or lead away from it, so it is opened anew from the field for
		// each entry.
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
	// The race layout has a button of its own in place of the field's way out. The whole list is
	// compared here, so the press must raise this one question and nothing else.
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
			// The slot is filled by hand as unused, so the test needs no save headers from the
			// host: the words must come from the text rows the screen sent when it opened.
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
	inven.initInven(1);
	EXPECT_EQ("Status", menuTestFieldText(inven, "_root.title_txt"));
	EXPECT_EQ("Back", menuTestFieldText(inven, "_root.close_btn.label_txt"));
	EXPECT_EQ("Weapon", menuTestFieldText(inven, "_root.tab_txt0"));
	EXPECT_EQ("Accessory", menuTestFieldText(inven, "_root.tab_txt3"));
	inven.setCharAbilityInfo(-1);
	// Nearly all values are the same 7, so this checks the names, the order of the lines and their
	// signs, such as the percent mark, but not which value lands in which line.
	swfrt::as_value values[19];
	for (int i = 0; i < 19; ++i)
		values[i] = 7.0;
	values[0] = 0.0;
	values[1] = "Zadozod";
	inven.InvokeASCallback("_root", "setStatValue", values, 19);
	EXPECT_EQ("HP 7 / 7", menuTestFieldText(inven, "_root.stat_txt0"));
	EXPECT_EQ("ATK 7", menuTestFieldText(inven, "_root.stat_txt2"));
	EXPECT_EQ("CRI DMG 7%", menuTestFieldText(inven, "_root.stat_txt7"));
	EXPECT_EQ("EVA 7", menuTestFieldText(inven, "_root.stat_txt10"));
	inven.Unload();
}

// A clip that is not found leaves the value at its default instead of stopping the test;
// labelProperty further down gives -1 in that case.
double screenLabelsMember(IMenuBase& screen, const std::string& path, const char* member)
{
	swfrt::as_value value;
	if (swfrt::character* clip = screen.Find(path.c_str()))
		clip->get_member(swfrt::kx_stringi(member), &value);
	return value.to_number();
}

TEST_F(ScreenLabels, TheEquipmentScreenIsTitledSoAndItsWornTextsKeepAboveTheNextLabel)
{
	UI_Inven inven;
	ASSERT_NO_FATAL_FAILURE(open(inven, "inven_ipad"));
	inven.initInven(0);
	EXPECT_EQ("Equipment", menuTestFieldText(inven, "_root.title_txt"));
	inven.initInven(1);
	EXPECT_EQ("Status", menuTestFieldText(inven, "_root.title_txt"));

	inven.initInven(0);
	// Row 1029 is the table's own text for a place with nothing worn. It is tried beside a long
	// made-up description, as the longer one wraps and reaches further down.
	const std::string empty = CTextManager::GetInstance()->GetStr(1029);
	ASSERT_FALSE(empty.empty());
	for (const std::string& description : {empty, std::string("A blade forged in the ridge's ember pits; it bites deeper.")})
		for (int tab = 0; tab < 4; ++tab)
		{
			SCOPED_TRACE(description + " on tab " + std::to_string(tab));
			const swfrt::as_value values[2] = {"Nothing worn", description.c_str()};
			inven.InvokeASCallback("_root", ("setInvenBtn" + std::to_string(tab)).c_str(), values, 2);
			const std::string field = "_root.wdesc_txt" + std::to_string(tab);
			ASSERT_EQ(description, menuTestFieldText(inven, field.c_str()));
			// textHeight is the height of the text as wrapped, not of the field's frame, so the
			// sum is where the last line ends. On tab 1 that must not pass the top of tab_txt2;
			// the last tab has no label after it and is held against sk_btn0.
			const double bottom =
				screenLabelsMember(inven, field, "_y") + screenLabelsMember(inven, field, "textHeight");
			const std::string below = tab < 3 ? "_root.tab_txt" + std::to_string(tab + 1) : "_root.sk_btn0";
			EXPECT_LE(bottom, screenLabelsMember(inven, below, "_y")) << below;
		}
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
	// Two checks that the fallback works in both directions: French rows must win over English
	// where they exist, and a language with no table must still show English words, not blanks.
	useLanguage(1);
	EXPECT_STREQ("Oui", texts->GetStr(377)) << "French rows read in French";
	EXPECT_STREQ("Votre équipe est tombée. Reprendre depuis la dernière sauvegarde ?", texts->GetStr(2329));
	useLanguage(2);
	EXPECT_STREQ("New Game", texts->GetStr(989)) << "a language without a table reads English";
}

} // namespace

TEST_F(ScreenLabels, EveryEnglishRowHasAFrenchRow)
{
	// Each table alone, without French laid over English.
	CTextManager* texts = CTextManager::GetInstance();
	const unsigned last = 20000;
	std::vector<unsigned> english;
	texts->Clear();
	texts->Set(CTextManager::GetLanguageTable(0));
	// Ids without a row read as an empty string, so the scan simply walks over the gaps and keeps
	// the ids that carry text.
	for (unsigned id = 0; id < last; ++id)
		if (*texts->GetStr(id))
			english.push_back(id);
	// With no English rows the loop further down would have nothing to compare and would pass, so
	// the table must first prove that it was read.
	ASSERT_GT(english.size(), 200u);
	texts->Clear();
	texts->Set(CTextManager::GetLanguageTable(1));
	for (unsigned id : english)
		EXPECT_STRNE("", texts->GetStr(id)) << "row " << id << " has no French text";
	// These rows are asked for by number, whether or not the English list above contains them.
	for (unsigned id : {2231u, 2269u, 1061u, 1078u, 1832u, 1847u, 2329u, 2330u, 2508u})
		EXPECT_STRNE("", texts->GetStr(id)) << id;
	// The shared text manager holds the bare French table at this point, so the usual English one
	// is loaded again.
	useLanguage(0);
}

namespace
{

class LabelHudGame : public FakeFieldHudGame
{
public:
	int facedObjectKind() const override { return Kind; }
	int Kind = UI_GetItem::ObjectOther;
};

class LabelMiniMapLinks : public IScreenHost
{
public:
	void openWorldMap() override { g_opened.push_back("world map"); }
	void reopenInGameMenu() override { g_opened.push_back("menu"); }
};

} // namespace

TEST_F(ScreenLabels, ARaceOutOfTimeSaysTheRunWasNotFinishedAndNoTimeWasStored)
{
	const struct
	{
		int language;
		const char* unfinished;
		const char* stored;
	} cases[] = {
		{0, "not finished", "no time is stored"},
		{1, "pas été finie", "aucun temps n'est enregistré"},
	};
	for (const auto& c : cases)
	{
		useLanguage(c.language);
		const std::string note = CTextManager::GetInstance()->GetStr(9106);
		EXPECT_NE(std::string::npos, note.find(c.unfinished)) << note;
		EXPECT_NE(std::string::npos, note.find(c.stored)) << note;
	}
}

TEST_F(ScreenLabels, EachFieldButtonSaysWhatItActsOn)
{
	UI_GetItem hud;
	ASSERT_NO_FATAL_FAILURE(open(hud, "getItem_ipad"));
	// The game is declared before the scoped host that points to it, so it is destroyed after the
	// pointer has been taken back.
	LabelHudGame game;
	game.Riding = true;
	ScopedScreenHost useHost(&game);
	struct Row
	{
		int state;
		int kind;
		const char* button;
		const char* label;
		int event;
		const char* log;
	};
	// The names cross over: UI_BUTTON_USE shows talk_btn, and UI_BUTTON_TALK shows use_btn, whose
	// word then depends on the kind of object faced. An event of -1 means none is checked, because
	// getting off the mount runs a script, which the log records.
	const Row rows[] = {
		{GameCommon::UI_BUTTON_USE, UI_GetItem::ObjectOther, "talk_btn", "TALK", 1, ""},
		{GameCommon::UI_BUTTON_TALK, UI_GetItem::ObjectChest, "use_btn", "OPEN", 0, ""},
		{GameCommon::UI_BUTTON_TALK, UI_GetItem::ObjectSaveStone, "use_btn", "SAVE", 0, ""},
		{GameCommon::UI_BUTTON_TALK, UI_GetItem::ObjectOther, "use_btn", "USE", 0, ""},
		{GameCommon::UI_BUTTON_RIDING, UI_GetItem::ObjectOther, "ride_btn", "OFF", -1, "script ZadozodGetoffZavera;"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.label);
		// Three rows share one state and differ just in the object's kind. Passing through NONE
		// makes each of them a real change of state, and the kind is set before the state so that
		// the label is chosen from the new one.
		hud.setState(GameCommon::UI_BUTTON_NONE);
		game.Kind = row.kind;
		hud.setState(row.state);
		hud.Update(33, true);
		EXPECT_TRUE(menuTestClipShown(hud, (std::string("_root.") + row.button).c_str()));
		EXPECT_EQ(row.label, menuTestFieldText(hud, (std::string("_root.") + row.button + ".label_txt").c_str()));
		m_host.events.clear();
		game.Log.clear();
		EXPECT_TRUE(menuTestPress(hud, row.button));
		if (row.event >= 0)
		{
			EXPECT_EQ(std::vector<int>{row.event}, m_host.events);
		}
		EXPECT_EQ(row.log, game.Log);
	}
	hud.showPauseButton(true);
	EXPECT_EQ("II", menuTestFieldText(hud, "_root.pause_btn.label_txt"));
	game.Log.clear();
	EXPECT_TRUE(menuTestPress(hud, "pause_btn"));
	EXPECT_EQ("menu;", game.Log);
	hud.Unload();
}

TEST_F(ScreenLabels, TheTalkBoxsSkipButtonSaysSkipAndItsPopupClosesWithOK)
{
	UI_Dialog box;
	ASSERT_NO_FATAL_FAILURE(open(box, "dialog_ipad"));
	box.setDialogMode(0);
	box.setShow(true);
	// The popup is raised while the talk box is showing, so the two labels are read from the same
	// movie at the same time.
	box.setPopupBox("Lever", "Nothing happens.");
	box.Update(33, true);
	EXPECT_EQ("Skip", menuTestFieldText(box, "_root.skip_btn.label_txt"));
	EXPECT_EQ("OK", menuTestFieldText(box, "_root.close_btn.label_txt"));
	box.Unload();
}

TEST_F(ScreenLabels, EachOptionsRowNamesTheSettingItsButtonsChange)
{
	UI_Option options;
	ASSERT_NO_FATAL_FAILURE(open(options, "option_ipad"));
	// The settings are given known values before the screen opens, so one press has a known
	// result: music 5 goes up to 6, effects 5 go down to 4, and the switches turn from 0 to 1.
	GameOption::setMusicVolume(5);
	GameOption::setFXVolume(5);
	GameOption::setVoiceEnable(0);
	GameOption::setFullPartyControl(0);
	GameOption::setCustomizeJoystic(0);
	options.init(1);
	struct Row
	{
		const char* field;
		const char* label;
		const char* button;
		// A plain function pointer suffices as the lambdas capture nothing. It takes the screen
		// because the language chosen is still pending there, while the other settings can be read
		// straight from GameOption.
		int (*value)(const UI_Option&);
		int after;
	};
	const Row rows[] = {
		{"music_txt", "Music", "music_up_btn", [](const UI_Option&) { return GameOption::getMusicVolume(); }, 6},
		{"effects_txt", "Sound", "effects_down_btn", [](const UI_Option&) { return GameOption::getFXVolume(); }, 4},
		{"voice_txt", "Voice", "voice_btn", [](const UI_Option&) { return GameOption::getVoiceEnable(); }, 1},
		{"party_txt", "Party control", "party_btn",
			[](const UI_Option&) { return GameOption::getFullPartyControl(); }, 1},
		{"language_txt", "Language", "lang_next_btn", [](const UI_Option& o) { return o.getPendingLanguage(); }, 1},
		{"joystick_txt", "Stick side", "side_btn", [](const UI_Option&) { return GameOption::getCustomizeJoystic(); },
			1},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.label);
		EXPECT_EQ(row.label, menuTestFieldText(options, (std::string("_root.") + row.field).c_str()));
		EXPECT_TRUE(menuTestPress(options, row.button));
		EXPECT_EQ(row.after, row.value(options));
	}
	EXPECT_EQ("Options", menuTestFieldText(options, "_root.title_txt"));
	EXPECT_EQ("Back", menuTestFieldText(options, "_root.back_btn.label_txt"));
	// One press on lang_next_btn moved the choice from English to French. The other labels above
	// are still English, so the choice shows in its row before the screen's own words change.
	EXPECT_EQ("Français", menuTestFieldText(options, "_root.lang_val_txt")) << "the language row shows a language";
	GameOption::setCustomizeJoystic(0);
	options.Unload();
}

TEST_F(ScreenLabels, ThePartyScreenCaptionsTheLeaderAndTheMiniMapNamesTheWorldMap)
{
	UI_LeaderChange party;
	ASSERT_NO_FATAL_FAILURE(open(party, "leaderChange_ipad"));
	party.init();
	EXPECT_EQ("Change the leader", menuTestFieldText(party, "_root.title_txt"));
	EXPECT_EQ("Current leader", menuTestFieldText(party, "_root.leader_txt")) << "over the first place";
	EXPECT_NE(std::string::npos, menuTestFieldText(party, "_root.help_txt").find("first place leads"));
	EXPECT_EQ("OK", menuTestFieldText(party, "_root.ok_btn.label_txt"));
	EXPECT_EQ("Cancel", menuTestFieldText(party, "_root.cancel_btn.label_txt")) << "it leaves without a change";
	// OK and Cancel say what they do: no bare "Back" or "Close" caption lies beside them.
	EXPECT_FALSE(menuTestClipShown(party, "_root.back_txt"));
	EXPECT_FALSE(menuTestClipShown(party, "_root.hint_txt"));
	party.Unload();

	UI_MiniMap map;
	ASSERT_NO_FATAL_FAILURE(open(map, "miniMap_ipad"));
	LabelMiniMapLinks links;
	// From here to the end of the test the mini map's links stand in for the fixture's host.
	ScopedScreenHost useHost(&links);
	map.init(0, 0, 100, 100);
	EXPECT_EQ("World Map", menuTestFieldText(map, "_root.world_btn.label_txt"));
	EXPECT_EQ("Back", menuTestFieldText(map, "_root.back_btn.label_txt"));
	// The list may still hold entries of an earlier test, and the comparison below is with the
	// whole list.
	g_opened.clear();
	EXPECT_TRUE(menuTestPress(map, "world_btn"));
	EXPECT_EQ(std::vector<std::string>{"world map"}, g_opened);
	map.Unload();

	UI_BattleResult result;
	ASSERT_NO_FATAL_FAILURE(open(result, "battleResult_ipad"));
	result.setStr();
	EXPECT_EQ("Gold held", menuTestFieldText(result, "_root.str4_txt")) << "the figure beside it is the purse";
	result.Unload();
}

TEST_F(ScreenLabels, TheHintsNameTheButtonsThereAre)
{
	const CTextManager* texts = CTextManager::GetInstance();
	// No battle button is called Limit and nothing on the equipment or party screens is dragged.
	for (unsigned id : {3103u, 3105u, 3107u, 2252u, 2254u, 2255u, 2265u})
	{
		const std::string text = texts->GetStr(id);
		// The search is exact and minds capitals, so it catches these set phrases and not other
		// wordings of the same hint.
		EXPECT_EQ(std::string::npos, text.find("tap Limit")) << id << ": " << text;
		EXPECT_EQ(std::string::npos, text.find("Drag an item")) << id << ": " << text;
		EXPECT_EQ(std::string::npos, text.find("portrait")) << id << ": " << text;
	}
	// The equipment's help shows on the equipment screen: it does not send one there.
	EXPECT_EQ(std::string::npos, std::string(texts->GetStr(3107)).find("Open Equipment")) << texts->GetStr(3107);
	EXPECT_NE(std::string::npos, std::string(texts->GetStr(3003)).find("north")) << "the clearing lies north";
	EXPECT_NE(std::string::npos, std::string(texts->GetStr(2260)).find("OPEN"));
	EXPECT_NE(std::string::npos, std::string(texts->GetStr(2269)).find("SAVE"));
}

TEST_F(ScreenLabels, TheOptionSwitchesReadWordsInEachLanguage)
{
	struct Row
	{
		// In each pair the first word belongs to the value 0 and the second to the value 1, so the
		// stored setting is also the index of the word expected.
		int language;
		const char* voice[2];
		const char* party[2];
		const char* side[2];
	};
	const Row rows[] = {
		{0, {"Off", "On"}, {"Leader only", "Whole party"}, {"Left", "Right"}},
		{1, {"Non", "Oui"}, {"Chef seul", "Toute l'équipe"}, {"Gauche", "Droite"}},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.language);
		useLanguage(row.language);
		UI_Option options;
		ASSERT_NO_FATAL_FAILURE(open(options, "option_ipad"));
		// All three switches start at 0 before the screen opens; a single press on each must then
		// turn it to 1 and show the pair's second word.
		GameOption::setVoiceEnable(0);
		GameOption::setFullPartyControl(0);
		GameOption::setCustomizeJoystic(0);
		options.init(UI_Option::ModeTitle);
		EXPECT_EQ(row.voice[0], menuTestFieldText(options, "_root.voice_val_txt"));
		EXPECT_EQ(row.party[0], menuTestFieldText(options, "_root.party_val_txt"));
		EXPECT_EQ(row.side[0], menuTestFieldText(options, "_root.side_val_txt"));
		for (const char* button : {"voice_btn", "party_btn", "side_btn"})
			EXPECT_TRUE(menuTestPress(options, button)) << button;
		EXPECT_EQ(1, GameOption::getVoiceEnable());
		EXPECT_EQ(row.voice[1], menuTestFieldText(options, "_root.voice_val_txt"));
		EXPECT_EQ(row.party[1], menuTestFieldText(options, "_root.party_val_txt"));
		EXPECT_EQ(row.side[1], menuTestFieldText(options, "_root.side_val_txt"));
		// A setting stored as on shows its word when the screen opens again.
		options.init(UI_Option::ModeTitle);
		EXPECT_EQ(row.side[1], menuTestFieldText(options, "_root.side_val_txt"));
		options.Unload();
	}
	// These options belong to the process and not to the screen, so values set by the last row
	// would reach the next test.
	GameOption::setVoiceEnable(1);
	GameOption::setFullPartyControl(0);
	GameOption::setCustomizeJoystic(0);
	useLanguage(0);
}

TEST_F(ScreenLabels, TheStatusScreenShowsABonusLineOnlyWhenThereIsABonus)
{
	UI_Inven inven;
	ASSERT_NO_FATAL_FAILURE(open(inven, "inven_ipad"));
	inven.setStr();
	struct Row
	{
		double bonus1;
		double bonus2;
		const char* line1;
		const char* line2;
	};
	// A bonus of 0 leaves its line blank, and a gain carries a plus sign: 3 reads "+3", -2 reads
	// "-2". The mixed rows show that one line can be blank without the other.
	const Row rows[] = {
		{0, 0, "", ""},
		{3, 0, "Bonus 1 +3", ""},
		{0, -2, "", "Bonus 2 -2"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.line1 + std::string("|") + row.line2);
		swfrt::as_value values[19];
		for (int i = 0; i < 19; ++i)
			values[i] = 7.0;
		values[1] = "Zadozod";
		// Places 16 and 17 of the 19 arguments carry the two bonuses; the remaining figures stay
		// at 7.
		values[16] = row.bonus1;
		values[17] = row.bonus2;
		inven.InvokeASCallback("_root", "setStatValue", values, 19);
		EXPECT_EQ(row.line1, menuTestFieldText(inven, "_root.stat_txt8"));
		EXPECT_EQ(row.line2, menuTestFieldText(inven, "_root.stat_txt9"));
		// The line after the two bonuses keeps its place and text even while both of them are
		// blank.
		EXPECT_EQ("EVA 7", menuTestFieldText(inven, "_root.stat_txt10"));
	}
	inven.Unload();
}

TEST_F(ScreenLabels, TheBattleResultNamesItsRanksAndItsLevelUpLine)
{
	UI_BattleResult result;
	ASSERT_NO_FATAL_FAILURE(open(result, "battleResult_ipad"));
	GameCommon::ResultChar_ line;
	line.name = "Zadozod";
	// The count runs from 90 to 120 and so passes the 100 at which the next level starts, which is
	// the case the level-up line is for.
	line.expBefore = 90;
	line.expNext = 100;
	line.expAfter = 120;
	struct Row
	{
		int time;
		int damage;
		const char* timeWord;
		const char* damageWord;
	};
	// The two ranks run against each other: time 0 is the swiftest while damage 0 is the lightest.
	// Pairing 0 with 2 and 2 with 0 makes the test fail if the two arguments are swapped; the
	// middle row alone would not show it.
	const Row rows[] = {{0, 2, "Swift", "Heavy"}, {1, 1, "Steady", "Fair"}, {2, 0, "Long", "Light"}};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.timeWord);
		result.ShowResultVector({line}, 300, UI_BattleResult::kResultValue, row.time, row.damage, {}, {});
		EXPECT_EQ("Time", menuTestFieldText(result, "_root.str6_txt"));
		EXPECT_EQ(row.timeWord, menuTestFieldText(result, "_root.time_txt"));
		EXPECT_EQ("Damage taken", menuTestFieldText(result, "_root.str7_txt"));
		EXPECT_EQ(row.damageWord, menuTestFieldText(result, "_root.damage_txt"));
	}
	EXPECT_EQ("Level up", menuTestFieldText(result, "_root.lvup1_txt")) << "the line shown once the count passes 100";
	result.Unload();
}

// Each column of the battle result is labelled with what it shows: the EXP counting up, and
// the EXP at which the next level starts; in English and in French.
TEST_F(ScreenLabels, TheBattleResultLabelsItsColumnsWithWhatTheyShow)
{
	struct Row
	{
		int language;
		const char* experience;
		const char* next;
	};
	for (const Row& row : {Row{0, "Experience", "Next level"}, Row{1, "Expérience", "Niveau suivant"}})
	{
		SCOPED_TRACE(row.language);
		useLanguage(row.language);
		UI_BattleResult result;
		ASSERT_NO_FATAL_FAILURE(open(result, "battleResult_ipad"));
		GameCommon::ResultChar_ line;
		line.name = "Zadozod";
		line.expBefore = 90;
		// 400 differs from both 90 and 120, so a column filled with the wrong figure shows up in
		// the last check.
		line.expNext = 400;
		line.expAfter = 120;
		result.ShowResultVector({line}, 300, UI_BattleResult::kResultValue, 0, 0, {}, {});
		EXPECT_EQ(row.experience, menuTestFieldText(result, "_root.str2_txt"));
		EXPECT_EQ(row.next, menuTestFieldText(result, "_root.str3_txt"));
		EXPECT_EQ("400", menuTestFieldText(result, "_root.next1_txt")) << "the column under the label";
		result.Unload();
	}
	useLanguage(0);
}

TEST_F(ScreenLabels, TheAllEnemiesTargetButtonIsNamed)
{
	UI_Battle battle;
	ASSERT_NO_FATAL_FAILURE(open(battle, "battle_ipad"));
	struct Row
	{
		int type;
		const char* label;
	};
	// Type 2 aims at every ally, 3 at every enemy, 5 at everyone; one entry takes the third place.
	for (const Row& row : {Row{3, "All enemies"}, Row{2, "All allies"}, Row{5, "Everyone"}})
	{
		SCOPED_TRACE(row.label);
		// The same screen and the same button serve all three types, so the word has to be written
		// anew on each call; a label left from the type before would fail.
		battle.getMonsterList(row.type);
		EXPECT_EQ(row.label, menuTestFieldText(battle, "_root.target3_btn.label_txt"));
	}
	battle.Unload();
}

namespace
{

class NamedMiniMapLinks : public IScreenHost
{
public:
	const char* getCurrentMapName() override { return Current; }
	const char* Current = "";
};

} // namespace

TEST_F(ScreenLabels, TheMiniMapIsTitledWithThePlacesName)
{
	UI_MiniMap map;
	ASSERT_NO_FATAL_FAILURE(open(map, "miniMap_ipad"));
	NamedMiniMapLinks links;
	ScopedScreenHost useHost(&links);
	struct Row
	{
		int language;
		const char* region;
		const char* title;
	};
	// The region's identifier is looked up for a name in the current language. The last row
	// follows one with a title, so an unknown region must clear the field and not keep the earlier
	// name.
	const Row rows[] = {
		{0, "plain", "Bram's Meadow"},
		{0, "cave", "The Ridge"},
		{1, "plain", "Le pré de Bram"},
		{0, "nowhere", ""},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.region);
		useLanguage(row.language);
		links.Current = row.region;
		map.init(0, 0, 100, 100);
		EXPECT_EQ(row.title, menuTestFieldText(map, "_root.map_txt"));
	}
	useLanguage(0);
	map.Unload();
}

TEST_F(ScreenLabels, LystysCallOfTheSpiritHasOneNameInEveryText)
{
	// Skill 5 is Lysty's call, 36 the strike of the spirit it brings; its popup shows 36's name.
	for (const char* table : {"data/odsbinary/SKILL_NAME.she", "data/odsbinary/SKILL_NAME_FR.she"})
	{
		SCOPED_TRACE(table);
		XMLData_* names = KResource::getXmlFile(table);
		ASSERT_NE(nullptr, names);
		// The name of the call is taken from the table and compared with the strike's, so it may
		// be worded as a translation likes, provided it holds "Agir" and both skills share it.
		const std::string call = KResource::readStr(names, 5, 0);
		EXPECT_NE(std::string::npos, call.find("Agir")) << call;
		EXPECT_EQ(call, KResource::readStr(names, 36, 0));
		// The table was opened by this test and is given back here, once for each of the two
		// files.
		KResource::freeXMLfile(names);
	}
	std::ifstream readme(KV_SOURCE_DIR "/README.md");
	const std::string text((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
	// This also shows that the file was read: an empty text would pass the next check, which wants
	// a phrase to be absent.
	EXPECT_NE(std::string::npos, text.find("Call of Agir"));
	EXPECT_EQ(std::string::npos, text.find("Gale of Agir"));
}

namespace
{

//! The game's item table, in English, and an empty bag.
void emptyBagWithTheGamesItems()
{
	// The item table and the inventory are shared by the whole process, so both are emptied first;
	// items left by an earlier test would add rows to the lists.
	CItemManager* items = Singleton<CItemManager>::GetInstance();
	items->Clear();
	items->Set("data/odsbinary/ITEM_VALUE.she");
	// Item names stay English even when a test has switched the texts to French, which is why such
	// tests compare the screen's own words and not the names of items.
	items->SetLanguage(0);
	Singleton<CInventory>::GetInstance()->Clear_All();
}

// The screen asks who leads and who is in the party. The leader is named, while the members are
// default-made, enough for listing items without a real party behind them.
class BagLinks : public IScreenHost
{
public:
	std::string leaderId() override { return "zadozod"; }
	UI_Vender::Member partyMember(int) override { return UI_Vender::Member(); }
};

} // namespace

TEST_F(ScreenLabels, TheBagListsThePotionOnceWithItsCountAfterTheQuestGivesAnother)
{
	CItemManager* items = Singleton<CItemManager>::GetInstance();
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	emptyBagWithTheGamesItems();
	// The chest by the trees, then the wolves' quest, as the demo gives them.
	ASSERT_EQ(1, inventory->AddTreasureBoxItem("potion", 1));
	// The potion now comes a second time, by its id 21001, where the chest gave it by name. One
	// and one must join in a single stack, so the list has one entry and its row reads x2.
	const pelune::u32 quest = 990001;
	CQuestReward::GetInstance()->SetReward(quest, 2, 21001);
	CQuestReward::GetInstance()->OnQuestComplete(quest);
	EXPECT_EQ(1u, inventory->GetItemTypeLIst_Inven(4, "All").size());

	BagLinks links;
	ScopedScreenHost useHost(&links);
	UI_Vender bag;
	ASSERT_NO_FATAL_FAILURE(open(bag, "vender_ipad"));
	bag.InitInven();
	EXPECT_TRUE(menuTestPress(bag, "tab4_btn"));
	const std::string row = menuTestFieldText(bag, "_root.item0_btn.label_txt");
	// A position of 0 means that the row starts with the item's name; the count may follow
	// anywhere after it.
	EXPECT_EQ(0u, row.find("Potion")) << row;
	EXPECT_NE(std::string::npos, row.find("x2")) << row;
	// The second row must stay hidden: a potion kept in a stack of its own would appear there even
	// if the first row looked right.
	EXPECT_FALSE(menuTestClipShown(bag, "_root.item1_btn")) << menuTestFieldText(bag, "_root.item1_btn.label_txt");
	bag.Unload();
	inventory->Clear_All();
	items->Clear();
}

// An empty tab of the bag says that it holds nothing, in English and in French; a tab with an
// item lists it without the word.
TEST_F(ScreenLabels, AnEmptyTabOfTheBagSaysNoItems)
{
	CItemManager* items = Singleton<CItemManager>::GetInstance();
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	BagLinks links;
	ScopedScreenHost useHost(&links);
	const struct
	{
		int language;
		const char* word;
	} cases[] = {{0, "No items"}, {1, "Aucun objet"}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.word);
		useLanguage(c.language);
		// The round before left a potion in the bag, so without this the French round would not
		// start with an empty tab.
		emptyBagWithTheGamesItems();
		UI_Vender bag;
		ASSERT_NO_FATAL_FAILURE(open(bag, "vender_ipad"));
		bag.InitInven();
		EXPECT_TRUE(menuTestPress(bag, "tab4_btn"));
		EXPECT_TRUE(menuTestClipShown(bag, "_root.empty_txt"));
		EXPECT_EQ(c.word, menuTestFieldText(bag, "_root.empty_txt"));
		EXPECT_FALSE(menuTestClipShown(bag, "_root.item0_btn"));

		ASSERT_EQ(1, inventory->AddItemID(21001, -1, 1));
		// The tab is pressed again after the item has gone in, so that the list is built from the
		// bag as it is now.
		EXPECT_TRUE(menuTestPress(bag, "tab4_btn"));
		EXPECT_FALSE(menuTestClipShown(bag, "_root.empty_txt"));
		EXPECT_TRUE(menuTestClipShown(bag, "_root.item0_btn"));
		bag.Unload();
	}
	inventory->Clear_All();
	items->Clear();
}

TEST_F(ScreenLabels, AnItemRowShowsAPriceOnlyInTheShopAndACountWhereTheBagIsListed)
{
	CItemManager* items = Singleton<CItemManager>::GetInstance();
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	emptyBagWithTheGamesItems();
	ASSERT_EQ(1, inventory->AddItemID(21001, -1, 1));
	CNpcVendor shop(1);
	shop.SetStoreItem(0, 21001u);

	BagLinks links;
	ScopedScreenHost useHost(&links);
	UI_Vender screen;
	ASSERT_NO_FATAL_FAILURE(open(screen, "vender_ipad"));
	struct Row
	{
		const char* where;
		bool shop;
		bool selling;
		const char* text;
	};
	// The potion costs 30 and sells for half; the bag holds one.
	const Row rows[] = {
		{"the item screen's bag", false, false, "Potion   x1"},
		{"the shop's wares", true, false, "Potion   30"},
		{"the shop's sell list", true, true, "Potion   15   x1"},
	};
	// One screen goes through all the rows, so each opening has to replace the layout of the one
	// before: the price must appear when the bag becomes a shop, and the count again once it
	// sells.
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.where);
		if (row.shop)
			screen.initVender(&shop);
		else
			screen.InitInven();
		// The shop opens with its wares, so the sell list needs one press on mode_btn before the
		// tab is chosen.
		if (row.selling)
		{
			EXPECT_TRUE(menuTestPress(screen, "mode_btn"));
		}
		EXPECT_TRUE(menuTestPress(screen, "tab4_btn"));
		EXPECT_EQ(row.text, menuTestFieldText(screen, "_root.item0_btn.label_txt"));
	}
	screen.Unload();
	inventory->Clear_All();
	items->Clear();
}

// The tip shown on the first visit to the shop speaks of the shop: its tabs and its Buy, Sell
// and Back buttons by the names the shop shows, never of the bag; in English and in French.
TEST_F(ScreenLabels, TheShopsFirstTipNamesTheShopsButtons)
{
	// The text that the shop's tutorial shows, read from its script.
	const std::string script = CTutorialManager::GetScript(CTutorialManager::ShopTutorial);
	// The script's name is cut from "tutorials/" on and looked up in the source folder, so the
	// test reads the text that the tutorial really asks for and follows it if the script names
	// another row.
	std::ifstream file(std::string(KV_SOURCE_DIR) + "/content/scripts/" + script.substr(script.find("tutorials/")));
	const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	const std::size_t call = source.find("KV.GetStr(");
	ASSERT_NE(std::string::npos, call) << script;
	// "KV.GetStr(" is 10 characters long, so the number starts right behind it; stoul stops at the
	// first character that is not a digit. If the script has several such calls, the first one
	// counts.
	const unsigned tip = static_cast<unsigned>(std::stoul(source.substr(call + 10)));

	emptyBagWithTheGamesItems();
	CNpcVendor shop(1);
	shop.SetStoreItem(0, 21001u);
	BagLinks links;
	ScopedScreenHost useHost(&links);
	for (int language : {0, 1})
	{
		SCOPED_TRACE(language);
		useLanguage(language);
		UI_Vender screen;
		ASSERT_NO_FATAL_FAILURE(open(screen, "vender_ipad"));
		screen.initVender(&shop);
		const std::string text = CTextManager::GetInstance()->GetStr(tip);
		for (const char* button : {"action_btn", "mode_btn", "close_btn"})
		{
			const std::string label = menuTestFieldText(screen, (std::string("_root.") + button + ".label_txt").c_str());
			// An empty label would be found in any text at position 0 and the check after it would
			// pass.
			ASSERT_FALSE(label.empty()) << button;
			EXPECT_NE(std::string::npos, text.find(label)) << button << " \"" << label << "\" in: " << text;
		}
		EXPECT_NE(std::string::npos, text.find(language == 0 ? "tab" : "onglet")) << text;
		EXPECT_EQ(std::string::npos, text.find(language == 0 ? "bag" : "sac")) << text;
		screen.Unload();

		// The whole tip shows: the box holds three lines above its OK, which covers a fourth.
		UI_Tutorial tips;
		ASSERT_NO_FATAL_FAILURE(open(tips, "tutorial_ipad"));
		// Gives the height of a tip as the box wraps it, or -1 if the field or its height cannot
		// be read.
		auto lines = [&tips](const char* tip) {
			tips.setPopup(true, tip);
			tips.Update(33, true);
			swfrt::as_value height;
			swfrt::character* field = tips.Find("_root.popup_txt");
			return field && field->get_member(swfrt::kx_stringi("textHeight"), &height) ? height.to_number() : -1.0;
		};
		// A tip of one short word measures one line, so the limit of three lines follows the font
		// and needs no fixed number of pixels. The check for more than 0 also catches the -1 of a
		// missing field.
		const double line = lines("OK");
		ASSERT_GT(line, 0.0);
		EXPECT_LE(lines(text.c_str()), 3 * line) << text;
		tips.Unload();
	}
	useLanguage(0);
	Singleton<CInventory>::GetInstance()->Clear_All();
	Singleton<CItemManager>::GetInstance()->Clear();
}

namespace
{
//! A property of a clip, as its script reads it; -1 for a missing clip.
double labelProperty(swfrt::character* clip, const char* name)
{
	swfrt::as_value value;
	return clip && clip->get_member(swfrt::kx_stringi(name), &value) ? value.to_number() : -1.0;
}
} // namespace

// The shop's purse is captioned as gold; Buy keeps the left place and Sell the right one while
// buying and while selling; the picked row wears a frame that leaves with a new list.
TEST_F(ScreenLabels, TheShopCaptionsItsPurseKeepsBuyAndSellInPlaceAndFramesThePickedRow)
{
	CItemManager* items = Singleton<CItemManager>::GetInstance();
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	emptyBagWithTheGamesItems();
	ASSERT_EQ(1, inventory->AddItemID(21001, -1, 1));
	inventory->SetGold(300, false);
	CNpcVendor shop(1);
	shop.SetStoreItem(0, 21001u);
	// A second ware gives the list a second row, which the last part of the test picks.
	shop.SetStoreItem(0, 22001u);

	BagLinks links;
	ScopedScreenHost useHost(&links);
	for (int language : {0, 1})
	{
		SCOPED_TRACE(language);
		useLanguage(language);
		UI_Vender screen;
		ASSERT_NO_FATAL_FAILURE(open(screen, "vender_ipad"));
		screen.initVender(&shop);
		EXPECT_EQ(language == 0 ? "Gold 300" : "Or 300", menuTestFieldText(screen, "_root.money_txt"));
		const std::string buy = CTextManager::GetInstance()->GetStr(1054);
		const std::string sell = CTextManager::GetInstance()->GetStr(1055);
		// Looks up the button by the word it wears and returns its x, because the word for an
		// action may sit on either button depending on the mode. If neither wears it the result is
		// -1, which fails the check against 640.
		auto placeOf = [&screen](const std::string& label) {
			for (const char* button : {"action_btn", "mode_btn"})
				if (menuTestFieldText(screen, (std::string("_root.") + button + ".label_txt").c_str()) == label)
					return labelProperty(screen.Find((std::string("_root.") + button).c_str()), "_x");
			return -1.0;
		};
		for (bool selling : {false, true})
		{
			SCOPED_TRACE(selling ? "selling" : "buying");
			EXPECT_EQ(640.0, placeOf(buy));
			EXPECT_GT(placeOf(sell), placeOf(buy)) << "Sell on the right of Buy";
			// The press comes at the end of the buying round, so the second round finds the shop
			// selling without opening it again.
			if (!selling)
			{
				EXPECT_TRUE(menuTestPress(screen, "mode_btn"));
			}
		}
		screen.Unload();
	}
	useLanguage(0);

	UI_Vender screen;
	ASSERT_NO_FATAL_FAILURE(open(screen, "vender_ipad"));
	screen.initVender(&shop);
	EXPECT_TRUE(menuTestPress(screen, "tab4_btn"));
	EXPECT_FALSE(menuTestClipShown(screen, "_root.sel_mc")) << "nothing picked yet";
	EXPECT_TRUE(menuTestPress(screen, "item1_btn"));
	ASSERT_TRUE(menuTestClipShown(screen, "_root.sel_mc"));
	swfrt::character* frame = screen.Find("_root.sel_mc");
	swfrt::character* row = screen.Find("_root.item1_btn");
	ASSERT_TRUE(frame && row);
	EXPECT_LT(labelProperty(frame, "_y"), labelProperty(row, "_y"));
	// With 52 for the frame's height and 44 for the row's, the two checks together hold the
	// frame's top to less than 8 pixels above the row's top, so that it sticks out both above and
	// below.
	EXPECT_GT(labelProperty(frame, "_y") + 52.0, labelProperty(row, "_y") + 44.0) << "the frame lies around the picked row";
	EXPECT_TRUE(menuTestPress(screen, "tab0_btn"));
	EXPECT_FALSE(menuTestClipShown(screen, "_root.sel_mc")) << "a new list drops the pick";
	screen.Unload();
	inventory->Clear_All();
	items->Clear();
}

namespace
{
// The corners are the upper left and the lower right one; y grows downwards, as on the stage.
struct Box
{
	double x0, y0, x1, y1;
};
//! A clip's place and size on the stage, as its script reads them.
Box labelBox(swfrt::character* clip)
{
	// This takes _x and _y for the upper left corner, which holds for clips drawn from their
	// origin. A missing clip gives -1 for all four and so the box {-1, -1, -2, -2}, which lies
	// inside no plate that starts at 0 or beyond.
	const double x = labelProperty(clip, "_x"), y = labelProperty(clip, "_y");
	return {x, y, x + labelProperty(clip, "_width"), y + labelProperty(clip, "_height")};
}
// Touching edges still count as inside. Both boxes must be measured from the same parent, or the
// comparison means nothing.
bool labelInside(const Box& inner, const Box& outer)
{
	return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}
// All the title's buttons, the hidden web ones included: their words are measured and they must be
// gone while a page is up, even though three of them do not come back with the title.
const char* const kTitleButtons[] = {"newgame_btn", "continue_btn", "options_btn", "info_btn", "help_btn", "about_btn",
	"moregames_btn", "portal_btn", "exit_btn"};
//! Those that show on the title page (the web ones stay hidden).
const char* const kShownTitleButtons[] = {"newgame_btn", "continue_btn", "options_btn", "help_btn", "about_btn",
	"exit_btn"};
} // namespace

// Help and About lie under the title's name, hide the title page's buttons while they
// are up and hold their own buttons inside their plate; every title button's word fits inside
// it with room at both ends, in English and in French.
TEST_F(ScreenLabels, TheTitlePagesCoverTheTitleButtonsAndHoldTheirOwn)
{
	for (int language : {0, 1})
	{
		SCOPED_TRACE(language);
		useLanguage(language);
		UI_MainMenu title;
		ASSERT_NO_FATAL_FAILURE(open(title, "mainMenu_ipad"));
		title.init();
		for (const char* button : kTitleButtons)
		{
			const std::string path = std::string("_root.") + button;
			swfrt::character* label = title.Find((path + ".label_txt").c_str());
			ASSERT_TRUE(label) << button;
			// 16 pixels leave 8 at either end of a centred word: a button 120 wide can hold a text
			// of up to 104. textWidth measures the text itself, so a long French word shows up
			// even if the field is wider.
			EXPECT_LE(labelProperty(label, "textWidth") + 16.0, labelProperty(title.Find(path.c_str()), "_width"))
				<< button << " \"" << menuTestFieldText(title, (path + ".label_txt").c_str()) << "\"";
		}
		const Box name = labelBox(title.Find("_root.title_txt"));
		const struct
		{
			const char* opener;
			const char* page;
			std::vector<const char*> own;
		} pages[] = {{"help_btn", "_root.help_mc", {"help_next_btn", "back_btn"}},
			{"about_btn", "_root.about_mc", {"back_btn"}}};
		for (const auto& page : pages)
		{
			SCOPED_TRACE(page.page);
			EXPECT_TRUE(menuTestPress(title, page.opener));
			ASSERT_TRUE(menuTestClipShown(title, page.page));
			const Box plate = labelBox(title.Find((std::string(page.page) + ".panel").c_str()));
			// A panel's place is given within its page, so the page's own place is added to get
			// stage coordinates: a panel at y 10 in a page at y 100 lies at 110. Just this corner
			// is used, the two zeros are not. The size is taken over as it is, which supposes an
			// unscaled page.
			const Box placed = {plate.x0 + labelProperty(title.Find(page.page), "_x"),
				plate.y0 + labelProperty(title.Find(page.page), "_y"), 0, 0};
			const Box panel = {placed.x0, placed.y0, placed.x0 + (plate.x1 - plate.x0), placed.y0 + (plate.y1 - plate.y0)};
			// The plate may begin 90 pixels below the top of the title's name at the earliest.
			EXPECT_GE(panel.y0, name.y0 + 90.0) << "the title's name stays in view above the page";
			EXPECT_FALSE(menuTestClipShown(title, "_root.prompt_txt")) << "nothing of the title page peeks out";
			for (const char* button : kTitleButtons)
				EXPECT_FALSE(menuTestClipShown(title, (std::string("_root.") + button).c_str())) << button;
			for (const char* button : page.own)
			{
				ASSERT_TRUE(menuTestClipShown(title, (std::string("_root.") + button).c_str())) << button;
				EXPECT_TRUE(labelInside(labelBox(title.Find((std::string("_root.") + button).c_str())), panel)) << button;
			}
			// Going back ends the page before the next opener is pressed, as the openers are title
			// buttons that stay hidden while a page is up.
			EXPECT_TRUE(menuTestPress(title, "back_btn"));
			EXPECT_FALSE(menuTestClipShown(title, page.page));
			for (const char* button : kShownTitleButtons)
				EXPECT_TRUE(menuTestClipShown(title, (std::string("_root.") + button).c_str())) << button;
		}
		title.Unload();
	}
	useLanguage(0);
}

// The buttons of the options' rows lie inside the rows' plate.
TEST_F(ScreenLabels, TheOptionsButtonsLieInsideTheirPlate)
{
	UI_Option options;
	ASSERT_NO_FATAL_FAILURE(open(options, "option_ipad"));
	options.init(UI_Option::ModeTitle);
	// The plate and the buttons are all children of _root, so their boxes compare directly and
	// need no shift as on the title's pages.
	const Box plate = labelBox(options.Find("_root.frame_panel"));
	for (const char* button : {"music_down_btn", "music_up_btn", "effects_down_btn", "effects_up_btn", "voice_btn",
			 "party_btn", "lang_prev_btn", "lang_next_btn", "side_btn"})
		EXPECT_TRUE(labelInside(labelBox(options.Find((std::string("_root.") + button).c_str())), plate)) << button;
	options.Unload();
}

// French is written with its accents, and the font the screens draw with holds every letter of
// the French texts.
TEST_F(ScreenLabels, FrenchIsWrittenWithItsAccentsInTheFontsOwnLetters)
{
	useLanguage(1);
	const CTextManager* texts = CTextManager::GetInstance();
	EXPECT_STREQ("Français", texts->GetStr(1192));
	EXPECT_STREQ("Touchez l'écran", texts->GetStr(1209));
	EXPECT_STREQ("Communauté", texts->GetStr(2376));

	FT_Library library = nullptr;
	ASSERT_EQ(0, FT_Init_FreeType(&library));
	FT_Face face = nullptr;
	ASSERT_EQ(0, FT_New_Face(library, (std::string(KV_ASSET_DIR) + "/Vera.ttf").c_str(), 0, &face));
	int checked = 0;
	for (const char* table : {"TEXT_VALUE_FR.tsv", "ITEM_TEXT_FR.tsv"})
	{
		std::ifstream file(std::string(KV_SOURCE_DIR) + "/content/tables/" + table);
		const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		ASSERT_FALSE(text.empty()) << table;
		// Walks the text one UTF-8 character at a time. The step at the end of the loop is the
		// size of the whole character, so the next lead byte is found without looking at the bytes
		// between.
		for (std::size_t k = 0; k < text.size();)
		{
			const unsigned char lead = static_cast<unsigned char>(text[k]);
			// The lead byte tells the length: below 0x80 a single byte, below 0xE0 two, below 0xF0
			// three, and four above that. Single bytes are not checked against the font, and a
			// character cut off by the end of the file is passed over.
			const int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
			if (size > 1 && k + size <= text.size())
			{
				// The mask keeps the lead byte's own bits, and each byte that follows adds six.
				// For é, bytes C3 A9, this gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
				unsigned code = lead & (size == 2 ? 0x1F : size == 3 ? 0x0F : 0x07);
				for (int i = 1; i < size; ++i)
					code = (code << 6) | (static_cast<unsigned char>(text[k + i]) & 0x3F);
				// FreeType answers 0 for a character that the font does not have, which would be
				// drawn as the missing-glyph box.
				EXPECT_NE(0u, FT_Get_Char_Index(face, code)) << table << ": U+" << std::hex << code;
				++checked;
			}
			k += size;
		}
	}
	// A table written without accents would pass the loop with nothing checked, so a fair number
	// of such letters is demanded over both files.
	EXPECT_GT(checked, 100) << "the French tables carry their accents";
	// The face goes before the library, since closing the library also frees the faces opened from
	// it.
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	useLanguage(0);
}
