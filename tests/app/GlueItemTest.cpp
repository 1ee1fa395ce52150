// The item family of the script library: the inventory's items and gold, the members'
// equipment, weapons, and the shops of the walk level's NPCs.
#include <gtest/gtest.h>

#include <string>

#include "game/actors/CCharNPC.h"
#include "game/rpg/CNpcVendor.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

//! Makes the shops the NPCs ask for, as the application's host does.
class GiShopHost : public CCharNPC::IFieldHost
{
public:
	// These three queries return fixed answers, so the only behaviour this host adds is the
	// making, sizing and freeing of shops.
	const IGameBase* GetTalkPartner() const override { return nullptr; }
	std::string GetCurrentLevelName() const override { return ""; }
	bool IsLeaderDisregarded() const override { return false; }
	CNpcVendor* CreateVendor() override
	{
		// Counts shops made and is not lowered by DestroyVendor, so a test can prove that several
		// script calls on one NPC shared a single shop.
		++Made;
		return new CNpcVendor();
	}
	void SetVendorStoreSize(CNpcVendor* shop, pelune::u32 size) override { shop->SetStoreSize(size); }
	// Pairs with the new in CreateVendor, so a shop is allocated and freed by the same host.
	void DestroyVendor(CNpcVendor* shop) override { delete shop; }

	int Made = 0;
};

// Holds a shop host and two NPCs whose shops start out missing. The host is a member of the
// fixture, so its registration must end before the fixture object does.
class GlueItem : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		CCharNPC::IFieldHost::Register(&Shops);
		// A second NPC lets the tests compare a shop first made by a list with one first made by
		// an append.
		addObjects({{"type=npc\nname=merchant\nnpctype=wolf", {200.0f, 200.0f, 50.0f}}});
		Wolf = object<CCharNPC>("wolf1");
		Merchant = object<CCharNPC>("merchant");
		ASSERT_NE(nullptr, Wolf);
		ASSERT_NE(nullptr, Merchant);
	}
	void TearDown() override
	{
		// The base teardown runs while the host is still registered, so a shop given back during
		// it can still reach DestroyVendor.
		GameGlueFixture::TearDown();
		CCharNPC::IFieldHost::Register(nullptr);
	}

	//! The shop's store as "id id ...".
	static std::string giStore(const CNpcVendor* shop)
	{
		// A null shop gives an empty string, because the loop condition tests the pointer before
		// the size. The loop covers the whole store, so an unfilled slot would show up as "0" and
		// the text checks the size as well as the ids.
		std::string out;
		for (unsigned i = 0; shop && i < shop->GetStoreSize(); ++i)
			out += (i ? " " : "") + std::to_string(shop->GetStoreItem(i));
		return out;
	}

	GiShopHost Shops;
	CCharNPC* Wolf = nullptr;
	CCharNPC* Merchant = nullptr;
};

} // namespace

TEST_F(GlueItem, GoldChangesByTheAmountAndStopsAtZero)
{
	// The amount is cut toward zero, so -0.9 changes nothing. The sum is held within the unsigned
	// range at both ends: 4294967000 + 1000 is 705 too much for 32 bits and stops at 4294967295,
	// where a plain addition would wrap to 704.
	const struct
	{
		unsigned gold;
		const char* amount;
		unsigned expected;
	} cases[] = {
		{300, "-500", 0},
		{300, "-300", 0},
		{300, "250", 550},
		{300, "-0.9", 300},
		{10, "-2147483648", 0},
		{4294967000u, "1000", 4294967295u},
	};
	for (const auto& c : cases)
	{
		// The balance is set anew for each row, so no row depends on the result of the one before.
		inventory()->SetGold(c.gold, false);
		ASSERT_TRUE(run(std::string("KV.AddGold(") + c.amount + ")"));
		EXPECT_EQ(c.expected, inventory()->GetGold()) << c.gold << " + " << c.amount;
	}
	EXPECT_NE("", error("KV.AddGold('lots')"));
}

