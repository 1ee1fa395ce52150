// The shop screen with the game's own movie from the asset folder: opening fills the first
// tab, and the movie's item, buy and close buttons drive a real purchase.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CNpcVendor.h"
#include "menus/IScreenHost.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Vender.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "swfrt/player/edit_text_character.h"
#include "tests/support/FakeMenuHost.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

typedef FakeMenuHost ShopMovieHost;

// Answers the screen's questions in place of the game. It keeps the popup's callback, so a test
// plays the player's yes or no by calling Answer, and it writes item uses and the return to the
// in-game menu into Log in the order they come.
class ShopMovieLinks : public IScreenHost
{
public:
	// A text becomes "t" and its id, so an expected value such as "t1054" shows which text the
	// screen asked for. Only 2203 carries a "%s", which lets a test see the item's name put in:
	// "Buy npt?".
	std::string text(pelune::u32 id) const override { return id == 2203 ? "Buy %s?" : "t" + std::to_string(id); }
	void setPopup(UI_Vender::AnswerCallback answer, const char* message, const char*, const char*) override
	{
		Answer = answer;
		Message = message;
	}
	std::string leaderId() override { return Leader; }
	bool checkZaveraUseMap() override { return true; }
	// Only position 0 is filled, and its roster index is 3, so a use logged with 3 proves that the
	// screen passes the roster index and not the position. The name and the values are set for
	// empty positions too; the screen has to go by present.
	UI_Vender::Member partyMember(int position) override
	{
		UI_Vender::Member member;
		member.present = position == 0;
		member.rosterIndex = position == 0 ? 3 : -1;
		member.name = "Zadozod";
		member.level = 5;
		member.hp = Hp;
		member.mp = 4;
		member.maxHp = 50;
		member.maxMp = 9;
		return member;
	}
	// Without Drinks a use is only logged and the bag stays as it was, which suits tests that look
	// at the arguments alone.
	bool useItem(int member, int tab, int index) override
	{
		Log += "use " + std::to_string(member) + " " + std::to_string(tab) + " " + std::to_string(index) + ";";
		if (!Drinks)
			return true;
		// A drink heals 30 and is gone from the bag.
		Hp += 30;
		// The index counts rows of the list as it stands at this call, so the list is fetched anew
		// each time. An index outside it removes nothing.
		std::vector<CItem> list = Singleton<CInventory>::GetInstance()->GetItemTypeLIst_Inven(tab, "All");
		if (index >= 0 && index < static_cast<int>(list.size()))
			Singleton<CInventory>::GetInstance()->RemoveItemID(list[static_cast<size_t>(index)].m_nID, 1);
		return true;
	}
	void reopenInGameMenu() override { Log += "ingame;"; }
	UI_Vender::AnswerCallback Answer = nullptr;
	std::string Leader = "zadozod";
	bool Drinks = false;
	int Hp = 20;
	std::string Message;
	std::string Log;
};

