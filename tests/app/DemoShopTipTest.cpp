// The first visit to Tobin's shop in the demo's field (the build's content): the tutorial's tip
// that opens with the shop stands clear of the buttons it speaks of (Buy, Sell, the tabs and
// Back), so that a person reads it with the buttons in view.
#include <gtest/gtest.h>

#include <string>

#include "game/rpg/CInventory.h"
#include "menus/MenuMgr.h"
#include "menus/UI_MenuBase.h"
#include "menus/UI_Tutorial.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using demofield::Second;

namespace
{

struct Box
{
	double left, top, right, bottom;
	bool meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

class DemoShopTip : public demofield::DemoField
{
protected:
	static double number(swfrt::character* clip, const char* member) { return menuTestClipNumber(clip, member); }
	//! A clip's box in the 1024 x 600 movie; empty when the screen lacks it.
	static Box boxOf(IMenuBase* screen, const char* name)
	{
		swfrt::character* clip = screen ? screen->Find(name) : nullptr;
		if (!clip)
			return Box{0, 0, 0, 0};
		const double x = number(clip, "_x"), y = number(clip, "_y");
		return Box{x, y, x + number(clip, "_width"), y + number(clip, "_height")};
	}
	bool tipShown() const
	{
		const MenuMgr* menus = App->getMenuMgr();
		const UI_Tutorial* tips = dynamic_cast<const UI_Tutorial*>(menus->getTutorial());
		return tips && menus->getSlotState(MenuMgr::SlotTutorial).visible && tips->getVisibleFlag(UI_Tutorial::FlagPopup);
	}
};

} // namespace

TEST_F(DemoShopTip, TheShopsFirstTipStandsClearOfBuySellTheTabsAndBack)
{
	Leader->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(talkTo("tobin"));
	MenuMgr* menus = App->getMenuMgr();
	for (int f = 0; f < 10 * Second && !(menus->getSlotState(MenuMgr::SlotVender).visible && tipShown()); ++f)
		frame();
	ASSERT_TRUE(menus->getSlotState(MenuMgr::SlotVender).visible) << "Tobin's shop opens";
	ASSERT_TRUE(tipShown()) << "the first visit explains the shop";
	IMenuBase* shop = menus->Get_Vender();
	IMenuBase* tips = menus->getTutorial();
	const Box plate = boxOf(tips, "popup_bg");
	ASSERT_GT(plate.right - plate.left, 100.0) << "the tip's plate";
	for (const char* button : {"action_btn", "mode_btn", "close_btn", "tab0_btn", "tab5_btn"})
	{
		swfrt::character* clip = shop->Find(button);
		ASSERT_NE(nullptr, clip) << button;
		EXPECT_TRUE(clip->get_visible()) << button;
		const Box b = boxOf(shop, button);
		EXPECT_FALSE(plate.meets(b)) << button << " at " << b.left << "," << b.top << " - " << b.right << "," << b.bottom
		                             << " under the tip";
	}
}

// A shard bought from the specials sells back from the same tab: Sell tapped while the specials
// tab is in force keeps that tab, which lists the shard the party holds at half its price; Yes
// sells it for that, and it leaves the bag.
TEST_F(DemoShopTip, AShardBoughtFromTheSpecialsSellsBackFromThatTabAtHalfItsPrice)
{
	Leader->m_bDisregard = true;
	CInventory* bag = Singleton<CInventory>::GetInstance();
	ASSERT_TRUE(bag->GetShardItemList().empty()) << "a new game's bag holds no shard";
	ASSERT_NO_FATAL_FAILURE(talkTo("tobin"));
	MenuMgr* menus = App->getMenuMgr();
	for (int f = 0; f < 10 * Second && !(menus->getSlotState(MenuMgr::SlotVender).visible && tipShown()); ++f)
		frame();
	ASSERT_TRUE(tipShown());
	tap(512, 524);
	frame(Second);
	ASSERT_FALSE(tipShown()) << "the tip's OK";
	IMenuBase* shop = menus->Get_Vender();
	IMenuBase* hud = menus->Get_GetItem();
	ASSERT_NE(nullptr, shop);
	ASSERT_NE(nullptr, hud);
	tap(918, 92);
	frame(Second / 2);
	ASSERT_TRUE(menuTestClipShown(*shop, "_root.item0_btn")) << "the specials list the shards";
	const std::string shard = menuTestFieldText(*shop, "_root.item0_btn.label_txt");
	ASSERT_TRUE(menuTestPress(*shop, "item0_btn"));
	ASSERT_TRUE(menuTestPress(*shop, "action_btn"));
	frame(2);
	ASSERT_TRUE(menuTestPress(*hud, "yes_btn"));
	frame(Second / 2);
	ASSERT_EQ(1u, bag->GetShardItemList().size()) << "bought " << shard;
	const pelune::u32 price = bag->GetShardItemList()[0].m_nPrice;
	const pelune::u32 gold = bag->GetGold();

	tap(920, 328);
	frame(Second / 2);
	EXPECT_TRUE(menuTestClipShown(*shop, "_root.tab5_btn")) << "Sell keeps the specials tab";
	EXPECT_FALSE(menuTestClipShown(*shop, "_root.empty_txt")) << "not an empty list";
	ASSERT_TRUE(menuTestClipShown(*shop, "_root.item0_btn"));
	const std::string row = menuTestFieldText(*shop, "_root.item0_btn.label_txt");
	EXPECT_EQ(shard.substr(0, shard.find("  ")), row.substr(0, row.find("  "))) << "the row names the shard: " << row;
	EXPECT_NE(std::string::npos, row.find(std::to_string(price / 2))) << "at half its price " << price << ": " << row;
	ASSERT_TRUE(menuTestPress(*shop, "item0_btn"));
	ASSERT_TRUE(menuTestPress(*shop, "action_btn"));
	frame(2);
	ASSERT_TRUE(menuTestPress(*hud, "yes_btn"));
	frame(Second / 2);
	EXPECT_EQ(gold + price / 2, bag->GetGold()) << "half the price paid back";
	EXPECT_TRUE(bag->GetShardItemList().empty()) << "the shard sold";
	EXPECT_TRUE(menuTestClipShown(*shop, "_root.empty_txt")) << "the specials' list is empty now";
}
