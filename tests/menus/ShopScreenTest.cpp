// The shop and item-use screen over the real shop, inventory and item table, with the movie
// calls, the popups and the party recorded.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CNpcVendor.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Vender.h"
#include "swfrt/player/as_value.h"

namespace
{

// Catches the calls meant for the movie and keeps them as text, so these tests need no movie
// loaded and can compare the exact calls and their order.
class ShopScreenRecorder : public UI_Vender
{
public:
	std::vector<std::string> Calls;

	std::string joined() const
	{
		std::string all;
		for (const std::string& call : Calls)
			all += call + ";";
		return all;
	}

protected:
	// Writes a call as name(a,b). Booleans are tested first so that they read true or false;
	// numbers lose their fraction, so 3.5 would read 3; the rest is taken as a string.
	void invoke(const char* name, const swfrt::as_value* args, int count) override
	{
		std::string call = std::string(name) + "(";
		for (int i = 0; i < count; ++i)
		{
			std::string value;
			if (args[i].is_bool())
				value = args[i].to_bool() ? "true" : "false";
			else if (args[i].is_number())
				value = std::to_string(static_cast<long long>(args[i].to_number()));
			else
				value = args[i].to_string();
			call += std::string(i ? "," : "") + value;
		}
		Calls.push_back(call + ")");
	}
};

// Plays the game's side and logs popups, notices and requests in one string, so a test can check
// their order as well as their content.
class ShopScreenLinks : public IScreenHost
{
public:
	std::string text(pelune::u32 id) const override
	{
		// A test sets BuyFormat to try its own wording of the buy question; left empty, the text
		// is "t2203".
		if (id == 2203 && !BuyFormat.empty())
			return BuyFormat;
		return "t" + std::to_string(id);
	}
	void setPopup(UI_Vender::AnswerCallback answer, const char* message, const char* yes, const char* no) override
	{
		Answer = answer;
		Log += std::string("popup ") + message + "/" + yes + "/" + no + ";";
	}
	void setsinglePopup(UI_Vender::NoticeCallback answer, const char* message, const char* button) override
	{
		Notice = answer;
		Log += std::string("notice ") + message + "/" + button + ";";
	}
	std::string leaderId() override { return Leader; }
	// The refusal logs its own notice, which lets a test see whether the screen adds a second one.
	bool checkZaveraUseMap() override
	{
		if (!MountAllowed)
			Log += "notice t2194;";
		return MountAllowed;
	}
	void requestZavera() override { Log += "request;"; }
	// Only position 1 is filled, with roster index 4, so that position and roster index cannot be
	// mixed up. The others return a default Member.
	UI_Vender::Member partyMember(int position) override
	{
		UI_Vender::Member member;
		if (position == 1)
		{
			member.present = true;
			member.rosterIndex = 4;
			member.name = "Lysty";
			member.level = 7;
			member.hp = 12;
			member.mp = 3;
			member.maxHp = 40;
			member.maxMp = 10;
		}
		return member;
	}
	// Succeeds for roster index 4 alone; another member takes the failing path.
	bool useItem(int member, int tab, int index) override
	{
		Log += "use " + std::to_string(member) + " " + std::to_string(tab) + " " + std::to_string(index) + ";";
		return member == 4;
	}
	void openWorldMap() override { Log += "worldmap;"; }
	void reopenInGameMenu() override { Log += "ingame;"; }
	void clearInGameMenuFlags() override { Log += "ingame flags;"; }
	void set3DRenderEnable(bool enable) override { Log += enable ? "3d on;" : "3d off;"; }

	std::string Leader = "zadozod";
	bool MountAllowed = true;
	std::string BuyFormat;
	std::string Log;
	UI_Vender::AnswerCallback Answer = nullptr;
	UI_Vender::NoticeCallback Notice = nullptr;
};

class ShopScreen : public ::testing::Test
{
protected:
	void SetUp() override
	{
		clearAll();
		record(10001, 40, 30);  // helmet
		record(13001, 500, 40); // accessory
		record(12001, 300, 9);  // weapon
		record(21001, 7, 3);    // consumable
		record(27001, 0, 8);    // a free consumable
		MenuMgr::setScreenHost(&Links);
		Shop.SetStoreSize(8);
		// The weapon goes to tab 0, the two consumables to tab 4 with 21001 in row 0 and the free
		// 27001 in row 1. Commands such as "4|1|0" below rely on these rows.
		Shop.SetStoreItem(0, 12001u);
		Shop.SetStoreItem(1, 21001u);
		Shop.SetStoreItem(2, 27001u);
	}