// Loads the real movie for each test. The item table and the inventory are singletons shared with
// other tests, so both are emptied before and after.
class ShopScreenMovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The result goes back to menuTestFinishFlash in TearDown, which keeps start and finish
		// paired.
		m_startedFlash = menuTestStartFlash();
		Singleton<CItemManager>::GetInstance()->Clear();
		Singleton<CInventory>::GetInstance()->Clear_All();
		CItem potion;
		// The price is 75, and the name the screen shows is "npt", not "potion".
		potion.SetItemAll(21001, "potion", 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0.0f, 0, "npt", 3, 0, 0, 0);
		Singleton<CItemManager>::GetInstance()->AddItemTable(potion);
		// Of four slots only the first is filled. Its item belongs to tab 4, so that is the one
		// tab of the shop with wares.
		m_shop.SetStoreSize(4);
		m_shop.SetStoreItem(0, 21001u);
		MenuMgr::setScreenHost(&m_links);
		m_manager.setHost(&m_host);
		m_manager.init();
		const std::string path = menuTestGameMovie("vender_ipad");
		// The screen of the manager's slot, which the popup answers find.
		m_manager.LoadSwf(MenuMgr::SlotVender);
		// A slot holding another type gives null here. The assertion then ends SetUp, the test
		// body is skipped, and TearDown still runs.
		m_pScreen = dynamic_cast<UI_Vender*>(m_manager.Get_Vender());
		ASSERT_NE(nullptr, m_pScreen);
		m_pScreen->Create(path.c_str());
		ASSERT_TRUE(m_pScreen->Load(m_pScreen->m_swfPath, nullptr));
		m_pScreen->Update(33, true);
	}

	void TearDown() override
	{
		// The pointer is null if SetUp stopped before the screen was found. The movie is unloaded
		// while Flash is still running.
		if (m_pScreen)
			m_pScreen->Unload();
		// The host is set on the class, not on m_manager, so it would outlive m_links and point at
		// a destroyed object if it were not reset.
		MenuMgr::setScreenHost(nullptr);
		Singleton<CItemManager>::GetInstance()->Clear();
		Singleton<CInventory>::GetInstance()->Clear_All();
		menuTestFinishFlash(m_startedFlash);
	}

	// A missing field gives "(no field)" and not an empty string, so a wrong path cannot pass
	// where a test expects "".
	std::string text(const char* path)
	{
		swfrt::edit_text_character* field = swfrt::cast_to<swfrt::edit_text_character>(m_pScreen->Find(path));
		return field ? field->get_text_value().c_str() : "(no field)";
	}

	// A missing clip counts as hidden, so only a true result proves that the path exists.
	bool visible(const char* path)
	{
		swfrt::character* clip = m_pScreen->Find(path);
		return clip && clip->get_visible();
	}

	// Calls the button's onRelease handler by its path, with no pointer position involved. A
	// failed call marks the test as failed and names the button, but the test runs on.
	void press(const char* button)
	{
		EXPECT_TRUE(m_pScreen->InvokeASCallback((std::string("_root.") + button).c_str(), "onRelease", nullptr, 0))
			<< button;
	}

	bool m_startedFlash = false;
	ShopMovieHost m_host;
	ShopMovieLinks m_links;
	MenuMgr m_manager;
	CNpcVendor m_shop;
	UI_Vender* m_pScreen = nullptr;
};

TEST_F(ShopScreenMovieTest, TheMovieButtonsBuyAndClose)
{
	Singleton<CInventory>::GetInstance()->SetGold(200, false);
	m_pScreen->initVender(&m_shop);
	// The tabs show pictures, only those of tabs with wares; the buttons the texts' words.
	EXPECT_EQ("", text("_root.tab0_btn.label_txt"));
	EXPECT_FALSE(visible("_root.icon0_mc"));
	EXPECT_TRUE(visible("_root.icon4_mc"));
	EXPECT_EQ("t1054", text("_root.action_btn.label_txt"));
	EXPECT_EQ("t1055", text("_root.mode_btn.label_txt"));
	EXPECT_EQ("t1059", text("_root.close_btn.label_txt"));
	EXPECT_EQ("t2276 200", text("_root.money_txt"));
	press("tab4_btn");
	const std::string row = text("_root.item0_btn.label_txt");
	EXPECT_NE(std::string::npos, row.find("75")) << row;

	// The row comes first, because the action button works on the picked row.
	press("item0_btn");
	press("action_btn");
	EXPECT_EQ("Buy npt?", m_links.Message);
	ASSERT_NE(nullptr, m_links.Answer);
	// The purchase happens on the yes: 200 gold less 75 leaves 125, with one piece in the bag, and
	// the money text is redrawn from the new sum.
	m_links.Answer(true);
	EXPECT_EQ(125u, Singleton<CInventory>::GetInstance()->GetGold());
	EXPECT_EQ(1u, Singleton<CInventory>::GetInstance()->GetItemIDCount(21001));
	EXPECT_EQ("t2276 125", text("_root.money_txt"));

	press("close_btn");
	EXPECT_EQ(std::vector<int>{12}, m_host.events);
	EXPECT_FALSE(m_pScreen->isShopOpen());
	EXPECT_EQ(nullptr, m_pScreen->getShop());
}