TEST_F(GlueItem, ItemsAreGivenTakenAndFoundByCodeOrName)
{
	EXPECT_EQ(0.0f, number("KV.ExistItem(21001)")) << "never owned";
	EXPECT_EQ(0.0f, number("KV.ExistItem(0)")) << "the empty slots' code is no item";
	EXPECT_EQ(0.0f, number("KV.ExistItem(-3)"));

	ASSERT_TRUE(run("KV.AddItem(21001, 3) KV.AddItemName('ether', 2) KV.AddItem(12001.7, 2)"));
	EXPECT_EQ(3u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(2u, inventory()->GetItemIDCount(22001));
	EXPECT_EQ(2u, inventory()->GetItemIDCount(12001)) << "the code is cut toward zero";
	EXPECT_EQ(1.0f, number("KV.ExistItem(21001)"));
	EXPECT_EQ(1.0f, number("KV.ExistItem(12001)"));

	// Equipment comes one to a slot, each with its own serial.
	const unsigned first = inventory()->GetItemSerial(inventory()->GetItemIdToItemSlot(12001));
	// Takes one of the two swords. The slot found by code must then show another serial than
	// before, so the entry removed is the one the lookup found first. The check against zero keeps
	// a cleared serial from passing as a different one.
	ASSERT_TRUE(run("KV.RemoveItem(12001, 1)"));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(12001));
	EXPECT_NE(first, inventory()->GetItemSerial(inventory()->GetItemIdToItemSlot(12001)));
	EXPECT_NE(0u, inventory()->GetItemSerial(inventory()->GetItemIdToItemSlot(12001)));

	// An unknown code or name is ignored without a script error, while the missing count further
	// down raises one.
	ASSERT_TRUE(run("KV.RemoveItem(21001, 3) KV.AddItem(99999, 1) KV.AddItemName('no such thing', 1)"));
	EXPECT_EQ(0.0f, number("KV.ExistItem(21001)"));
	EXPECT_EQ(0.0f, number("KV.ExistItem(99999)"));
	EXPECT_NE("", error("KV.AddItem(21001)"));
}

TEST_F(GlueItem, EquipmentGoesOnlyToPlayerCharacters)
{
	// Each item finds its own slot: the sword 12001 lands in slot 2 and the helm 10001 in slot 0.
	ASSERT_TRUE(run("KV.InitEquipment('char', 'short sword') KV.InitEquipment('char', 'iron helm')"));
	EXPECT_EQ(12001u, Leader->GetEquipmentItem(2).m_nID);
	EXPECT_EQ(10001u, Leader->GetEquipmentItem(0).m_nID);
	ASSERT_TRUE(run("KV.InitEquipment('char', 'oak staff')"));
	EXPECT_EQ(12001u, Leader->GetEquipmentItem(2).m_nID) << "starting equipment fills empty slots only";

	ASSERT_TRUE(run("KV.AddEquipment('char', 'oak staff')"));
	EXPECT_EQ(12003u, Leader->GetEquipmentItem(2).m_nID) << "equipping replaces";
	EXPECT_EQ(1u, inventory()->GetItemIDCount(12001)) << "the old weapon goes back to the bag";

	// The quotes are part of each entry, so nil and 42 reach the script as a nil and a number.
	// Both calls share one chunk, and run fails if either of them raises.
	for (const char* who : {"'wolf1'", "'chest1'", "'ghost'", "nil", "42"})
	{
		const std::string chunk = std::string("KV.InitEquipment(") + who + ", 'chain mail') KV.AddEquipment(" + who +
			", 'chain mail')";
		ASSERT_TRUE(run(chunk)) << chunk;
	}
	// Slot 1 must still be empty: a call that finds no player character must not fall back to the
	// leader.
	EXPECT_EQ(0u, Leader->GetEquipmentItem(1).m_nID);
	EXPECT_NE("", error("KV.InitEquipment('wolf1')")) << "the name is checked for any object";
	EXPECT_NE("", error("KV.AddEquipment('char', {})"));
}

