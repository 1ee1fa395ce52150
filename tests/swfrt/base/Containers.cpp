/*
 * Checks the growth, ownership and failure behaviour of array and hash. The hash tests pick keys
 * or hash functors that force chosen collisions, then look at single slots to see how chains
 * survive adds and removes. Tests that count TestHeap blocks keep their containers in an inner
 * scope, so that destructors have run before the count is compared. AllocationFailure makes
 * allocation fail while it is in scope, and the log is silenced around it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "swfrt/base/array.h"
#include "swfrt/base/hash.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/base/log.h"
#include "tests/swfrt/base/TestHeap.h"

using swfrt::test::AllocationFailure;
using swfrt::test::TestHeap;

namespace
{
namespace containers {

using namespace swfrt;

// Keys of an int hash whose natural slot in a table of slot_count slots is slot.
std::vector<int> keysWithNaturalSlot(int slot, int slot_count, int count)
{
	std::vector<int> keys;
	for (int k = 0; static_cast<int>(keys.size()) < count; ++k)
	{
		// Masking with slot_count - 1 equals a modulo only for powers of two, and it has to match
		// the way the table picks a slot. With 8 slots the mask is 7.
		if (static_cast<int>(fixed_size_hash<int>()(k) & static_cast<uint32_t>(slot_count - 1)) == slot)
			keys.push_back(k);
	}
	return keys;
}

// Sends every key to the same slot, with the largest possible hash value.
struct AllOnesHash
{
	uint32_t operator()(int) const { return 0xFFFFFFFFu; }
};

// Natural slot = key modulo the slot count.
struct IdentityHash
{
	uint32_t operator()(int key) const { return static_cast<uint32_t>(key); }
};

void quiet(bool, const char*) {}

TEST(SwfArray, GrowsByHalfAgainOfTheRequestedSize)
{
	struct Case
	{
		int size;
		int capacity;
	};
	// Capacity is the requested size plus half of it, rounded down: 3 gives 3 + 1 = 4, and 10
	// gives 15.
	const Case cases[] = {{1, 1}, {2, 3}, {3, 4}, {10, 15}, {0, 0}};
	for (const Case& c : cases)
	{
		array<int> a;
		ASSERT_TRUE(a.resize(c.size));
		EXPECT_EQ(c.capacity, a.capacity()) << c.size;
	}

	array<int> pushed;
	std::vector<int> capacities;
	for (int i = 0; i < 5; ++i)
	{
		pushed.push_back(i * 10);
		capacities.push_back(pushed.capacity());
	}
	// The second push asks for 2 and gets 3, so the third fits. The fourth asks for 4 and gets 6,
	// which also holds the fifth.
	EXPECT_EQ((std::vector<int>{1, 3, 3, 6, 6}), capacities);
	EXPECT_EQ(40, pushed[4]);
	pushed.push_back(pushed[0]);
	EXPECT_EQ(0, pushed.back()) << "pushing an element of the array itself";
}

TEST(SwfArray, ValueInitialisesDestroysAndReleases)
{
	const long before = TestHeap::liveBlocks();
	{
		array<int> numbers;
		numbers.resize(5);
		// New elements must be set to zero by the array, because the test heap hands out blocks
		// filled with a pattern.
		for (int n : numbers)
			EXPECT_EQ(0, n);
		array<kx_string> names;
		// Strings this long keep their text on the heap, so one that is not destroyed would show
		// in the block count.
		names.push_back("a name longer than fourteen characters");
		names.push_back("another name that is too long to be inline");
		names.resize(1);
		EXPECT_STREQ("a name longer than fourteen characters", names[0].c_str());
		array<kx_string> copy = names;
		EXPECT_TRUE(copy[0] == names[0]);
		// Reserving less than the size drops elements, and zero also gives back the buffer.
		ASSERT_TRUE(names.reserve(0));
		EXPECT_EQ(0, names.size());
		EXPECT_EQ(0, names.capacity());
		numbers.release_buffer();
		EXPECT_EQ(0, numbers.capacity());
	}
	EXPECT_EQ(before, TestHeap::liveBlocks());
}

TEST(SwfArray, FixedBufferIsNeverReallocatedOrFreed)
{
	int storage[3] = {7, 7, 7};
	{
		// The size starts at 0 and 3 is only the capacity, so the pushes overwrite the sevens. The
		// storage is on the stack and must never reach the allocator.
		array<int> fixed(storage, 3);
		EXPECT_TRUE(fixed.push_back(1));
		EXPECT_TRUE(fixed.push_back(2));
		EXPECT_TRUE(fixed.push_back(3));
		EXPECT_FALSE(fixed.push_back(4));
		EXPECT_FALSE(fixed.reserve(10));
		EXPECT_EQ(3, fixed.size());
	}
	EXPECT_EQ(1, storage[0]);
	EXPECT_EQ(3, storage[2]);
}

TEST(SwfArray, FailedGrowthKeepsTheElements)
{
	register_log_callback(quiet);
	array<int> a;
	// One element fills the capacity of 1, so the next push has to allocate and meets the failure.
	a.push_back(1);
	{
		AllocationFailure failure;
		EXPECT_FALSE(a.push_back(2));
	}
	register_log_callback(standard_logger);
	EXPECT_EQ(1, a.size());
	EXPECT_EQ(1, a[0]);
}

TEST(SwfHash, FunctorsFollowTheirFormulas)
{
	EXPECT_EQ(3077107717u, fixed_size_hash<int32_t>()(0));
	EXPECT_EQ(3874414727u, fixed_size_hash<int32_t>()(0x01020304));
	EXPECT_EQ(193415941u, string_hash_functor()(kx_string("abc")));
	EXPECT_EQ(static_cast<uint32_t>(kx_string("ABC").get_hashi()), stringi_hash_functor()(kx_string("abc")));
}

TEST(SwfHash, GrowsFrom8To16SlotsAtTheSeventhAdd)
{
	hash<int, int> h;
	EXPECT_EQ(0, h.slot_count());
	std::vector<int> slots;
	for (int i = 0; i < 7; ++i)
	{
		h.add(i, i * 100);
		slots.push_back(h.slot_count());
	}
	// Six entries still fit in 8 slots. The seventh moves them all to a larger table, which is why
	// each key is looked up again below.
	EXPECT_EQ((std::vector<int>{8, 8, 8, 8, 8, 8, 16}), slots);
	for (int i = 0; i < 7; ++i)
	{
		int value = -1;
		EXPECT_TRUE(h.get(i, &value));
		EXPECT_EQ(i * 100, value);
	}
	// A null result pointer turns get() into a plain test for presence.
	EXPECT_FALSE(h.get(7, nullptr));
	EXPECT_EQ(-1, h.find_index(7));
}

TEST(SwfHash, RemovedChainHeadIsReusedWithoutBreakingTheChain)
{
	const std::vector<int> keys = keysWithNaturalSlot(3, 8, 3);
	hash<int, int> h;
	h.add(keys[0], 10);
	h.add(keys[1], 11);
	ASSERT_EQ(8, h.slot_count());
	EXPECT_EQ(3, h.find_index(keys[1])) << "the newer entry heads the chain";
	// The older entry was moved to a free slot to make room, and is reached through the link in
	// slot 3.
	EXPECT_NE(3, h.find_index(keys[0]));

	ASSERT_TRUE(h.remove(keys[1]));
	// The slot is marked as removed, not free: freeing it would cut off the older entry, whose
	// lookup starts here.
	EXPECT_TRUE(h.get_slot(3).is_removed());
	EXPECT_TRUE(h.get(keys[0], nullptr)) << "the removed head still links its chain";
	EXPECT_EQ(1, h.size());

	h.add(keys[2], 12);
	EXPECT_EQ(3, h.find_index(keys[2]));
	EXPECT_FALSE(h.get_slot(3).is_removed());
	int value = 0;
	EXPECT_TRUE(h.get(keys[0], &value));
	EXPECT_EQ(10, value);
	EXPECT_TRUE(h.get(keys[2], &value));
	EXPECT_EQ(12, value);
	EXPECT_FALSE(h.get(keys[1], nullptr));

	// This entry is not at its natural slot, so it can be taken out fully, and the head's link
	// must be ended with -1.
	ASSERT_TRUE(h.remove(keys[0]));
	EXPECT_TRUE(h.get(keys[2], nullptr));
	EXPECT_EQ(-1, h.get_slot(3).next_in_chain) << "the last chain member removed";
}

TEST(SwfHash, EntryDisplacedFromAnotherChainStaysLinked)
{
	// k0 and k1 share slot 2; k1 is probed into slot 3; a key natural to slot 3 moves it on.
	const std::vector<int> two = keysWithNaturalSlot(2, 8, 2);
	const std::vector<int> three = keysWithNaturalSlot(3, 8, 1);
	hash<int, int> h;
	h.add(two[0], 1);
	h.add(two[1], 2);
	// The entry in slot 3 belongs to the chain of slot 2, so it gives way to the key natural to
	// slot 3. The link that led to it has to follow.
	h.add(three[0], 3);
	EXPECT_EQ(3, h.find_index(three[0]));
	for (int k : {two[0], two[1], three[0]})
		EXPECT_TRUE(h.get(k, nullptr)) << k;
	ASSERT_TRUE(h.remove(two[0]));
	ASSERT_TRUE(h.remove(two[1]));
	EXPECT_TRUE(h.get(three[0], nullptr));
	EXPECT_EQ(1, h.size());
}

TEST(SwfHash, TableFullOfRemovedHeadsStillTakesAnAdd)
{
	hash<int, int, IdentityHash> h;
	// Each pair leaves a removed head at 0, 2 and 4 linking to its live chain member.
	for (int head : {0, 2, 4})
	{
		h.add(head, head);
		// Keys 0 and 8 both map to slot 0 of 8. The newer 8 takes the slot and pushes 0 to slot 1,
		// so removing 8 leaves a marked head with a live entry behind it.
		h.add(head + 8, 0);
		h.remove(head + 8);
		EXPECT_TRUE(h.get_slot(head).is_removed()) << head;
	}
	h.add(6, 6);
	h.add(7, 7);
	ASSERT_EQ(8, h.slot_count());
	for (int i = 0; i < 8; ++i)
		ASSERT_FALSE(h.get_slot(i).is_free()) << "no free slot left: " << i;

	// Slot 1 holds the moved 0: a new key natural to slot 1 finds no free slot by probing.
	EXPECT_TRUE(h.add(9, 9));
	for (int key : {0, 2, 4, 6, 7, 9})
	{
		int value = -1;
		EXPECT_TRUE(h.get(key, &value)) << key;
		EXPECT_EQ(key, value);
	}
	// Five entries were live before the last add, since removed heads don't count.
	EXPECT_EQ(6, h.size());
}

TEST(SwfHash, AllOnesHashValueIsNotTakenForARemovedSlot)
{
	hash<int, int, AllOnesHash> h;
	h.add(1, 10);
	h.add(2, 20);
	const int index = h.find_index(1);
	ASSERT_GE(index, 0);
	// The stored value has bit 15 cleared (0xFFFFFFFF becomes 0xFFFF7FFF), which keeps it apart
	// from the removed mark. The low bits are unchanged, so both keys still belong to slot 7 of 8.
	EXPECT_EQ(0xFFFF7FFFu, h.get_slot(index).hash_value);
	EXPECT_TRUE(h.remove(1));
	EXPECT_TRUE(h.get(2, nullptr));
}

TEST(SwfHash, StringKeysCaseSensitiveAndInsensitive)
{
	hash<kx_string, int, string_hash_functor> exact;
	exact.set("_root", 1);
	exact.set("_root", 2);
	EXPECT_EQ(1, exact.size());
	int value = 0;
	EXPECT_TRUE(exact.get("_root", &value));
	EXPECT_EQ(2, value);
	EXPECT_FALSE(exact.get("_ROOT", nullptr));

	hash<kx_stringi, int, stringi_hash_functor> members;
	members.add("onEnterFrame", 5);
	EXPECT_TRUE(members.get("ONENTERFRAME", &value));
	EXPECT_EQ(5, value);
	// The pointer leads to the stored value itself, so the assignment below changes the entry
	// without another lookup by set().
	ASSERT_NE(nullptr, members.find("onenterframe"));
	*members.find("onenterframe") = 6;
	EXPECT_TRUE(members.get("OnEnterFrame", &value));
	EXPECT_EQ(6, value);
}

TEST(SwfHash, CapacityRequestsClearAndIteration)
{
	const long before = TestHeap::liveBlocks();
	{
		hash<kx_string, kx_string, string_hash_functor> h;
		h.set_raw_capacity(5);
		// Raw requests are rounded up to a power of two, with 4 slots for a request of 1. resize()
		// takes a number of entries instead and adds half before rounding.
		EXPECT_EQ(8, h.slot_count());
		h.set_raw_capacity(1);
		EXPECT_EQ(4, h.slot_count());
		h.resize(20);
		EXPECT_EQ(32, h.slot_count()) << "room for 20 asks for 30 slots";
		for (int i = 0; i < 10; ++i)
			h.add(string_printf("a key long enough for the heap %d", i), string_printf("value %d", i));
		int seen = 0;
		for (const auto& e : h)
		{
			// Index 31 of the key and index 6 of the value are the digit, a single one as i stays
			// below 10. Equal digits show that pairs stayed together.
			EXPECT_EQ(e.first.c_str()[31], e.second.c_str()[6]);
			++seen;
		}
		EXPECT_EQ(10, seen);
		hash<kx_string, kx_string, string_hash_functor> copy = h;
		EXPECT_EQ(10, copy.size());
		h.clear();
		EXPECT_EQ(0, h.slot_count());
		EXPECT_TRUE(copy.get("a key long enough for the heap 3", nullptr));
		h.set_raw_capacity(0);
	}
	EXPECT_EQ(before, TestHeap::liveBlocks());
}

TEST(SwfHash, MatchesAStandardMapThroughManyAddsAndRemoves)
{
	std::mt19937 random(7);
	hash<int, int> h;
	std::unordered_map<int, int> expected;
	for (int step = 0; step < 40000; ++step)
	{
		// With only 48 keys over 40000 steps, the same slots are filled, removed and reused many
		// times.
		const int key = static_cast<int>(random() % 48);
		if (random() % 2)
		{
			h.set(key, step);
			expected[key] = step;
		}
		else
		{
			// erase() returns 1 only if the key was there, and remove() must report the same.
			EXPECT_EQ(expected.erase(key) == 1, h.remove(key));
		}
		ASSERT_EQ(static_cast<int>(expected.size()), h.size());
	}
	for (const auto& e : expected)
	{
		int value = -1;
		EXPECT_TRUE(h.get(e.first, &value));
		EXPECT_EQ(e.second, value);
	}
}

TEST(SwfHash, FailedFirstTableDropsTheEntry)
{
	register_log_callback(quiet);
	hash<int, int> h;
	{
		AllocationFailure failure;
		EXPECT_FALSE(h.add(1, 1));
	}
	register_log_callback(standard_logger);
	EXPECT_EQ(0, h.size());
	// The failed attempt must leave a table that can still be used.
	EXPECT_TRUE(h.add(1, 1));
}

} // namespace containers
} // namespace
