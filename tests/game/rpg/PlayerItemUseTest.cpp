// Consumables used on a party member: what each kind does, when it refuses, the notice it
// shows, and when the inventory and the trophies hear of it.
#include <algorithm>
#include <string>
#include <vector>

#include "game/data/CScriptManager.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "tests/game/rpg/InventoryFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

// Constructing the object registers it as the game hooks and destroying it clears them, so the
// registered pointer cannot outlive the object. The fixed answers allow riding everywhere, so a
// refusal in these tests comes from the player and the party.
class ItemUseHooks : public CPlayer::IGameHooks
{
public:
	ItemUseHooks() { CPlayer::SetGameHooks(this); }
	~ItemUseHooks() override { CPlayer::SetGameHooks(nullptr); }
	bool CheckRideEnable(CCharacter*) const override { return true; }
	std::string GetCurrentLevelName() const override { return "plain"; }
	void OnMenuEvent(int code) override { Events.push_back(code); }
	std::vector<int> Events;
};

// Joins the inventory world of Possessions with a level table, texts, item records and the Lua
// scripts. Trophies and Popups come from the base, and the tests read their results there.
class PlayerItemUseFixture : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		CPlayer::SetGameHooks(&Hooks);
		// Rows 1 and 101 are level 1 of the two characters. The round maxima, 1000 HP and 100 MP,
		// make the percentage potions easy to check: 50 % is 500 HP and 50 MP.
		table("CHAR_EXP.she", "key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\t"
							  "matk:int\tmdef:int\n1\t100\t1000\t100\t50\t30\t20\t10\t5\t40\t25\n"
							  "101\t100\t1000\t100\t50\t30\t20\t10\t5\t40\t25\n");
		Singleton<CAbilityLevelManager>::GetInstance()->Set("data/odsbinary/CHAR_EXP.she");
		for (const char* key : {"zadozod", "lysty"})
			CCharacterManager::GetInstance()->m_mapCharInfo[key].Key = key;

		std::string rows = "id:text\tkey:text\ttext:text\n";
		// Each number up to 2330 gets a row, so a notice taken from the wrong number appears as
		// "text N" in the failure message.
		for (unsigned i = 0; i <= 2330; ++i)
		{
			std::string text = "text " + std::to_string(i);
			switch (i)
			{
			case 1082: text = "OK"; break;
			// The name holds printf conversions on purpose. If a finished text were run through
			// formatting again, the %n and %s would be interpreted instead of appearing in the
			// popup. "Ether %d" below tests the same for item names.
			case 1873: text = "Zado%n%s"; break;
			case 1874: text = "Lysty"; break;
			case 2192: text = "%s cannot ride"; break;
			case 2193: text = "%s must lead"; break;
			case 2195: text = "Call the Zavera?"; break;
			case 2196: text = "Called off"; break;
			case 2200: text = "%s used %s"; break;
			case 2201: text = "%s cannot use %s"; break;
			case 2208: text = "No effect"; break;
			case 2330: text = "Nobody to revive"; break;
			}
			rows += "T" + std::to_string(i) + "\tK" + std::to_string(i) + "\t" + text + "\n";
		}
		table("TEXT_VALUE.she", rows);
		table("ITEM_TEXT.she", "id:int\tname:text\tdesc:text\n22002\tEther %d\te\n25001\tPhoenix\tf\n");
		Singleton<CTextManager>::GetInstance()->Set(CTextManager::GetLanguageTable(0));

		// id, HP, MP, change condition, skill
		useRecord(21002, 100, 30, 0, "npt");
		useRecord(22002, 50, 50, 0, "npt");
		useRecord(24002, 0, 0, 3, "npt");
		useRecord(24008, 0, 0, 8, "npt");
		useRecord(24063, 0, 0, 63, "npt");
		useRecord(25001, 0, 0, 0, "revive potion");
		useRecord(25101, 0, 0, 0, "revive potion");

		items()->SetLanguage(0);
		// What the scripts print while loading is swallowed here. The test's own functions can
		// only be defined once Create has made the Lua state. ZadozodGetoffZavera just counts its
		// calls, and GetOffCalls hands that count to the mount test.
		testing::internal::CaptureStdout();
		ASSERT_TRUE(CScriptManager::GetInstance()->Create("./data/script"));
		testing::internal::GetCapturedStdout();
		CScriptManager::GetInstance()->CallString(
			"getoff = 0 function ZadozodGetoffZavera() getoff = getoff + 1 end function GetOffCalls() return getoff end",
			nullptr, false, nullptr);
	}

	void TearDown() override
	{
		CScriptManager::GetInstance()->CleanUp();
		// The mount test allocates its players with new, gives them to the party and does not
		// delete them itself, so the party has to let go of them before the next test.
		GameState::GetInstance()->m_PartySystem.ReleaseAll();
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
		CCharacterManager::GetInstance()->m_mapCharInfo.clear();
		Possessions::TearDown();
	}

	// Removing the id first lets the numbers given here replace any record already in the item
	// table under that id.
	static void useRecord(unsigned id, unsigned hp, unsigned mp, unsigned change, const char* skill)
	{
		CItem item;
		item.SetItemAll(id, "item " + std::to_string(id), 10, hp, mp, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0.0f, change,
			skill, 5, 0, 0, 0);
		items()->RemoveItemTable(id);
		items()->AddItemTable(item);
	}

	// A use is reported to the trophies as an event of type 4 with the item id as its value.
	// Failed uses must leave this count unchanged.
	unsigned uses(unsigned id) const
	{
		return unsigned(std::count_if(Trophies.Events.begin(), Trophies.Events.end(),
			[&](const pelune::test::TrophyRecorder::Event& e) { return e.Type == 4 && e.Value == id; }));
	}
	// The placeholder keeps a missing popup an ordinary failed comparison, since back() on an
	// empty vector is undefined.
	std::string lastPopup() const { return Popups.Popups.empty() ? "(none)" : Popups.Popups.back().Text; }
	static CItem item(unsigned id) { return items()->GetItem(id); }

	//! The index of the id in the consumables tab.
	static unsigned tabIndex(unsigned id)
	{
		// UseItemConsume_UI takes a position in this filtered list, not an inventory slot. The
		// list is read anew on each call, because spending the last piece of an item shifts those
		// after it.
		const std::vector<CItem> list = inventory()->GetItemTypeLIst_Inven(4, "All");
		for (unsigned i = 0; i < list.size(); ++i)
			if (list[i].m_nID == id)
				return i;
		// Far past the end of the list, so an item that is missing makes the use fail instead of
		// hitting a neighbour.
		return 999;
	}

	ItemUseHooks Hooks;
};

