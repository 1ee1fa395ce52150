/*
 * Checks the generator's opening values, its recurrence and the range of its 15-bit wrapper. The
 * generator's state is shared between tests, so those that need a known start reset or seed it
 * first.
 */
#include <gtest/gtest.h>

#include "core/os.h"

using namespace pelune;

namespace
{

TEST(Randomizer, FirstValuesFromTheInitialSeed)
{
	os::Randomizer::reset();
	EXPECT_EQ(os::Randomizer::rand(), 632802407);
	EXPECT_EQ(os::Randomizer::rand(), 1669591634);
	os::Randomizer::reset();
	EXPECT_EQ(os::Randomizer::rand(), 632802407);
}

// Schrage's split must agree with the plain 64-bit computation over the whole range.
TEST(Randomizer, MatchesTheDirectModularProduct)
{
	const s64 m = 2147483399;
	// 2147483399 / 40692 is 52774, so seed 52774 gives 2147479608 unreduced, while 52775 is the
	// first whose product passes the modulus.
	for (s32 seed : {1, 2, 52773, 52774, 52775, 1000000, 2147483398, 0x0F0F0F0F})
	{
		os::Randomizer::setSeed(seed);
		s64 expected = seed;
		for (int i = 0; i < 1000; ++i)
		{
			expected = expected * 40692 % m;
			const s32 v = os::Randomizer::rand();
			ASSERT_EQ(v, expected) << "seed " << seed << " step " << i;
			ASSERT_GE(v, 1);
			ASSERT_LE(v, 2147483398);
		}
	}
	os::Randomizer::reset();
}

TEST(Randomizer, FifteenBitWrapperStaysInRange)
{
	bool high = false;
	for (int i = 0; i < 10000; ++i)
	{
		const s32 v = os::rand15();
		ASSERT_GE(v, 0);
		ASSERT_LE(v, 32767);
		high |= v > 16383;
	}
	EXPECT_TRUE(high);
}

} // namespace
