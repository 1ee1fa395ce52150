// The pause menu's screens as a player meets them in the demo's field (the build's content, a new
// game): the Shards page marks the tab tapped, the save page asks before writing over a filled
// slot, and the Items, Help, Quests and Equipment pages show what they are for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/state/GameState.h"
#include "app/state/SaveSlot.h"
#include "game/rpg/CInventory.h"
#include "game/world/CSavePoint.h"
#include "menus/MenuMgr.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_SaveLoad.h"
#include "tests/app/DemoMenuFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;

namespace
{

class DemoPauseScreens : public demofield::DemoFieldMenus
{
protected:
	//! Whether the clip band stands round the clip button, a little larger.
	static bool behind(IMenuBase* screen, const std::string& band, const std::string& button)
	{
		const double bx = number(screen, band, "_x"), by = number(screen, band, "_y");
		const double x = number(screen, button, "_x"), y = number(screen, button, "_y");
		return bx <= x && by <= y && bx + number(screen, band, "_width") >= x + number(screen, button, "_width") &&
			by + number(screen, band, "_height") >= y + number(screen, button, "_height");
	}
};

class DemoSavePage : public demofield::DemoFieldWithoutSaves
{
protected:
	//! The leader walks up to the meadow's stone and taps its SAVE: the save page.
	void openSavePage()
	{
		CSavePoint* stone = object<CSavePoint>("save1");
		ASSERT_NE(nullptr, stone);
		ASSERT_NO_FATAL_FAILURE(approach(stone->m_vPosition + pelune::core::vector3df(0, -700, 0), stone));
		ASSERT_TRUE(menuTestPress(*Hud, "use_btn"));
		frame(Second / 2);
		Page = dynamic_cast<UI_SaveLoad*>(App->getMenuMgr()->getSaveLoad());
		ASSERT_NE(nullptr, Page);
		ASSERT_TRUE(Page->isOpen());
	}
	//! Taps the slot: the question asked.
	std::string ask(int slot)
	{
		EXPECT_TRUE(menuTestPress(*Page, "slot" + std::to_string(slot) + "_btn"));
		frame(2);
		EXPECT_TRUE(menuTestClipShown(*Hud, "_root.yes_btn")) << "slot " << slot << " asks first";
		return menuTestFieldText(*Hud, "_root.popup_txt");
	}
	void answer(const char* button)
	{
		ASSERT_TRUE(menuTestPress(*Hud, button));
		frame(Second / 2);
	}

	UI_SaveLoad* Page = nullptr;
};

} // namespace

// The tab tapped is the one marked: on opening the sword tab, after a tap on the armour tab
// (whose list is empty in a new game) that one and no longer the sword's.
TEST_F(DemoPauseScreens, TheShardsPageMarksTheTabTapped)
{
	ASSERT_NO_FATAL_FAILURE(openFromMenu("11"));
	IMenuBase* shards = App->getMenuMgr()->getSlot(MenuMgr::SlotShard);
	ASSERT_NE(nullptr, shards);
	ASSERT_TRUE(menuTestClipShown(*shards, "_root.tab0_btn"));
	ASSERT_TRUE(menuTestClipShown(*shards, "_root.tab_mc")) << "a mark of the chosen tab";
	EXPECT_TRUE(behind(shards, "_root.tab_mc", "_root.tab0_btn")) << "the sword tab is chosen at first";
	for (const int tab : {1, 3, 0})
	{
		SCOPED_TRACE("tab " + std::to_string(tab));
		ASSERT_TRUE(menuTestPress(*shards, "tab" + std::to_string(tab) + "_btn"));
		frame(2);
		EXPECT_TRUE(menuTestClipShown(*shards, "_root.tab_mc"));
		for (int other = 0; other < 4; ++other)
			EXPECT_EQ(other == tab, behind(shards, "_root.tab_mc", "_root.tab" + std::to_string(other) + "_btn"))
				<< "tab " << other;
	}
}

// An empty slot is asked about as before; a slot that holds a save warns that it is written
// over, in each language, No keeps the earlier save and Yes writes the new one.
TEST_F(DemoSavePage, SavingOverAFilledSlotAsksFirst)
{
	ASSERT_NO_FATAL_FAILURE(openSavePage());
	const std::string path = GetSaveSlotPath(2);
	EXPECT_EQ("Save the game here?", ask(2));
	ASSERT_NO_FATAL_FAILURE(answer("yes_btn"));
	ASSERT_TRUE(std::filesystem::exists(path));
	const auto written = std::filesystem::last_write_time(path);
	const struct
	{
		int language;
		const char* question;
	} languages[] = {{0, "This slot already holds a saved game. Save over it?"},
		{1, "Cet emplacement contient déjà une partie. Sauvegarder par-dessus ?"}};
	for (const auto& language : languages)
	{
		SCOPED_TRACE(language.language);
		App->getMenuMgr()->SetLocalization(language.language, true);
		EXPECT_EQ(language.question, ask(2));
		ASSERT_NO_FATAL_FAILURE(answer("no_btn"));
		EXPECT_EQ(written, std::filesystem::last_write_time(path)) << "No keeps the earlier save";
	}
	App->getMenuMgr()->SetLocalization(0, true);
	EXPECT_EQ("Save the game here?", ask(3)) << "the empty slot beside it";
	ASSERT_NO_FATAL_FAILURE(answer("no_btn"));
	EXPECT_FALSE(std::filesystem::exists(GetSaveSlotPath(3)));
	ask(2);
	ASSERT_NO_FATAL_FAILURE(answer("yes_btn"));
	EXPECT_TRUE(std::filesystem::exists(path));
	EXPECT_TRUE(Page->isOpen());
}