TEST_F(ShopScreenMovieTest, ItemUsePicksAMemberAndCallsTheZavera)
{
	// AddItemID returns 1 when the pieces went in. The two pieces are what the row later shows as
	// "x2".
	ASSERT_EQ(1, Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 2));
	m_pScreen->InitInven();
	EXPECT_EQ("Zadozod Lv5\nHP 20/50  MP 4/9", text("_root.member0_btn.label_txt"));
	EXPECT_EQ("t2277", text("_root.member1_btn.label_txt"));
	press("tab4_btn");
	const std::string row = text("_root.item0_btn.label_txt");
	EXPECT_NE(std::string::npos, row.find("x2")) << row;

	press("member0_btn");
	EXPECT_EQ("", m_links.Log) << "no item chosen yet";
	press("item0_btn");
	press("member1_btn");
	EXPECT_EQ("", m_links.Log) << "an empty position takes nothing";
	press("member0_btn");
	// The arguments are roster index 3, tab 4 and row 0. The two earlier presses logged nothing,
	// so this is the whole log.
	EXPECT_EQ("use 3 4 0;", m_links.Log);

	// The airship's button says where it takes the party, beside its picture.
	EXPECT_TRUE(visible("_root.airship_btn"));
	EXPECT_TRUE(visible("_root.airship_mc"));
	EXPECT_EQ("t1020", text("_root.airship_btn.label_txt"));
	// So does the Zavera's, its picture inside the button at the left, clear of the caption.
	EXPECT_TRUE(visible("_root.zavera_btn"));
	EXPECT_EQ("t9510", text("_root.zavera_btn.label_txt"));
	// Reads a property of a clip as the movie's own scripts would see it, so positions and sizes
	// are those after the screen has laid out its buttons.
	auto edge = [this](const char* path, const char* name) {
		swfrt::as_value value;
		if (swfrt::character* clip = m_pScreen->Find(path))
			clip->get_member(swfrt::kx_stringi(name), &value);
		return value.to_number();
	};
	EXPECT_TRUE(visible("_root.zavera_mc"));
	const double bx = edge("_root.zavera_btn", "_x"), by = edge("_root.zavera_btn", "_y");
	const double ix = edge("_root.zavera_mc", "_x"), iy = edge("_root.zavera_mc", "_y");
	EXPECT_GE(iy, by) << "the wing's picture within the button's top";
	EXPECT_LE(iy + edge("_root.zavera_mc", "_height"), by + edge("_root.zavera_btn", "_height"))
	    << "and its bottom";
	// The picture must start at least 8 to the right of the button's left edge.
	EXPECT_GE(ix - 8, bx) << "and its left";
	// The caption is a child of the button, so its _x counts from the button's own origin and is
	// compared with a plain 12, without adding bx.
	EXPECT_GE(edge("_root.zavera_btn.label_txt", "_x"), 12.0) << "the caption moved right of the picture";

	press("zavera_btn");
	EXPECT_EQ("t2195", m_links.Message);
	// The row picked before the press is kept as pending while the question is open.
	EXPECT_EQ(4, m_pScreen->m_nPendingTab);
	EXPECT_EQ(0, m_pScreen->m_nPendingIndex);

	m_links.Log.clear();
	press("close_btn");
	EXPECT_EQ("ingame;", m_links.Log);
	EXPECT_FALSE(m_pScreen->isItemUseOpen());
}