	void TearDown() override
	{
		// The host must be gone before Links is destroyed with the fixture.
		MenuMgr::setScreenHost(nullptr);
		clearAll();
	}

	static void clearAll()
	{
		Singleton<CItemManager>::GetInstance()->Clear();
		inventory()->Clear_All();
	}

	static void record(unsigned id, unsigned price, unsigned sortKey)
	{
		CItem item;
		item.SetItemAll(id, "item", price, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0.0f, 0, "npt", sortKey, 0, 0, 0);
		Singleton<CItemManager>::GetInstance()->AddItemTable(item);
	}

	static CInventory* inventory() { return Singleton<CInventory>::GetInstance(); }

	ShopScreenRecorder Screen;
	ShopScreenLinks Links;
	CNpcVendor Shop;
};

TEST_F(ShopScreen, SellingShowsAndCreditsHalfThePriceRoundedDown)
{
	ASSERT_EQ(1, inventory()->AddItemID(21001, -1, 5));
	inventory()->SetGold(10, false);
	Screen.initVender(&Shop);
	Screen.Calls.clear();
	Screen.OnFSCommand("3", "4");
	ASSERT_EQ(2u, Screen.Calls.size()) << Screen.joined();
	EXPECT_EQ("removeBtn()", Screen.Calls[0]);
	// The 3 is half of 7 rounded down, and the 5 is the number of pieces held.
	EXPECT_EQ("setItemButton(true,0,21001,npt,npt,100,0,3,5,true,3)", Screen.Calls[1]);

	// The arguments are tab, row and count.
	Screen.OnFSCommand("5", "4|0|2");
	EXPECT_EQ("popup t2206/t377/t378;", Links.Log);
	ASSERT_NE(nullptr, Links.Answer);
	Screen.Calls.clear();
	Links.Answer(true);
	// Rounding is per piece: 2 times 3 makes 6, and 10 + 6 = 16. Halving the total of 14 would
	// have given 17.
	EXPECT_EQ(16u, inventory()->GetGold()) << "two pieces at 7 give 3 each";
	EXPECT_EQ(3u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ("processInvenKind(4)", Screen.Calls.back()) << Screen.joined();
}

// An empty tab is handled differently on the two sides: the shop's sends nothing, while the bag's
// clears the rows and shows a text.
TEST_F(ShopScreen, EmptyListsAndCommandTable)
{
	Screen.initVender(&Shop);
	Screen.Calls.clear();
	Screen.OnFSCommand("0", "2");
	EXPECT_TRUE(Screen.Calls.empty()) << "an empty shop tab sends nothing: " << Screen.joined();
	Screen.OnFSCommand("3", "0");
	EXPECT_EQ("removeBtn();showEmpty(t9452);setBuySellWindow(false);", Screen.joined());

	Screen.Calls.clear();
	Screen.OnFSCommand("32", "0|9");
	EXPECT_EQ("removeBtn();setItemButton(true,0,12001,npt,npt,100,0,300,1,false,300);", Screen.joined());
	Screen.Calls.clear();
	// None of these may reach the movie; the comparison below, which expects the call of command 9
	// alone, covers them too.
	for (const char* ignored : {"2", "13", "29", "36", "46", "99", "150", "20001"})
		Screen.OnFSCommand(ignored, "0|0|0");
	Screen.OnFSCommand("9", "");
	// The values are flags and not counts: tab 4 holds two items and still sends 1. The last one
	// stands for the specials and turns to 1 once a special is set.
	EXPECT_EQ("getVendorItemCnt(1,0,0,0,1,0);", Screen.joined());

	Shop.SetSPItemSize(1);
	Shop.SetSPItem(0, 13001u);
	Screen.Calls.clear();
	Screen.getVendorItemCnt();
	EXPECT_EQ("getVendorItemCnt(1,0,0,0,1,1);", Screen.joined());
}

TEST_F(ShopScreen, InventoryTabMappingSkipsEmptyLeadingTabs)
{
	ASSERT_EQ(1, inventory()->AddItemID(10001, -1, 1));
	ASSERT_EQ(1, inventory()->AddItemID(13001, -1, 1));
	// The helmet is in tab 2 and the accessory in tab 3. The first filled tab moves to the front,
	// the empty ones before it shift back by one, and those after it stay: 0, 1, 2, 3 become 2, 0,
	// 1, 3.
	const int expected[4] = {2, 0, 1, 3};
	for (int t = 0; t < 4; ++t)
		EXPECT_EQ(expected[t], Screen.getInvenTabID(t)) << "tab " << t;

	const int cases[][6] = {{1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}};
	EXPECT_EQ(3, UI_Vender::mapTabID(3, cases[0], 5)) << "a filled first tab keeps the tab";
	EXPECT_EQ(3, UI_Vender::mapTabID(3, cases[1], 5)) << "all empty keeps the tab";
	Screen.initVender(&Shop);
	// The shop's tab 0 has wares, so nothing is moved.
	EXPECT_EQ(4, Screen.getVendorTabID(4));
}

// Goes through the three outcomes: the mount check refuses, another member leads, or the question
// is asked. Only a yes to the question sends the request.
TEST_F(ShopScreen, ZaveraCallBranches)
{
	Screen.InitInven();
	EXPECT_EQ("initVender(1,true)", Screen.Calls[1]);

	Links.MountAllowed = false;
	Screen.OnFSCommand("11", "4|2");
	EXPECT_EQ("notice t2194;", Links.Log) << "only the mount check's own message";
	// The tab and row are remembered even though the call was refused.
	EXPECT_EQ(4, Screen.m_nPendingTab);
	EXPECT_EQ(2, Screen.m_nPendingIndex);

	Links.MountAllowed = true;
	Links.Leader = "lysty";
	Links.Log.clear();
	Screen.OnFSCommand("11", "4|0");
	EXPECT_EQ("notice t2193/t1082;", Links.Log);

	Links.Leader = "zadozod";
	Links.Log.clear();
	Screen.OnFSCommand("11", "4|0");
	EXPECT_EQ("popup t2195/t377/t378;", Links.Log);
	// A no leaves the screen open; a yes sends the request, frees the movie and closes it.
	Links.Answer(false);
	EXPECT_TRUE(Screen.isItemUseOpen());
	Links.Log.clear();
	Screen.Calls.clear();
	Links.Answer(true);
	EXPECT_EQ("request;ingame flags;3d on;", Links.Log);
	EXPECT_EQ("swfFree();", Screen.joined());
	EXPECT_FALSE(Screen.isItemUseOpen());
	EXPECT_FALSE(Screen.isShopOpen());
}

TEST_F(ShopScreen, AirshipPartyButtonsAndItemUse)
{
	Screen.InitInven();
	Screen.OnFSCommand("12", "");
	EXPECT_EQ("popup t2512/t377/t378;", Links.Log);
	Screen.Calls.clear();
	Links.Log.clear();
	Links.Answer(true);
	EXPECT_EQ("worldmap;", Links.Log);
	// The window is only hidden here; unlike the Zavera's yes, no swfFree is sent.
	EXPECT_EQ("setVisibleMainWindow(false);", Screen.joined());

	Screen.Calls.clear();
	Screen.OnFSCommand("8", "");
	// One call goes out for each of three positions. Position 1 carries roster index 4, and the
	// empty ones get text 2277 with -1 for their values.
	EXPECT_EQ("setUseItemCharButton(false,0,-1,t2277,-1,-1,-1,-1,-1);"
			  "setUseItemCharButton(true,1,4,Lysty,7,12,3,40,10);"
			  "setUseItemCharButton(false,2,-1,t2277,-1,-1,-1,-1,-1);",
		Screen.joined());

	Links.Log.clear();
	Screen.Calls.clear();
	// The command names tab, row and member, while useItem takes the member first, hence "use 9 4
	// 0;". Member 9 is refused, and the list is redrawn all the same, here as empty because the
	// bag is.
	Screen.OnFSCommand("6", "4|0|9");
	EXPECT_EQ("use 9 4 0;", Links.Log);
	EXPECT_EQ("removeBtn();showEmpty(t9452);setBuySellWindow(false);", Screen.joined()) << "the list is refreshed anyway";

	Links.Log.clear();
	Screen.OnFSCommand("7", "");
	EXPECT_EQ("ingame;", Links.Log);
	EXPECT_FALSE(Screen.isItemUseOpen());
}

TEST_F(ShopScreen, CountsOfZeroOrLessAndOverflowingTotalsAreRefused)
{
	inventory()->SetGold(1000, false);
	Screen.initVender(&Shop);
	// A free item bought -1 times would otherwise ask for 4294967295 units.
	for (const char* args : {"4|1|-1", "4|1|0", "4|0|-2147483648"})
	{
		Screen.OnFSCommand("4", args);
		ASSERT_NE(nullptr, Links.Answer);
		// The refusal comes after the yes, so the bag and the gold are checked once the answer is
		// in.
		Links.Answer(true);
		EXPECT_EQ(0u, inventory()->GetItemIDCount(27001)) << args;
		EXPECT_EQ(0u, inventory()->GetItemIDCount(21001)) << args;
		EXPECT_EQ(1000u, inventory()->GetGold()) << args;
	}
	// An ordinary count on the same row goes through: 3 times 7 is 21, and 1000 - 21 = 979.
	Screen.OnFSCommand("4", "4|0|3");
	Links.Answer(true);
	EXPECT_EQ(3u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(979u, inventory()->GetGold());

	// A sale whose takings the purse cannot hold keeps the item and the gold.
	inventory()->SetGold(0xFFFFFFFEu, false);
	Links.Log.clear();
	// The purse is one short of the 32-bit maximum, and three pieces at 3 each would add 9.
	Screen.OnFSCommand("5", "4|0|3");
	Links.Answer(true);
	EXPECT_EQ(3u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(0xFFFFFFFEu, inventory()->GetGold());
	EXPECT_NE(std::string::npos, Links.Log.find("notice t2399/t1082;")) << Links.Log;
	Links.Log.clear();
	Screen.OnFSCommand("5", "4|0|-1");
	Links.Answer(true);
	EXPECT_EQ(3u, inventory()->GetItemIDCount(21001));
	EXPECT_NE(std::string::npos, Links.Log.find("notice t2399/t1082;")) << Links.Log;
}

TEST_F(ShopScreen, PopupTextsAreNeverPrintfFormats)
{
	// The second "%s" takes the price.
	Links.BuyFormat = "Buy %s for %d%% %n %x %s?";
	// The first "%s" takes the name and the second the price of 300. "%%" becomes one "%", while
	// "%d", "%n" and "%x" stay as they are written.
	Screen.initVender(&Shop);
	Screen.OnFSCommand("4", "0|0|1");
	EXPECT_EQ("popup Buy npt for %d% %n %x 300?/t377/t378;", Links.Log);

	// The result is cut at 511 characters, whether the length comes from the format or from the
	// inserted text; in the second case the "x" leaves room for 510.
	EXPECT_EQ(std::string(511, 'a'), UI_Vender::formatPopupText(std::string(600, 'a'), "b"));
	EXPECT_EQ("x" + std::string(510, 'n'), UI_Vender::formatPopupText("x%s", std::string(700, 'n')));
}

TEST_F(ShopScreen, ClosingTheShopForgetsIt)
{
	Screen.initVender(&Shop);
	Screen.OnFSCommand("1", "");
	EXPECT_FALSE(Screen.isShopOpen());
	EXPECT_EQ(nullptr, Screen.getShop());
	Screen.Calls.clear();
	// Cleared so that a buy question asked after closing would show up as a new callback.
	Links.Answer = nullptr;
	for (const char* command : {"0", "9", "30"})
		Screen.OnFSCommand(command, "0|0");
	Screen.OnFSCommand("4", "0|0|1");
	EXPECT_TRUE(Screen.Calls.empty()) << Screen.joined();
	EXPECT_EQ(nullptr, Links.Answer) << "no buy question without a shop";
}

} // namespace
