/*
 * Tests interned strings, where equal texts share one counted block kept in a global table. The
 * fixture starts the engine, which creates the table, and shuts it down again, so a test must let
 * go of its strings before it ends. Inside the tests, block addresses, reference counts and the
 * table's size show whether sharing and release work. The later tests manage init and exit
 * themselves to cover strings used before the table exists or held after it is gone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>

#include "core/Initialization.h"
#include "core/SSharedString.h"
#include "tests/core/AllocHooks.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::core;

namespace
{

typedef detail::SSharedStringHeapEntry::SData SData;

class SharedString : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_EQ(getInitializationCount(), 0);
		ASSERT_TRUE(init());
		ASSERT_TRUE(detail::isSharedStringHeapActive());
	}
	void TearDown() override
	{
		// Checked before exit, because the tear-down drops the table along with its count.
		EXPECT_EQ(detail::getSharedStringCount(), 0u) << "a test left interned strings";
		EXPECT_TRUE(exit());
	}
};

TEST_F(SharedString, EqualTextsShareOneBlockFreedAtZero)
{
	{
		SSharedString a("abc");
		// Put together at run time, so the two arguments have different addresses and sharing can
		// only come from comparing the text.
		SSharedString b(std::string("ab").append("c").c_str());
		ASSERT_NE(a.getData(), nullptr);
		EXPECT_EQ(a.getData(), b.getData());
		EXPECT_EQ(a, b);
		EXPECT_EQ(a.getData()->ReferenceCount, 2);
		EXPECT_STREQ(a.c_str(), "abc");
		EXPECT_EQ(detail::getSharedStringCount(), 1u);

		SSharedString c("abd");
		EXPECT_NE(a, c);
		EXPECT_EQ(detail::getSharedStringCount(), 2u);
	}
	EXPECT_EQ(detail::getSharedStringCount(), 0u);
	// The lookup must not create: it shows that the entry left the table together with its last
	// string.
	EXPECT_EQ(SData::get("abc", false), nullptr);

	SSharedString again("abc");
	EXPECT_EQ(again.getData()->ReferenceCount, 1);
	EXPECT_EQ(detail::getSharedStringCount(), 1u);
}

TEST_F(SharedString, LookupWithoutCreateAddsNothing)
{
	EXPECT_EQ(SData::get("abc", false), nullptr);
	EXPECT_EQ(detail::getSharedStringCount(), 0u);
	SSharedString held("abc");
	EXPECT_EQ(SData::get("abc", false), held.getData());
	EXPECT_EQ(held.getData()->ReferenceCount, 1); // a lookup takes no reference
}

TEST_F(SharedString, EmptyAndNullTextsAreTheNullBlock)
{
	SSharedString fromEmpty("");
	// The cast picks the const char* constructor; a bare nullptr could match others.
	SSharedString fromNull(static_cast<const char*>(nullptr));
	SSharedString byDefault;
	for (const SSharedString* s : {&fromEmpty, &fromNull, &byDefault})
	{
		EXPECT_TRUE(s->empty());
		// An empty string gives a null pointer, not "", so callers must test it before passing it
		// to C functions.
		EXPECT_EQ(s->c_str(), nullptr);
		EXPECT_EQ(*s, byDefault);
	}
	EXPECT_EQ(detail::getSharedStringCount(), 0u);
}

TEST_F(SharedString, CopyMoveAndAssignmentKeepCountsRight)
{
	SSharedString a("name");
	const SData* block = a.getData();
	{
		SSharedString copy(a);
		EXPECT_EQ(block->ReferenceCount, 2);
		// A move hands over the reference: the count stays 2 (a and moved) and copy becomes the
		// null string.
		SSharedString moved(std::move(copy));
		EXPECT_EQ(block->ReferenceCount, 2);
		EXPECT_TRUE(copy.empty());
		// Releasing the old block before taking the new one could free it here if this were the
		// last reference.
		moved = moved; // self-assignment keeps the block
		EXPECT_EQ(block->ReferenceCount, 2);
		moved = "name"; // same text: same block
		EXPECT_EQ(block->ReferenceCount, 2);
		// Leaves one reference on the old block, held by a, and adds a second entry to the table.
		moved = "other";
		EXPECT_EQ(block->ReferenceCount, 1);
		EXPECT_EQ(detail::getSharedStringCount(), 2u);
	}
	EXPECT_EQ(detail::getSharedStringCount(), 1u);
	a = "";
	EXPECT_TRUE(a.empty());
	EXPECT_EQ(detail::getSharedStringCount(), 0u);
}

TEST_F(SharedString, TableGrowsAtTheEleventhTextAndKeepsEveryEntry)
{
	EXPECT_EQ(detail::getSharedStringBucketCount(), 11u);
	std::vector<SSharedString> held;
	// Ten texts still fit the 11 buckets; the next one triggers the growth to 17.
	for (int i = 0; i < 10; ++i)
		held.emplace_back(("text" + std::to_string(i)).c_str());
	EXPECT_EQ(detail::getSharedStringBucketCount(), 11u);
	held.emplace_back("text10");
	EXPECT_EQ(detail::getSharedStringBucketCount(), 17u);
	for (int i = 11; i < 300; ++i)
		held.emplace_back(("text" + std::to_string(i)).c_str());
	EXPECT_EQ(detail::getSharedStringCount(), 300u);
	// Growth moves entries to other buckets, so all are looked up again; the addresses must match
	// because held strings point at the blocks.
	for (int i = 0; i < 300; ++i)
	{
		const std::string t = "text" + std::to_string(i);
		ASSERT_EQ(SData::get(t.c_str(), false), held[i].getData()) << t;
	}
}

TEST_F(SharedString, OrdersByTextAndHashesByBlock)
{
	std::map<SSharedString, int> byName;
	byName[SSharedString("zeta")] = 3;
	byName[SSharedString("alpha")] = 1;
	byName[SSharedString("mu")] = 2;
	// The null string has no text to compare, yet must sort before every other for the order to be
	// strict.
	byName[SSharedString()] = 0;
	int expected = 0;
	for (const auto& kv : byName)
		EXPECT_EQ(kv.second, expected++);
	EXPECT_EQ(byName.begin()->first.c_str(), nullptr);

	// Equal texts are one block, so hashing the address is enough to find the duplicate "a".
	std::unordered_set<SSharedString> names = {SSharedString("a"), SSharedString("b"), SSharedString("a")};
	EXPECT_EQ(names.size(), 2u);
	byName.clear();
}

TEST_F(SharedString, OutOfMemoryGivesTheNullStringAndALogLine)
{
	// Only the text block (longer than anything the log capture allocates) fails.
	const std::string text(300, 'n');
	test::LogCapture log;
	SData* block;
	{
		test::ScopedAllocFailure fail(text.size());
		block = SData::get(text.c_str(), true);
	}
	EXPECT_EQ(block, nullptr);
	EXPECT_TRUE(log.contains("Out of memory", ELL_ERROR));
	EXPECT_EQ(detail::getSharedStringCount(), 0u);
	// A failed creation must leave no half-made entry behind; the same text can then be interned
	// once memory is back.
	EXPECT_EQ(SData::get(text.c_str(), false), nullptr);
	SSharedString later(text.c_str());
	EXPECT_STREQ(later.c_str(), text.c_str());
}

// A string that outlives the heap's tear-down is reported and later freed without a heap.
TEST(SharedStringLifetime, ReleaseAfterTearDownIsSafe)
{
	ASSERT_EQ(getInitializationCount(), 0);
	ASSERT_TRUE(init());
	// Made with new so that its release can be placed after exit, while copy keeps the same block
	// alive beyond that.
	SSharedString* late = new SSharedString("survivor");
	SSharedString copy(*late);
	test::LogCapture log;
	ASSERT_TRUE(exit());
	EXPECT_TRUE(log.contains("Shared string objects not properly cleaned up", ELL_ERROR));
	EXPECT_FALSE(detail::isSharedStringHeapActive());
	EXPECT_STREQ(late->c_str(), "survivor");
	delete late;
	EXPECT_STREQ(copy.c_str(), "survivor");

	// A new heap never hands out the stale block, and the stale block's release leaves it alone.
	ASSERT_TRUE(init());
	SSharedString fresh("survivor");
	EXPECT_NE(fresh.getData(), copy.getData());
	// Drops the last reference to the old block. Its text equals that of a live entry, so removing
	// by text alone would take the new string out of the table.
	copy = SSharedString();
	EXPECT_EQ(SData::get("survivor", false), fresh.getData());
	// Released before exit, or the tear-down would report it as left over.
	fresh = SSharedString();
	EXPECT_TRUE(exit());
}

TEST(SharedStringLifetime, UseBeforeInitIsTheNullStringAndLogged)
{
	ASSERT_EQ(getInitializationCount(), 0);
	test::LogCapture log;
	SSharedString early("early");
	EXPECT_TRUE(early.empty());
	EXPECT_TRUE(log.contains("before the engine was initialised", ELL_ERROR));
}

TEST(SharedStringLifetime, HeapStepIsRegisteredFirstAndOnlyOnce)
{
	const auto& steps = getInitializationSteps();
	ASSERT_GE(steps.size(), 2u);
	const std::size_t before = steps.size();
	// A repeated registration must not add a step, as the heap would then be created twice at
	// start-up.
	detail::registerSharedStringHeapInit();
	EXPECT_EQ(getInitializationSteps().size(), before);
	// The first step is the one that creates the heap.
	steps[0](true);
	EXPECT_TRUE(detail::isSharedStringHeapActive());
	steps[0](false);
	EXPECT_FALSE(detail::isSharedStringHeapActive());
}

} // namespace