// Another member leading, the Zavera's button gives way to the word that only Zadozod rides;
// he leading, the word goes; the shop shows neither.
TEST_F(ShopScreenMovieTest, ItemUseSaysOnlyZadozodRidesWhileAnotherLeads)
{
	const struct
	{
		const char* leader;
		// The last case has the same leader as the first, so the missing note there comes from the
		// shop being open and not from who leads.
		bool items, button, note;
	} cases[] = {{"lysty", true, false, true}, {"zadozod", true, true, false}, {"lysty", false, false, false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.leader) + (c.items ? " items" : " shop"));
		// The leader is set before opening, since the visibility is checked right after it with no
		// further command.
		m_links.Leader = c.leader;
		if (c.items)
			m_pScreen->InitInven();
		else
			m_pScreen->initVender(&m_shop);
		EXPECT_EQ(c.button, visible("_root.zavera_btn"));
		EXPECT_EQ(c.note, visible("_root.zavera_txt"));
		EXPECT_EQ("t9040", text("_root.zavera_txt"));
	}
}

TEST_F(ShopScreenMovieTest, SwitchingBackFromSellingShowsTheShopsTabsAgain)
{
	// One special fills tab 5 beside the ordinary ware in tab 4. The test goes from buying to
	// selling and back, with a real sale in between that changes the bag.
	m_shop.SetSPItemSize(1);
	m_shop.SetSPItem(0, 21001u);
	ASSERT_EQ(1, Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 2));
	m_pScreen->initVender(&m_shop);
	EXPECT_TRUE(visible("_root.tab5_btn"));
	EXPECT_TRUE(visible("_root.icon5_mc"));

	press("mode_btn");
	EXPECT_TRUE(visible("_root.tab5_btn")) << "selling keeps the Buy side's specials tab";
	press("tab4_btn");
	press("item0_btn");
	press("action_btn");
	ASSERT_NE(nullptr, m_links.Answer);
	m_links.Answer(true);
	// Two pieces less the one sold.
	EXPECT_EQ(1u, Singleton<CInventory>::GetInstance()->GetItemIDCount(21001));

	press("mode_btn");
	EXPECT_TRUE(visible("_root.tab5_btn"));
	EXPECT_TRUE(visible("_root.icon5_mc"));
	// The tab must not only be visible again but also fill its first row from the shop's specials.
	press("tab5_btn");
	EXPECT_TRUE(visible("_root.item0_btn"));
}

TEST_F(ShopScreenMovieTest, AUseRedrawsTheMembersAndAUsedUpRowIsNoLongerPicked)
{
	CItem honey;
	honey.SetItemAll(21002, "honey", 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0.0f, 0, "honey", 3, 0, 0, 0);
	Singleton<CItemManager>::GetInstance()->AddItemTable(honey);
	ASSERT_EQ(1, Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 2));
	// The honey shares the tab with the potions, so row 0 still holds an item once they are used
	// up. A visible row alone therefore says nothing about the pick.
	ASSERT_EQ(1, Singleton<CInventory>::GetInstance()->AddItemID(21002, -1, 1));
	m_links.Drinks = true;
	m_pScreen->InitInven();
	press("tab4_btn");
	const std::string first = text("_root.item0_btn.label_txt");
	// Makes sure that row 0 is the pair of potions and not the honey; the steps below depend on
	// that order.
	ASSERT_NE(std::string::npos, first.find("x2")) << first;

	// Two left: the row keeps its pick and the member's button reads the healed HP.
	press("item0_btn");
	const std::string description = text("_root.desc_txt");
	press("member0_btn");
	EXPECT_EQ("Zadozod Lv5\nHP 50/50  MP 4/9", text("_root.member0_btn.label_txt"));
	EXPECT_EQ(description, text("_root.desc_txt"));
	EXPECT_TRUE(visible("_root.action_btn"));

	// The last one: the row now holds the next item, so nothing is picked.
	press("member0_btn");
	// The HP went 20, 50, 80. Neither the host nor the label caps it at the maximum of 50, so each
	// use shows as a change.
	EXPECT_EQ("Zadozod Lv5\nHP 80/50  MP 4/9", text("_root.member0_btn.label_txt"));
	EXPECT_EQ(0u, Singleton<CInventory>::GetInstance()->GetItemIDCount(21001));
	EXPECT_TRUE(visible("_root.item0_btn"));
	EXPECT_EQ("", text("_root.desc_txt"));
	EXPECT_FALSE(visible("_root.action_btn"));
	// Both uses above were logged; cleared, the log shows whether the next press adds one.
	m_links.Log.clear();
	press("member0_btn");
	EXPECT_EQ("", m_links.Log) << "no row is picked";
}