TEST_F(GlueItem, WeaponsGoToCharactersOnly)
{
	// Unlike equipment, a weapon is accepted by an NPC as well as by a party member.
	ASSERT_TRUE(run("KV.AddWeapon('wolf1', 'wolf', 'short sword', 1)"));
	EXPECT_EQ("short sword", Wolf->m_strWeaponName);
	ASSERT_TRUE(run("KV.AddWeapon('char', 'zadozod', 'oak staff', 0) KV.SetVisibleWeapon('char', 0)"));
	EXPECT_EQ("oak staff", Leader->m_strWeaponName);

	// A map object, a trigger and nothing at all: nothing happens.
	for (const char* who : {"'chest1'", "'gate_t'", "'ghost'", "nil"})
	{
		const std::string chunk = std::string("KV.AddWeapon(") + who + ", 'wolf', 'oak staff', 1) KV.AddWeapon_PlayerType(" +
			who + ", 'lysty') KV.SetVisibleWeapon(" + who + ", 1)";
		ASSERT_TRUE(run(chunk)) << chunk;
	}
	EXPECT_EQ("short sword", Wolf->m_strWeaponName);
	// A member name that cannot be resolved leaves the weapon in place instead of clearing it.
	ASSERT_TRUE(run("KV.AddWeapon_PlayerType('wolf1', 'no_member')"));
	EXPECT_EQ("short sword", Wolf->m_strWeaponName);
	EXPECT_NE("", error("KV.AddWeapon('wolf1', 'wolf', 'oak staff')"));
	EXPECT_NE("", error("KV.SetVisibleWeapon('wolf1')"));
}

TEST_F(GlueItem, ANewShopTakesTheListsSizeAndAppendsAfterIt)
{
	ASSERT_EQ(nullptr, Wolf->m_pVendor);
	// Two names make a store of exactly two slots, so the text has no trailing zeros.
	ASSERT_TRUE(run("KV.SetVendorItemTable('wolf1', 0, 'potion', 'ether')"));
	ASSERT_NE(nullptr, Wolf->m_pVendor);
	EXPECT_EQ("21001 22001", giStore(Wolf->m_pVendor));
	// Both slots are taken, so the append has to grow the store to three.
	ASSERT_TRUE(run("KV.AddVendorItemTable('wolf1', 'short sword')"));
	EXPECT_EQ("21001 22001 12001", giStore(Wolf->m_pVendor));
	// An unknown name must not grow the store either, or an extra "0" would appear in the text.
	ASSERT_TRUE(run("KV.AddVendorItemTable('wolf1', 'no such thing')"));
	EXPECT_EQ("21001 22001 12001", giStore(Wolf->m_pVendor));
	EXPECT_EQ(1, Shops.Made);
}

TEST_F(GlueItem, AnExistingShopKeepsItsSize)
{
	// A shop first made by an append has no list to take its size from and gets 200 slots.
	ASSERT_TRUE(run("KV.AddVendorItemTable('merchant', 'potion')"));
	ASSERT_NE(nullptr, Merchant->m_pVendor);
	EXPECT_EQ(200u, Merchant->m_pVendor->GetStoreSize());
	ASSERT_TRUE(run("KV.AddVendorItemTable('merchant', 'silver ring') KV.AddVendorItemTable('merchant', 'tent')"));
	// Slots 0 to 2 hold potion, silver ring and tent at this point. The two names overwrite slots
	// 0 and 1, and the 7 does not shift where they land, so the tent, 27001, stays in slot 2.
	ASSERT_TRUE(run("KV.SetVendorItemTable('merchant', 7, 'ether', 'oak staff')"));
	EXPECT_EQ(200u, Merchant->m_pVendor->GetStoreSize());
	EXPECT_EQ(22001u, Merchant->m_pVendor->GetStoreItem(0));
	EXPECT_EQ(12003u, Merchant->m_pVendor->GetStoreItem(1));
	EXPECT_EQ(27001u, Merchant->m_pVendor->GetStoreItem(2)) << "entries past the list stay";
	EXPECT_EQ(0u, Merchant->m_pVendor->GetStoreItem(3));
	EXPECT_EQ(1, Shops.Made);
}

