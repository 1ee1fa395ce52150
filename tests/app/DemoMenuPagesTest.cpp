// The in-game menu's Help, Options, Items and Equipment pages as a player opens them in the
// demo's field (the build's content): the help pages turn back as well as on and the saving page
// names the slots a stone offers, the options' Back button keeps the margin above the screen's
// bottom edge that the other screens' buttons keep, the Items screen closes back to the menu, and
// the Equipment page pages through the party in its order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MenuMgr.h"
#include "app/state/GameState.h"
#include "game/rpg/CPartySystem.h"
#include "menus/UI_InGameMenu.h"
#include "menus/UI_Inven.h"
#include "menus/UI_LeaderChange.h"
#include "menus/UI_Vender.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoMenuFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;

namespace
{

class DemoMenuPages : public demofield::DemoFieldMenus
{
};

} // namespace

// ">" turns on, "<" turns back, from the first page round to the last: each time the page's
// title is the one of the page turned to.
TEST_F(DemoMenuPages, HelpPagesTurnBackAsWellAsOn)
{
	ASSERT_NO_FATAL_FAILURE(openFromMenu("21"));
	IMenuBase* help = App->getMenuMgr()->Get_MainMenu();
	ASSERT_NE(nullptr, help);
	ASSERT_TRUE(menuTestClipShown(*help, "_root.help_mc")) << "the help pages are open";
	const std::string title = "_root.help_mc.help_title_txt";
	const std::string first = menuTestFieldText(*help, title.c_str());
	ASSERT_TRUE(menuTestPress(*help, "help_next_btn"));
	const std::string second = menuTestFieldText(*help, title.c_str());
	ASSERT_NE(first, second) << "\">\" turns the page";
	ASSERT_TRUE(menuTestClipShown(*help, "_root.help_prev_btn")) << "a \"<\" shows beside \">\"";
	ASSERT_TRUE(menuTestPress(*help, "help_prev_btn"));
	EXPECT_EQ(first, menuTestFieldText(*help, title.c_str())) << "\"<\" turns back to the first page";
	// From the first page "<" goes round to the last, which ">" leaves for the first again.
	ASSERT_TRUE(menuTestPress(*help, "help_prev_btn"));
	const std::string last = menuTestFieldText(*help, title.c_str());
	EXPECT_NE(first, last);
	ASSERT_TRUE(menuTestPress(*help, "help_next_btn"));
	EXPECT_EQ(first, menuTestFieldText(*help, title.c_str()));
	// "<" stands inside the page's plate, clear of ">" and Back.
	const double px = number(help, "_root.help_mc", "_x"), py = number(help, "_root.help_mc", "_y");
	const double pw = number(help, "_root.help_mc.panel", "_width"), ph = number(help, "_root.help_mc.panel", "_height");
	const double bx = number(help, "_root.help_prev_btn", "_x"), by = number(help, "_root.help_prev_btn", "_y");
	const double bw = number(help, "_root.help_prev_btn", "_width"), bh = number(help, "_root.help_prev_btn", "_height");
	EXPECT_GE(bx, px);
	EXPECT_LE(bx + bw, px + pw);
	EXPECT_LE(by + bh, py + ph);
	EXPECT_LE(bx + bw, number(help, "_root.help_next_btn", "_x")) << "left of \">\"";
}

// The options' Back button ends at least 16 pixels above the screen's bottom edge, as the other
// screens' Back buttons do, and lies on neither the rows' plate nor the hint under it.
TEST_F(DemoMenuPages, TheOptionsBackButtonKeepsAMarginAboveTheBottomEdge)
{
	ASSERT_NO_FATAL_FAILURE(openFromMenu("18"));
	IMenuBase* options = App->getMenuMgr()->getOption();
	ASSERT_NE(nullptr, options);
	ASSERT_TRUE(menuTestClipShown(*options, "_root.back_btn"));
	const double top = number(options, "_root.back_btn", "_y");
	const double bottom = top + number(options, "_root.back_btn", "_height");
	EXPECT_LE(bottom, 600.0 - 16.0) << "Back ends at " << bottom;
	const double plate = number(options, "_root.frame_panel", "_y") + number(options, "_root.frame_panel", "_height");
	EXPECT_GE(top, plate) << "Back starts at " << top << " on the plate ending at " << plate;
	const double hint = number(options, "_root.hint_txt", "_x") + number(options, "_root.hint_txt", "textWidth");
	EXPECT_LE(hint, number(options, "_root.back_btn", "_x")) << "the hint's words end left of Back";
}

// The Items screen opened from the in-game menu closes back to the menu, not to the field.
TEST_F(DemoMenuPages, LeavingTheItemsScreenReturnsToTheInGameMenu)
{
	ASSERT_NO_FATAL_FAILURE(openFromMenu("12"));
	MenuMgr* menus = App->getMenuMgr();
	UI_Vender* items = dynamic_cast<UI_Vender*>(menus->getSlot(MenuMgr::SlotVender));
	ASSERT_NE(nullptr, items);
	ASSERT_TRUE(menus->getSlotState(MenuMgr::SlotVender).visible) << "the Items screen is open";
	ASSERT_TRUE(menuTestPress(*items, "close_btn"));
	frame(Second / 2);
	EXPECT_FALSE(menus->getSlotState(MenuMgr::SlotVender).visible) << "the Items screen is closed";
	EXPECT_TRUE(menus->getSlotState(MenuMgr::SlotInGameMenu).visible) << "the in-game menu is back";
	UI_InGameMenu* menu = dynamic_cast<UI_InGameMenu*>(menus->Get_InGameMenu());
	ASSERT_NE(nullptr, menu);
	EXPECT_TRUE(menu->m_menuOpen) << "the game stays paused";
}