// The tab in force and, in the shop, the mode in force (its Buy or Sell button) stand in gold
// frames, also over an empty list; a tab without wares, hidden, leaves no frame, and item use
// has no mode to frame.
TEST_F(ShopScreenMovieTest, TheTabAndTheModeInForceAreFramed)
{
	// Gives tab 4 a row to pick while selling; the other tabs of the bag stay empty.
	ASSERT_EQ(1, Singleton<CInventory>::GetInstance()->AddItemID(21001, -1, 2));
	struct Box
	{
		double left, top, right, bottom;
	};
	// Turns position and size into four edges. Frames and buttons both lie directly under _root,
	// so their edges can be compared as they are.
	auto box = [this](const char* path) {
		swfrt::character* clip = m_pScreen->Find(path);
		auto get = [clip](const char* name) {
			swfrt::as_value value;
			if (clip)
				clip->get_member(swfrt::kx_stringi(name), &value);
			return value.to_number();
		};
		return Box{get("_x"), get("_y"), get("_x") + get("_width"), get("_y") + get("_height")};
	};
	// The frame must reach beyond the button on all four sides; a shared edge already fails. A
	// hidden frame gets its own message, and a misplaced one reports its edges.
	auto framed = [&](const char* frame, const char* button) -> ::testing::AssertionResult {
		if (!visible(frame))
			return ::testing::AssertionFailure() << frame << " hidden";
		const Box f = box(frame), b = box(button);
		if (f.left < b.left && f.top < b.top && f.right > b.right && f.bottom > b.bottom)
			return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure() << frame << " at " << f.left << "," << f.top << " - " << f.right << ","
		                                     << f.bottom << " does not frame " << button;
	};
	m_pScreen->initVender(&m_shop);
	EXPECT_FALSE(visible("_root.tab0_btn"));
	EXPECT_FALSE(visible("_root.tab_mc")) << "no frame where the empty tab would be";
	press("tab4_btn");
	EXPECT_TRUE(framed("_root.tab_mc", "_root.tab4_btn"));
	EXPECT_EQ("t1054", text("_root.action_btn.label_txt"));
	EXPECT_TRUE(framed("_root.mode_mc", "_root.action_btn")) << "buying";

	press("mode_btn");
	// The action button keeps its place and changes its word from t1054 to t1055, so the mode's
	// frame stays around the same button in both modes.
	EXPECT_EQ("t1055", text("_root.action_btn.label_txt"));
	EXPECT_TRUE(framed("_root.mode_mc", "_root.action_btn")) << "selling";
	EXPECT_FALSE(framed("_root.mode_mc", "_root.mode_btn")) << "the Buy button is not framed while selling";
	press("tab2_btn");
	EXPECT_TRUE(framed("_root.tab_mc", "_root.tab2_btn"));
	EXPECT_FALSE(visible("_root.item0_btn")) << "the bag holds no helmet";
	EXPECT_TRUE(framed("_root.mode_mc", "_root.action_btn")) << "Sell stays framed over the empty list";
	press("tab4_btn");
	press("item0_btn");
	EXPECT_TRUE(framed("_root.mode_mc", "_root.action_btn"));
	press("close_btn");

	m_pScreen->InitInven();
	// Item use opens on tab 0 and frames it although the bag holds only potions, unlike the shop,
	// which hides a tab without wares.
	EXPECT_TRUE(framed("_root.tab_mc", "_root.tab0_btn"));
	EXPECT_FALSE(visible("_root.mode_mc")) << "item use has no mode";
}

} // namespace