TEST_F(PlayerItemUseFixture, RestoringPotionsAndTheirLimits)
{
	CPlayer zadozod("zadozod", 1);
	zadozod.SetHP(950);
	// 90 + 30 would be 120, so MP stops at its maximum of 100 just as HP does.
	zadozod.SetMP(90);
	EXPECT_TRUE(zadozod.UseItemConsume(item(21002)));
	EXPECT_EQ(1000.0f, zadozod.m_Stat.HP) << "950 + 100 stops at the maximum";
	EXPECT_EQ(100.0f, zadozod.m_Stat.MP);
	// The record of 22002 says 50 and 50, read as percentages of the maxima: 100 + 500 gives 600
	// HP, 10 + 50 gives 60 MP.
	zadozod.SetHP(100);
	zadozod.SetMP(10);
	EXPECT_TRUE(zadozod.UseItemConsume(item(22002)));
	EXPECT_EQ(600.0f, zadozod.m_Stat.HP) << "50 % of 1000";
	EXPECT_EQ(60.0f, zadozod.m_Stat.MP);
	EXPECT_EQ(1u, uses(21002));
	EXPECT_EQ(1u, uses(22002));

	// At 0 HP a member can use neither restoring potions nor cures. The count is compared before
	// and after, because 21002 and 22002 already have one successful use each.
	zadozod.SetHP(0);
	for (unsigned id : {21002u, 22002u, 24008u, 27001u, 29001u})
	{
		const unsigned before = uses(id);
		EXPECT_FALSE(zadozod.UseItemConsume(item(id))) << id;
		EXPECT_EQ(before, uses(id)) << "a use that failed is not counted: " << id;
	}
	EXPECT_EQ(0.0f, zadozod.m_Stat.HP);

	zadozod.SetHP(10);
	EXPECT_TRUE(zadozod.UseItemIDConsume(21002));
	EXPECT_EQ(110.0f, zadozod.m_Stat.HP);
	// MP still stands at 60 or more from the earlier potion, so adding the item's 50 passes the
	// maximum and stops at 100.
	EXPECT_TRUE(zadozod.UseItemIDConsume(22002));
	EXPECT_EQ(100.0f, zadozod.m_Stat.MP) << "kind 2 by id adds the item's MP";
	EXPECT_FALSE(zadozod.UseItemIDConsume(25001));
	EXPECT_FALSE(zadozod.UseItemIDConsume(0));
}

