/*
 * Exercises the slots that hold the possessions: adding, removing, using, swapping, finding,
 * loading and reporting units. Stackables share a slot up to 99 units, while weapons and armour
 * take a slot per unit and carry a serial, which is the id times 10000 plus a number below 10000.
 * Slot -1 asks for any place, and a given slot takes the whole amount or none. Checks often depend
 * on slots filled by earlier calls, so the order inside a test matters.
 */
#include <set>

#include "core/os.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

using rpgtest::Possessions;

class Inventory : public Possessions
{
protected:
	// The copy carries its own count, which AddItem places when its third argument is 0.
	static CItem potions(unsigned count)
	{
		CItem item = items()->GetItem(21001u);
		item.m_nCount = count;
		return item;
	}
};

TEST_F(Inventory, StackablesJoinTheFirstStackWithRoomOrStartOne)
{
	struct Case
	{
		unsigned Held;
		unsigned Added;
		unsigned Slot0;
		// A stack is joined when it has room for the whole amount: 60 + 30 gives 90, but 80 + 30
		// would pass 99, so the 30 start slot 1. One call fills one slot at most, so 120 becomes
		// 99 and 21 units are dropped, still with the result 1.
		unsigned Slot1;
	} cases[] = {{80, 30, 80, 30}, {60, 30, 90, 0}, {0, 120, 99, 0}, {99, 1, 99, 1}, {98, 1, 99, 0}};
	for (const Case& c : cases)
	{
		inventory()->Clear_All();
		if (c.Held)
		{
			ASSERT_EQ(1, inventory()->AddItem(potions(c.Held), 0, 0));
		}
		EXPECT_EQ(1, inventory()->AddItemID(21001, -1, c.Added)) << c.Held << " + " << c.Added;
		const std::unique_ptr<CItem> first = inventory()->GetInventoryItem(0);
		const std::unique_ptr<CItem> second = inventory()->GetInventoryItem(1);
		EXPECT_EQ(c.Slot0, first->m_nCount) << c.Held << " + " << c.Added;
		EXPECT_EQ(c.Slot1, second->m_nCount) << c.Held << " + " << c.Added;
		EXPECT_EQ(c.Slot0 + c.Slot1, inventory()->GetItemIDCount(21001));
	}
}

