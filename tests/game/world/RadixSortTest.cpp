/*
 * Exercises a sorter of float keys that leaves the keys in place and yields ranks, where entry i
 * is the index of the i-th smallest key. Sort answers 2 for newly computed ranks, 1 when the held
 * order already fits and 0 for refused arguments. Ranks persist between calls, so the order of the
 * Sort calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "game/world/RadixSort.h"

namespace
{

std::vector<unsigned> ranks(const RadixSort& s, unsigned n)
{
	return std::vector<unsigned>(s.GetRanks(), s.GetRanks() + n);
}

TEST(RadixSort, SortsThenReusesTheRanksForTheSameOrder)
{
	RadixSort s;
	const float keys[] = {3, 1, 2};
	EXPECT_EQ(s.Sort(keys, 3), 2);
	EXPECT_EQ(ranks(s, 3), (std::vector<unsigned>{1, 2, 0}));
	// The keys are still unsorted; 1 means that the held ranks {1, 2, 0} already put them in
	// ascending order.
	EXPECT_EQ(s.Sort(keys, 3), 1);
	EXPECT_EQ(ranks(s, 3), (std::vector<unsigned>{1, 2, 0}));
	EXPECT_EQ(s.GetUsedRam(), 8u * 3 + 12);
}

// As raw IEEE bits, negative floats compare above positive ones and in reverse order, so they need
// special treatment.
TEST(RadixSort, NegativeKeysComeFirstMostNegativeFirst)
{
	RadixSort s;
	const float keys[] = {-1.0f, -2.0f, 0.5f, -0.5f};
	EXPECT_EQ(s.Sort(keys, 4), 2);
	EXPECT_EQ(ranks(s, 4), (std::vector<unsigned>{1, 0, 3, 2}));

	// All negative with one top byte: the last pass only reverses the lower passes' order.
	const float negative[] = {-1.5f, -1.25f, -1.75f, -1.0f};
	EXPECT_EQ(s.Sort(negative, 4), 2);
	EXPECT_EQ(ranks(s, 4), (std::vector<unsigned>{2, 0, 1, 3}));
}

TEST(RadixSort, InputAlreadyInOrderAnswers1WithTheIdentity)
{
	RadixSort s;
	const float keys[] = {-3, 0, 0, 7};
	EXPECT_EQ(s.Sort(keys, 4), 1);
	EXPECT_EQ(ranks(s, 4), (std::vector<unsigned>{0, 1, 2, 3}));
}

TEST(RadixSort, BadArgumentsAnswer0)
{
	RadixSort s;
	const float keys[] = {1};
	EXPECT_EQ(s.Sort(nullptr, 1), 0);
	EXPECT_EQ(s.Sort(keys, 0), 0);
	// The array holds one key, so this count must be refused before any key is read.
	EXPECT_EQ(s.Sort(keys, 0x80000001u), 0);
}

// Against std::stable_sort over the previous ranks: ascending values, and equal values keep
// the order of the sort before.
TEST(RadixSort, MatchesAStableSortFrameAfterFrame)
{
	std::mt19937 rng(7);
	std::uniform_real_distribution<float> value(-1000.0f, 1000.0f);
	std::uniform_int_distribution<int> small(-3, 3);
	RadixSort s;
	std::vector<float> keys(500);
	for (float& k : keys)
		k = value(rng);
	std::vector<unsigned> previous(keys.size());
	for (unsigned i = 0; i < previous.size(); ++i)
		previous[i] = i;
	for (int frame = 0; frame < 20; ++frame)
	{
		// Every frame moves a few keys and sets some equal.
		for (int j = 0; j < 10; ++j)
			keys[rng() % keys.size()] += value(rng) * 0.01f;
		for (int j = 0; j < 20; ++j)
			keys[rng() % keys.size()] = static_cast<float>(small(rng));
		// Either 1 or 2 is fine here, since a frame may leave the order unchanged.
		ASSERT_NE(s.Sort(keys.data(), static_cast<unsigned>(keys.size())), 0);
		std::vector<unsigned> expected = previous;
		std::stable_sort(expected.begin(), expected.end(),
		                 [&](unsigned a, unsigned b) { return keys[a] < keys[b]; });
		const std::vector<unsigned> got = ranks(s, static_cast<unsigned>(keys.size()));
		for (std::size_t i = 0; i < got.size(); ++i)
			ASSERT_EQ(keys[got[i]], keys[expected[i]]) << "frame " << frame << " position " << i;
		previous = got;
	}
}

TEST(RadixSort, SizeChangesStartFromTheArrayOrder)
{
	RadixSort s;
	const float keys[] = {5, 4, 3, 2, 1};
	EXPECT_EQ(s.Sort(keys, 5), 2);
	EXPECT_EQ(s.Sort(keys, 3), 2);
	EXPECT_EQ(ranks(s, 3), (std::vector<unsigned>{2, 1, 0}));
	const float more[] = {1, 1, 0, 0, 2, 2};
	// Keys 0 and 1 are equal: carrying over the previous ranks {2, 1, 0} would put 1 before 0.
	EXPECT_EQ(s.Sort(more, 6), 2);
	EXPECT_EQ(ranks(s, 6), (std::vector<unsigned>{2, 3, 0, 1, 4, 5}));
}

} // namespace