TEST_F(PlayerItemUseFixture, CuresTakeTheirCodesWhole)
{
	CPlayer lysty("lysty", 1);
	for (const char* name : {"Silence", "Berserk", "Poison", "exp up", "Curse"})
		lysty.SetDeBuff(name, true);
	lysty.m_Stat.Conditions.SetImmune("Curse", true);
	// Written straight into the map, past SetDeBuff, so that Curse is certainly on although lysty
	// is immune to it.
	lysty.m_Stat.Conditions.Conditions["Curse"] = true;
	// The rows build on each other and must stay in this order: each cure acts on what the earlier
	// ones left. Code 3 comes first to show that codes are not bit sums. As 1 + 2 it would clear
	// Silence and Berserk, yet Silence stays. Code 64 likewise leaves Poison alone, and 63 finally
	// sweeps up the rest.
	const struct
	{
		unsigned code;
		const char* cleared;
		const char* kept;
	} cures[] = {{3, nullptr, "Silence"}, {1, "Silence", "Berserk"}, {2, "Berserk", "Poison"}, {64, nullptr, "Poison"},
		{8, "Poison", "exp up"}, {63, "exp up", nullptr}};
	for (const auto& c : cures)
	{
		lysty.UseItemConsumeCondition(c.code);
		if (c.cleared)
		{
			EXPECT_FALSE(lysty.m_Stat.Conditions.IsDeBuffEnable(c.cleared)) << c.code;
		}
		if (c.kept)
		{
			EXPECT_TRUE(lysty.m_Stat.Conditions.IsDeBuffEnable(c.kept)) << c.code;
		}
	}
	EXPECT_FALSE(lysty.m_Stat.Conditions.IsDeBuffEnable("Curse")) << "63 clears every entry, immunity or not";
	// lysty has no Paralyze entry at this point. The cure creates one with the value off, so the
	// count is 1 while the condition is not active.
	lysty.UseItemConsumeCondition(16);
	EXPECT_EQ(1u, lysty.m_Stat.Conditions.Conditions.count("Paralyze")) << "added switched off";
	EXPECT_FALSE(lysty.m_Stat.Conditions.IsDeBuffEnable("Paralyze"));
	// The record of 24002 carries change condition 3, the code that cleared nothing above.
	EXPECT_TRUE(lysty.UseItemConsume(item(24002))) << "a cure that clears nothing still counts as used";
}

TEST_F(PlayerItemUseFixture, TheRevivalPotionOnlyRaisesTheFallen)
{
	CPlayer zadozod("zadozod", 1);
	// Set directly to a fraction: whether a member has fallen is decided on the HP without its
	// decimals, so 0.5 counts as 0.
	zadozod.m_Stat.HP = 0.5f;
	inventory()->AddItemID(25001, -1, 2);
	inventory()->AddItemID(25101, -1, 1);
	EXPECT_TRUE(zadozod.UseItemConsume_UI(4, tabIndex(25001), 0)) << "trunc(0.5) is 0";
	EXPECT_EQ(200.0f, zadozod.m_Stat.HP);
	EXPECT_EQ("Zado%n%s used Phoenix", lastPopup()) << "texts are filled as data";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(25001));

	// The first potion left him at 200 HP, so the second is refused and its last piece stays in
	// the inventory.
	EXPECT_FALSE(zadozod.UseItemConsume_UI(4, tabIndex(25001), 0));
	EXPECT_EQ("Nobody to revive", lastPopup());
	// 25101 mod 1000 is 101, which selects the kind without effect; 25001 gives 1 and revives.
	EXPECT_FALSE(zadozod.UseItemConsume_UI(4, tabIndex(25101), 0));
	EXPECT_EQ("No effect", lastPopup()) << "(id mod 1000) >= 100";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(25001)) << "failed uses consume nothing";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(25101));
	EXPECT_EQ(1u, uses(25001));
	EXPECT_EQ(0u, uses(25101));
}