TEST_F(Inventory, AGivenSlotTakesUnitsOnlyWithinItsStackLimit)
{
	ASSERT_EQ(1, inventory()->AddItem(potions(10), 4, 0));
	EXPECT_EQ(1, inventory()->AddItemID(21001, 4, 5));
	EXPECT_EQ(15u, inventory()->GetItemIDCount(21001));

	// The 82 is added to the count and does not replace it: 15 + 82 = 97. Another 5 would make
	// 102, over the limit of 99, so the slot takes none of them.
	inventory()->ChangeItemCount(4, 82);
	EXPECT_EQ(97u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(0, inventory()->AddItemID(21001, 4, 5));
	EXPECT_EQ(97u, inventory()->GetItemIDCount(21001));

	EXPECT_EQ(0, inventory()->AddItemID(22001, 4, 1)) << "a slot of another id";
	EXPECT_EQ(0, inventory()->AddItemID(22001, 300, 1)) << "past the slots";
	EXPECT_EQ(0, inventory()->AddItemID(22001, -2, 1));
	EXPECT_EQ(0, inventory()->AddItemID(0, -1, 1));
	EXPECT_EQ(0, inventory()->AddItem(potions(150), 20, 0)) << "more than a slot holds";
	EXPECT_EQ(0u, inventory()->GetItemSlotToItemId(20));
	EXPECT_EQ(0, inventory()->AddItemName("no such thing", -1, 1));
	EXPECT_EQ(1, inventory()->AddItemName("ether", 7, 3));
	EXPECT_EQ(3u, inventory()->GetItemIDCount(22001));

	CItem sword = items()->GetItem(12001u);
	sword.m_nSerial = 120014242;
	EXPECT_EQ(1, inventory()->AddItem(sword, 9, 1));
	EXPECT_EQ(120014242u, inventory()->GetItemSerial(9)) << "a given empty slot keeps the serial carried";
	// The same sword goes in a second time. It lands in slot 0 with a new serial, so the two
	// pieces do not share one, and the leading digits still give the id.
	EXPECT_EQ(1, inventory()->AddItem(sword, -1, 1));
	EXPECT_NE(120014242u, inventory()->GetItemSerial(0)) << "placed anywhere, a unit draws a fresh serial";
	EXPECT_EQ(12001u, inventory()->GetItemSerial(0) / 10000);
}

TEST_F(Inventory, NonStackingUnitsTakeASlotEachAndDroppedUnitsAreReported)
{
	fillWithLetters(3);
	// A result of 0 does not mean that nothing changed: three of the five units were placed and
	// stay, and the other two are logged.
	EXPECT_EQ(0, inventory()->AddItemID(11001, -1, 5)) << "two units found no slot";
	EXPECT_TRUE(Log.contains("2 of 5 units of item 11001 found no slot")) << Log.text();
	EXPECT_EQ(3u, inventory()->GetItemIDCount(11001));
	std::set<unsigned> serials;
	for (unsigned i = 0; i < 300; ++i)
		if (inventory()->GetItemSlotToItemId(i) == 11001)
		{
			EXPECT_EQ(1u, inventory()->GetInventoryItem(i)->m_nCount);
			serials.insert(inventory()->GetItemSerial(i));
		}
	EXPECT_EQ(3u, serials.size());
	EXPECT_EQ(1, inventory()->IsFull());

	inventory()->RemoveItemID(11001, 1);
	inventory()->RemoveItemID(11001, 1);
	// The two removals freed two slots, so two of the five fit. This call returns a count, where
	// AddItemID returns 1 or 0.
	EXPECT_EQ(2u, inventory()->AddItemFromVendor(11001, 5)) << "the vendor hears the units placed";
	EXPECT_EQ(0u, inventory()->AddItemFromVendor(11001, 1));
	EXPECT_EQ(0u, inventory()->AddItemFromVendor(0, 1));

	inventory()->Clear_All();
	EXPECT_EQ(1, inventory()->AddItemID(11001, -1, 2)) << "every unit placed";
	EXPECT_EQ(0, inventory()->AddItemID(11001, -1, 0x80000000u)) << "a count negative as a signed number";
}

TEST_F(Inventory, AVendorStackReportsOnlyTheUnitsPlaced)
{
	EXPECT_EQ(99u, inventory()->AddItemFromVendor(21001, 120));
	EXPECT_EQ(99u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(30u, inventory()->AddItemFromVendor(21001, 30));
	fillWithLetters(0);
	// The second stack holds 30 and could take 69 more, but a stack is joined with the whole
	// amount or not at all, so the 99 find no place.
	EXPECT_EQ(0u, inventory()->AddItemFromVendor(21001, 99)) << "no stack with room and no free slot";
	EXPECT_EQ(0, inventory()->AddItemID(21001, -1, 99));
}

TEST_F(Inventory, RemovalsUsesAndSwaps)
{
	// These calls lay out slots 0 to 3 as a weapon, two potions, one 27001 and one potion, and the
	// checks below depend on that layout.
	inventory()->AddItemID(12001, 0, 1);
	inventory()->AddItem(potions(2), 1, 0);
	inventory()->AddItemID(27001, 2, 1);
	inventory()->AddItem(potions(1), 3, 0);

	EXPECT_EQ(0, inventory()->RemoveItem(1, 3)) << "a stack of 2 cannot give 3";
	EXPECT_EQ(2u, inventory()->GetInventoryItem(1)->m_nCount);
	EXPECT_EQ(1, inventory()->RemoveItem(0, 3)) << "a single unit goes whatever the count";
	EXPECT_EQ(0u, inventory()->GetItemSlotToItemId(0));
	EXPECT_EQ(0, inventory()->RemoveItem(0, 1)) << "an empty slot";

	EXPECT_EQ(1, inventory()->UseItem(2));
	EXPECT_EQ(1u, inventory()->GetInventoryItem(2)->m_nCount) << "27001 is used without being spent";
	EXPECT_EQ(1, inventory()->UseItem(3));
	EXPECT_EQ(0u, inventory()->GetItemSlotToItemId(3)) << "the last potion clears its slot";
	EXPECT_EQ(1, inventory()->UseItemID(21001));
	EXPECT_EQ(1u, inventory()->GetItemIDCount(21001));
	EXPECT_EQ(0, inventory()->UseItemID(22001));
	EXPECT_EQ(0, inventory()->UseItem(300));

	EXPECT_EQ(1, inventory()->SwapItem(1, 5));
	EXPECT_EQ(21001u, inventory()->GetItemSlotToItemId(5));
	EXPECT_EQ(0u, inventory()->GetItemSlotToItemId(1));
	EXPECT_EQ(1, inventory()->SwapItem(5, 2));
	EXPECT_EQ(27001u, inventory()->GetItemSlotToItemId(5));
	EXPECT_EQ(21001u, inventory()->GetItemSlotToItemId(2));
	EXPECT_EQ(0, inventory()->SwapItem(0, 1)) << "both empty";
	EXPECT_EQ(0, inventory()->SwapItem(2, 300));

	CItem tent = items()->GetItem(27001u);
	EXPECT_EQ(1, inventory()->RemoveItem(tent));
	EXPECT_EQ(0, inventory()->IsFindItem(27001));
	EXPECT_EQ(0, inventory()->RemoveItem(tent));
}

TEST_F(Inventory, QueriesAnswerNeutrallyWhenNothingMatches)
{
	EXPECT_EQ(1, inventory()->IsEmpty());
	EXPECT_EQ(0, inventory()->FindEmptySlot());
	// A miss looks different from method to method: the slot count, here 300, or 9999, -1, 0 or a
	// blank item. A caller has to test for the value of the method it uses.
	EXPECT_EQ(300u, inventory()->GetItemIdToItemSlot(21001));
	EXPECT_FALSE(inventory()->IsItemSlot(300));
	EXPECT_FALSE(inventory()->IsItemSlot(-1));
	EXPECT_EQ(9999u, inventory()->IsFindItemID(21001));
	EXPECT_EQ(9999u, inventory()->IsFindItemName("potion"));
	EXPECT_EQ(0, inventory()->IsSerialItem(0));
	EXPECT_EQ(-1, inventory()->FindItemSlotFromSerial(12345));
	EXPECT_EQ(0u, inventory()->GetInventoryItem(0)->m_nID);

	inventory()->AddItemID(21001, 1, 4);
	inventory()->AddItemID(12003, -1, 1);
	// Slot 0 holds 12003 with its own serial, so the first slot with serial 0 is slot 1. Once that
	// piece is removed, the empty slot 0 also carries 0 and is found first, so serial 0 does not
	// identify an item.
	EXPECT_EQ(1, inventory()->FindItemSlotFromSerial(0)) << "serial 0 finds the potions, which carry none";
	EXPECT_EQ(1u, inventory()->IsFindItemName("potion"));
	EXPECT_EQ(1u, inventory()->IsFindItemID(21001));
	const unsigned serial = inventory()->GetItemSerial(0);
	EXPECT_EQ(1, inventory()->IsSerialItem(serial));
	EXPECT_EQ(12003, inventory()->GetItemIDToSerial(serial));
	EXPECT_EQ(12003u, inventory()->GetItem_Serial(serial).m_nID);
	EXPECT_EQ(0u, inventory()->GetItem_Serial(serial + 1).m_nID);
	EXPECT_EQ(1, inventory()->RemoveItemSerial(serial, 1));
	EXPECT_EQ(0, inventory()->RemoveItemSerial(serial, 1));
	EXPECT_EQ(0, inventory()->FindItemSlotFromSerial(0)) << "and now the empty slot before them";

	inventory()->SetGold(100, true);
	EXPECT_EQ(100u, inventory()->GetGold());
	inventory()->Clear_All();
	EXPECT_EQ(0u, inventory()->GetGold());
	EXPECT_EQ(1, inventory()->IsEmpty());

	CInventory small(2u);
	EXPECT_EQ(1, small.AddItemID(21001, -1, 1));
	EXPECT_EQ(1, small.AddItemID(22001, -1, 1));
	EXPECT_EQ(1, small.IsFull());
	EXPECT_EQ(0, small.AddItemID(12001, -1, 1));
	// With two slots the answer for a miss is 2, which shows that it is the slot count and not a
	// constant.
	EXPECT_EQ(2u, small.GetItemIdToItemSlot(12001));
	EXPECT_EQ(0u, small.GetInventoryItem(2)->m_nID);
}

TEST_F(Inventory, LoadingRefusesARepeatedSerialAndReservesTheOnesItTakes)
{
	EXPECT_EQ(1, inventory()->AddItem_Load(12003, 1, 0));
	const unsigned fresh = inventory()->GetItemSerial(0);
	EXPECT_EQ(12003u, fresh / 10000) << "serial 0 on load draws a new one";

	// The serial the generator will draw next, loaded first: a fresh draw must step past it.
	pelune::os::Randomizer::setSeed(4242);
	// Repeats the sum by which a serial is drawn. After the same seed is set again below, the
	// first draw of MakeSerial lands on this value, which the loaded piece has reserved by then.
	const unsigned next = 12001u * 10000 + unsigned(pelune::os::Randomizer::rand()) % 10000;
	EXPECT_EQ(1, inventory()->AddItem_Load(12001, 1, next));
	EXPECT_EQ(0, inventory()->AddItem_Load(12001, 1, next)) << "a saved serial twice";
	EXPECT_TRUE(Log.contains("repeats serial")) << Log.text();
	EXPECT_EQ(1u, inventory()->GetItemIDCount(12001));
	pelune::os::Randomizer::setSeed(4242);
	CItem drawn = items()->GetItem(12001u);
	drawn.MakeSerial();
	EXPECT_NE(next, drawn.m_nSerial);

	// A saved count over the limit is cut to 99. The cut stack fills slot 2 and the next 5 go to
	// slot 3.
	EXPECT_EQ(1, inventory()->AddItem_Load(21001, 150, 0));
	EXPECT_EQ(1, inventory()->AddItem_Load(21001, 5, 0)) << "loaded stacks never join";
	EXPECT_EQ(99u, inventory()->GetInventoryItem(2)->m_nCount);
	EXPECT_EQ(5u, inventory()->GetInventoryItem(3)->m_nCount);
	EXPECT_EQ(0, inventory()->AddItem_Load(0, 1, 0));
	EXPECT_EQ(0, inventory()->AddItem_Load(21001, 0, 0)) << "a saved slot of no units";
	fillWithLetters(0);
	EXPECT_EQ(0, inventory()->AddItem_Load(12003, 1, 0));
}

TEST_F(Inventory, SerialsNeverRunOutAndNeverRepeatOneStillHeld)
{
	ASSERT_EQ(1, inventory()->AddItemID(12002, -1, 1));
	const unsigned held = inventory()->GetItemSerial(0);
	ASSERT_NE(0u, held);
	// Far more draws than one id has serials, as a long game of buying and selling makes.
	for (int i = 0; i < 12000; ++i)
	{
		// An id has at most 10000 serials, so 12000 draws have to reuse numbers. These items are
		// not put into the inventory, so their serials may come back, but the one held in slot 0
		// may not.
		CItem item = items()->GetItem(12002u);
		item.MakeSerial();
		ASSERT_EQ(12002u, item.m_nSerial / 10000) << "draw " << i;
		ASSERT_NE(held, item.m_nSerial) << "draw " << i;
	}
}

TEST_F(Inventory, EverySlotWriteReachesTheTrophyTracker)
{
	inventory()->AddItemID(21001, -1, 3);
	inventory()->AddItemID(21001, -1, 2);
	inventory()->AddItemID(11001, -1, 2);
	inventory()->RemoveItem(0, 5);
	// The two potion additions give one event each though they share a stack, the armour gives one
	// per unit, and the removal reports the id it took out.
	const std::vector<pelune::test::TrophyRecorder::Event> expected = {
		{2, 21001, true}, {2, 21001, true}, {2, 11001, true}, {2, 11001, true}, {2, 21001, true}};
	EXPECT_EQ(expected, Trophies.Events);
}

} // namespace