// The help's page on saving says what a stone offers: the three lower slots, the top one being
// the auto-save.
TEST_F(DemoMenuPages, TheSavingHelpPageNamesTheThreeSlotsAStoneOffers)
{
	ASSERT_NO_FATAL_FAILURE(openFromMenu("21"));
	IMenuBase* help = App->getMenuMgr()->Get_MainMenu();
	ASSERT_NE(nullptr, help);
	std::string page;
	for (int k = 0; k < 13 && menuTestFieldText(*help, "_root.help_mc.help_title_txt") != "Saving"; ++k)
		ASSERT_TRUE(menuTestPress(*help, "help_next_btn"));
	ASSERT_EQ("Saving", menuTestFieldText(*help, "_root.help_mc.help_title_txt"));
	page = menuTestFieldText(*help, "_root.help_mc.help_txt");
	EXPECT_EQ(std::string::npos, page.find("four")) << page;
	EXPECT_NE(std::string::npos, page.find("three lower slots")) << page;
	EXPECT_NE(std::string::npos, page.find("auto-save")) << page;
}

// With Lysty put first on the Party page, the Equipment page opens on her and ">" pages through
// the party in its order: Lysty, Zadozod, Taric, and round to Lysty again.
TEST_F(DemoMenuPages, TheEquipmentPagePagesThroughThePartyInItsOrder)
{
	run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n"
	    "KV.AddPartyMember(\"taric\", \"taric\", 1)\n");
	frame(Second);
	CPartySystem& party = State->m_PartySystem;
	const int lysty = party.GetCharIndex("lysty"), zadozod = party.GetCharIndex("zadozod"),
		taric = party.GetCharIndex("taric");
	ASSERT_TRUE(lysty >= 0 && zadozod >= 0 && taric >= 0);
	ASSERT_NO_FATAL_FAILURE(openFromMenu("13"));
	UI_LeaderChange* order = dynamic_cast<UI_LeaderChange*>(App->getMenuMgr()->Get_LeaderChange());
	ASSERT_NE(nullptr, order);
	const std::string places = std::to_string(lysty) + "|" + std::to_string(zadozod) + "|" + std::to_string(taric) +
		"|-1|-1|-1|-1";
	order->OnFSCommand("2", places.c_str());
	frame(Second / 2);
	ASSERT_EQ(party.GetPartyMember("lysty"), party.m_pLeader) << "Lysty leads";

	ASSERT_NO_FATAL_FAILURE(openFromMenu("10"));
	UI_Inven* equipment = dynamic_cast<UI_Inven*>(App->getMenuMgr()->getSlot(MenuMgr::SlotInven));
	ASSERT_NE(nullptr, equipment);
	std::vector<std::string> paged;
	for (int k = 0; k < 4; ++k)
	{
		paged.push_back(menuTestFieldText(*equipment, "_root.name_txt"));
		equipment->OnFSCommand("15", "");
		frame(2);
	}
	EXPECT_EQ((std::vector<std::string>{"Lysty", "Zadozod", "Taric", "Lysty"}), paged);
}

// On the Party page a tapped member is marked as picked: its card stays fully drawn, as an
// enabled button is, and a lit frame stands round it until the swap is made.
TEST_F(DemoMenuPages, ThePartyPageLightsThePickedMemberRatherThanGreyingIt)
{
	run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n");
	frame(Second);
	ASSERT_NO_FATAL_FAILURE(openFromMenu("13"));
	UI_LeaderChange* order = dynamic_cast<UI_LeaderChange*>(App->getMenuMgr()->Get_LeaderChange());
	ASSERT_NE(nullptr, order);
	ASSERT_EQ("Lysty", menuTestFieldText(*order, "_root.slot1_btn.label_txt"));
	EXPECT_EQ(0.0, number(order, "_root.mark_mc", "_visible")) << "nothing picked yet";
	ASSERT_TRUE(menuTestPress(*order, "slot1_btn"));
	frame(2);
	EXPECT_EQ(100.0, number(order, "_root.slot1_btn", "_alpha")) << "the picked card is not faded";
	EXPECT_EQ(1.0, number(order, "_root.mark_mc", "_visible")) << "a lit frame marks it";
	const double x = number(order, "_root.slot1_btn", "_x"), y = number(order, "_root.slot1_btn", "_y");
	EXPECT_LT(number(order, "_root.mark_mc", "_x"), x);
	EXPECT_LT(number(order, "_root.mark_mc", "_y"), y);
	EXPECT_GT(number(order, "_root.mark_mc", "_x") + number(order, "_root.mark_mc", "_width"),
		x + number(order, "_root.slot1_btn", "_width"));
	EXPECT_GT(number(order, "_root.mark_mc", "_y") + number(order, "_root.mark_mc", "_height"),
		y + number(order, "_root.slot1_btn", "_height"));
	ASSERT_TRUE(menuTestPress(*order, "slot0_btn"));
	frame(2);
	EXPECT_EQ("Lysty", menuTestFieldText(*order, "_root.slot0_btn.label_txt")) << "swapped";
	EXPECT_EQ(0.0, number(order, "_root.mark_mc", "_visible")) << "the mark goes with the swap";
}