TEST_F(PlayerItemUseFixture, TheItemScreensUseAndSpendOnlyWhatWorked)
{
	CPlayer zadozod("zadozod", 1), lysty("lysty", 1);
	pelune::test::LogCapture log;
	// With nothing in the tab the index is out of range. The call is still logged, but no popup
	// appears.
	EXPECT_FALSE(zadozod.UseItemConsume_UI(4, 2, 0));
	EXPECT_EQ("ItemKind : 4 , ItemIndex : 2 \n", log.text());
	EXPECT_TRUE(log.contains("ItemKind", pelune::ELL_INFORMATION));
	EXPECT_TRUE(Popups.Popups.empty());

	// Three pieces form one entry at index 0, so index 1 is already past the end. The count then
	// follows the successes only: 3 after the refusal at 0 HP, 2 after the screen's use, 1 after
	// the use by id.
	inventory()->AddItemID(22002, -1, 3);
	EXPECT_FALSE(zadozod.UseItemConsume_UI(4, 1, 0)) << "past the end";
	zadozod.SetHP(0);
	EXPECT_FALSE(zadozod.UseItemConsume_UI(4, 0, 0));
	EXPECT_EQ("Zado%n%s cannot use Ether %d", lastPopup());
	EXPECT_EQ(3u, inventory()->GetItemIDCount(22002));
	zadozod.SetHP(1);
	EXPECT_TRUE(zadozod.UseItemConsume_UI(4, 0, 0));
	EXPECT_EQ(2u, inventory()->GetItemIDCount(22002));
	EXPECT_TRUE(zadozod.UseItemIDToInventory(22002));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(22002));
	EXPECT_FALSE(zadozod.UseItemIDToInventory(21002)) << "none in the inventory";

	// Equipment is put on, and whether that worked is the answer.
	inventory()->AddItemID(12001, -1, 1);
	inventory()->AddItemID(31001, -1, 1);
	EXPECT_FALSE(lysty.UseItemToInventory(inventory()->GetItemIdToItemSlot(12001))) << "zadozod's sword";
	// A refused sword must not end up in equipment place 2.
	EXPECT_EQ(0u, lysty.GetEquipmentItem(2).m_nID);
	EXPECT_TRUE(zadozod.UseItemToInventory(inventory()->GetItemIdToItemSlot(12001)));
	EXPECT_EQ(12001u, zadozod.GetEquipmentItem(2).m_nID);
	EXPECT_FALSE(zadozod.UseItemToInventory(inventory()->GetItemIdToItemSlot(31001))) << "shards are mounted";
	log.clear();
	// No item is found at slot 250, so its id reads as 0 and the refusal is logged as a warning.
	EXPECT_FALSE(zadozod.UseItemToInventory(250));
	EXPECT_EQ("Failed ItemID 0\n", log.text());
	EXPECT_TRUE(log.contains("Failed ItemID", pelune::ELL_WARNING));
}

TEST_F(PlayerItemUseFixture, TheMountItemCallsTheZaveraForTheLeaderAndIsNeverSpent)
{
	CPartySystem& party = GameState::GetInstance()->m_PartySystem;
	CPlayer* zadozod = new CPlayer("zadozod", 1);
	CPlayer* lysty = new CPlayer("lysty", 1);
	// lysty joins first and so becomes the leader, which the refusals below need.
	party.AddPartyMembers("lysty", lysty);
	party.AddPartyMembers("zadozod", zadozod);
	ASSERT_EQ(lysty, party.m_pLeader);
	inventory()->AddItemID(26001, -1, 1);
	// Computed once for the whole test, which works because no use removes the mount item.
	const unsigned whistle = tabIndex(26001);

	// Who may ride is checked before who leads: lysty is refused although leading, zadozod only
	// because he is not.
	EXPECT_FALSE(lysty->UseItemConsume_UI(4, whistle, 0));
	EXPECT_EQ("Lysty cannot ride", lastPopup());
	EXPECT_FALSE(zadozod->UseItemConsume_UI(4, whistle, 0));
	EXPECT_EQ("Zado%n%s must lead", lastPopup());

	party.SetLeader("zadozod", false);
	ASSERT_EQ(zadozod, party.m_pLeader);
	// The first use only asks and sets the pending flag; the next one withdraws the question. Both
	// return true and count as uses.
	EXPECT_TRUE(zadozod->UseItemConsume_UI(4, whistle, 0));
	EXPECT_TRUE(zadozod->m_bZaveraItemPending);
	EXPECT_EQ("Call the Zavera?", lastPopup());
	EXPECT_EQ("OK", Popups.Popups.back().Button);
	EXPECT_TRUE(zadozod->UseItemConsume_UI(4, whistle, 0));
	EXPECT_FALSE(zadozod->m_bZaveraItemPending) << "a second use before the popup closed cancels";
	EXPECT_EQ("Called off", lastPopup());

	// While riding, the same item dismounts through the Lua function, whose counter shows exactly
	// one call.
	zadozod->m_bRiding = true;
	EXPECT_TRUE(zadozod->UseItemConsume_UI(4, whistle, 0));
	EXPECT_EQ(1, int(CScriptManager::GetInstance()->CallFunction_Return_va("GetOffCalls", false, "")));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(26001)) << "the mount item stays";
	// The call, the cancelling and the dismounting make three; the two refusals are not counted.
	EXPECT_EQ(3u, uses(26001));

	zadozod->m_bRiding = false;
	EXPECT_TRUE(zadozod->UseItemConsume_UI(4, whistle, 0));
	// Searched from the back, because the cancelled first call left a popup with the same text.
	const auto pressed = std::find_if(Popups.Popups.rbegin(), Popups.Popups.rend(),
		[](const pelune::test::PopupRecorder::Popup& p) { return p.Text == "Call the Zavera?"; });
	ASSERT_NE(Popups.Popups.rend(), pressed);
	pressed->OnPress();
	// The list holds a single event, so the uses themselves sent none; only pressing the button
	// does.
	EXPECT_EQ(std::vector<int>{CPlayer::MountMenuEvent}, Hooks.Events);
}

} // namespace