TEST_F(GlueItem, NamesAreCollectedUpToTheFirstNonString)
{
	ASSERT_TRUE(run("KV.SetVendorItemTable('wolf1', 0, 'potion', 5, 'ether')"));
	EXPECT_EQ("21001", giStore(Wolf->m_pVendor));

	// The nil ends the list after three names, so 'ether' is not counted. Specials alone are
	// enough to have the shop made.
	ASSERT_TRUE(run("KV.SetVendorSPItem('merchant', 0, 'jade shard', 'ruby shard', 'tent', nil, 'ether')"));
	ASSERT_NE(nullptr, Merchant->m_pVendor);
	EXPECT_EQ(3u, Merchant->m_pVendor->GetSPItemSize());
	// The specials shrink from three to one here, whereas a store that already exists keeps its
	// slots.
	ASSERT_TRUE(run("KV.SetVendorSPItem('merchant', 0, 'opal shard')"));
	ASSERT_EQ(1u, Merchant->m_pVendor->GetSPItemSize()) << "an existing shop's specials take the list's size";
	EXPECT_EQ(31002u, Merchant->m_pVendor->GetSpecialItemList()[0].m_nID);

	ASSERT_TRUE(run("KV.SetVendorSPItem('wolf1', 0, 'jade shard', 'ruby shard')"));
	EXPECT_EQ("21001", giStore(Wolf->m_pVendor)) << "the specials leave the store alone";
	EXPECT_EQ(2u, Wolf->m_pVendor->GetSPItemSize());
	EXPECT_NE("", error("KV.SetVendorItemTable('wolf1')"));
	EXPECT_NE("", error("KV.SetVendorSPItem('wolf1', 'x', 'potion')"));
}

TEST_F(GlueItem, ShopsAreForNpcsOnly)
{
	for (const char* who : {"'char'", "'chest1'", "'ghost'", "nil", "77777"})
	{
		const std::string chunk = std::string("KV.SetVendorItemTable(") + who + ", 0, 'potion') KV.SetVendorSPItem(" +
			who + ", 0, 'tent') KV.AddVendorItemTable(" + who + ", 'ether')";
		ASSERT_TRUE(run(chunk)) << chunk;
	}
	// A count of zero shows that the kind of object is checked before the host is asked for a
	// shop.
	EXPECT_EQ(0, Shops.Made);
	EXPECT_EQ(nullptr, Wolf->m_pVendor);
	EXPECT_NE("", error("KV.AddVendorItemTable('wolf1')"));

	// Without a host no shop can be made, and nothing breaks.
	CCharNPC::IFieldHost::Register(nullptr);
	ASSERT_TRUE(run("KV.SetVendorItemTable('wolf1', 0, 'potion') KV.AddVendorItemTable('wolf1', 'ether') "
					"KV.SetVendorSPItem('wolf1', 0, 'tent')"));
	EXPECT_EQ(nullptr, Wolf->m_pVendor);
	// Puts the host back so that TearDown runs in the same state as after the other tests.
	CCharNPC::IFieldHost::Register(&Shops);
}

TEST_F(GlueItem, FamilyScriptRunsAsACoroutine)
{
	inventory()->SetGold(300, false);
	ASSERT_NE(0u, startScript("glue_item.lua"));
	// The script runs as a coroutine and advances with the frames, so its results are read after
	// five of them.
	frames(5);
	EXPECT_EQ("done", text("glue_item_result"));
	EXPECT_EQ(0u, inventory()->GetGold());
	EXPECT_EQ(2u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(12001u, Leader->GetEquipmentItem(2).m_nID);
	ASSERT_NE(nullptr, Wolf->m_pVendor);
	EXPECT_EQ("21001 22001 10001", giStore(Wolf->m_pVendor));
	EXPECT_EQ("0 1 0", text("glue_item_seen"));
}
