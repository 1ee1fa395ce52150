// The run's seed: without one each source keeps its clock's seed; with one each source's seed
// comes from it and its salt, and starts seeded each time get their own seed in turn, again
// from the first once the seed is set again.
#include <gtest/gtest.h>

#include "core/RandomSeed.h"

using namespace pelune;

TEST(RandomSeed, SourcesSeedFromTheRunsSeedAndTheirSaltElseFromTheClock)
{
	RandomSeed::clear();
	EXPECT_FALSE(RandomSeed::isSet());
	EXPECT_EQ(1234u, RandomSeed::pick(1234u, 3));
	RandomSeed::set(42);
	EXPECT_TRUE(RandomSeed::isSet());
	EXPECT_EQ(RandomSeed::pick(1u, 3), RandomSeed::pick(999u, 3)) << "the clock no longer counts";
	EXPECT_NE(RandomSeed::pick(0, 3), RandomSeed::pick(0, 4)) << "each salt its own seed";
	const u32 first = RandomSeed::pickNext(7), second = RandomSeed::pickNext(7);
	EXPECT_NE(first, second) << "each start its own seed";
	RandomSeed::set(42);
	EXPECT_EQ(first, RandomSeed::pickNext(7));
	EXPECT_EQ(second, RandomSeed::pickNext(7));
	RandomSeed::set(43);
	EXPECT_NE(first, RandomSeed::pickNext(7)) << "another seed";
	RandomSeed::clear();
	EXPECT_EQ(5u, RandomSeed::pick(5u, 3));
}