// Items with a party of two shows two member buttons and none for the empty third place.
TEST_F(DemoPauseScreens, ItemsShowsNoButtonForAnEmptyPlace)
{
	run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n");
	frame(Second);
	ASSERT_NO_FATAL_FAILURE(openFromMenu("12"));
	IMenuBase* items = App->getMenuMgr()->getSlot(MenuMgr::SlotVender);
	ASSERT_NE(nullptr, items);
	EXPECT_TRUE(menuTestClipShown(*items, "_root.member0_btn"));
	EXPECT_TRUE(menuTestClipShown(*items, "_root.member1_btn"));
	EXPECT_NE(std::string::npos, menuTestFieldText(*items, "_root.member1_btn.label_txt").find("Lysty"));
	EXPECT_FALSE(menuTestClipShown(*items, "_root.member2_btn"))
		<< "the third place reads \"" << menuTestFieldText(*items, "_root.member2_btn.label_txt") << "\"";
}

// The help opened from the game's menu shows its pages without the title screen's big name.
TEST_F(DemoPauseScreens, TheHelpFromTheGamesMenuHasNoTitleHeader)
{
	ASSERT_NO_FATAL_FAILURE(openFromMenu("21"));
	IMenuBase* help = App->getMenuMgr()->Get_MainMenu();
	ASSERT_NE(nullptr, help);
	ASSERT_TRUE(menuTestClipShown(*help, "_root.help_mc"));
	EXPECT_FALSE(menuTestClipShown(*help, "_root.title_txt")) << menuTestFieldText(*help, "_root.title_txt");
}

// With no quest under way the Quests page says so under Active; once one is given the words go
// and its button stands there.
TEST_F(DemoPauseScreens, TheQuestsPageSaysWhenNoQuestIsUnderWay)
{
	// Every quest done, and those that follow on from them.
	for (int round = 0; round < 10 && !CQuestProc::GetInstance()->GetActive().empty(); ++round)
	{
		std::string done;
		for (const auto& quest : CQuestProc::GetInstance()->GetActive())
			done += "KV.DoQuestComplete(" + std::to_string(quest.first) + ")\n";
		run(done.c_str());
		frame(Second);
	}
	ASSERT_TRUE(CQuestProc::GetInstance()->GetActive().empty());
	ASSERT_NO_FATAL_FAILURE(openFromMenu("16"));
	IMenuBase* quests = App->getMenuMgr()->getSlot(MenuMgr::SlotSubQuest);
	ASSERT_NE(nullptr, quests);
	ASSERT_FALSE(menuTestClipShown(*quests, "_root.quest0_btn")) << "every quest is done";
	EXPECT_TRUE(menuTestClipShown(*quests, "_root.none_txt"));
	EXPECT_EQ("No quest under way.", menuTestFieldText(*quests, "_root.none_txt"));
	ASSERT_TRUE(menuTestPress(*quests, "back_btn"));
	frame(Second / 2);
	App->getMenuMgr()->setUIProcessEnable(MenuMgr::SlotInGameMenu, 0);
	frame(Second / 2);
	run("KV.AddQuest(40)\n");
	frame(Second);
	ASSERT_NO_FATAL_FAILURE(openFromMenu("16"));
	EXPECT_TRUE(menuTestClipShown(*quests, "_root.quest0_btn"));
	EXPECT_FALSE(menuTestClipShown(*quests, "_root.none_txt"));
}

// Equipment's list of a place opens beside that place: the accessories' first row level with
// the Accessory place, the weapons' with the Weapon place.
TEST_F(DemoPauseScreens, EquipmentsListOpensBesideThePlaceTapped)
{
	ASSERT_GT(CInventory::GetInstance()->AddItemID(13101, -1, 1), 0);
	ASSERT_GT(CInventory::GetInstance()->AddItemID(12101, -1, 1), 0);
	ASSERT_NO_FATAL_FAILURE(openFromMenu("10"));
	IMenuBase* page = App->getMenuMgr()->getSlot(MenuMgr::SlotInven);
	ASSERT_NE(nullptr, page);
	for (const int tab : {3, 0})
	{
		SCOPED_TRACE("place " + std::to_string(tab));
		const std::string place = "_root.inv_btn" + std::to_string(tab);
		ASSERT_TRUE(menuTestPress(*page, "inv_btn" + std::to_string(tab)));
		frame(Second / 2);
		ASSERT_TRUE(menuTestClipShown(*page, "_root.item_btn0")) << "the list holds a row";
		EXPECT_NEAR(number(page, place, "_y"), number(page, "_root.item_btn0", "_y"), 4.0);
		EXPECT_LE(number(page, "_root.item_txt0", "_y") + number(page, "_root.item_txt0", "_height"), 600.0);
	}
}
