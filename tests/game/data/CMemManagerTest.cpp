/*
 * Exercises the arena allocator through its public calls: start-up, word-sized allocation, freeing
 * with merging, and the best-fit choice. A block costs its payload, rounded up to whole words,
 * plus a four-byte header, so the free byte count and the number of free pieces together show
 * whether blocks were split and joined correctly. Every test builds its own arena, and Init has to
 * come before the first allocation can succeed.
 */
#include <gtest/gtest.h>

#include "game/data/CMemManager.h"

namespace
{

// The whole arena less one header: 102400000 - 4 = 102399996.
const pelune::u32 FullFree = 102399996u;

TEST(MemoryArena, InitLeavesOnePieceWithAllButTheHeaderFree)
{
	CMemManager arena;
	EXPECT_FALSE(arena.IsInit());
	EXPECT_EQ(arena.mem_allocate(4), nullptr);
	ASSERT_TRUE(arena.Init());
	EXPECT_TRUE(arena.IsInit());
	EXPECT_EQ(arena.GetPieceCount(), 1);
	EXPECT_EQ(arena.GetLeftSize_Byte(), FullFree);
	EXPECT_EQ(arena.GetTotalSize_Byte(), 102400000u);
	arena.destroy();
	EXPECT_FALSE(arena.IsInit());
}

TEST(MemoryArena, AllocationsTakeWholeWordsAndReturnZeroedSpace)
{
	CMemManager arena;
	ASSERT_TRUE(arena.Init());
	EXPECT_EQ(arena.mem_allocate(0), nullptr);
	char* one = static_cast<char*>(arena.mem_allocate(1));
	ASSERT_NE(one, nullptr);
	EXPECT_EQ(arena.GetLeftSize_Byte(), FullFree - 8u);
	char* five = static_cast<char*>(arena.mem_allocate(5));
	// One byte fills one word, 4 + 4 bytes with the header, so the next payload starts 8 further
	// on; five bytes need two words, 8 + 4 = 12.
	EXPECT_EQ(five - one, 8);
	EXPECT_EQ(arena.GetLeftSize_Byte(), FullFree - 8u - 12u);
	EXPECT_EQ(arena.mem_allocate(200000000u), nullptr);
}

TEST(MemoryArena, NeighboursFreedInEitherOrderBecomeOneFreeBlock)
{
	for (int order = 0; order < 2; ++order)
	{
		CMemManager arena;
		ASSERT_TRUE(arena.Init());
		void* a = arena.mem_allocate(40);
		void* b = arena.mem_allocate(40);
		arena.mem_free(order ? a : b);
		arena.mem_free(order ? b : a);
		EXPECT_EQ(arena.GetPieceCount(), 1) << order;
		EXPECT_EQ(arena.GetLeftSize_Byte(), FullFree) << order;
	}
}

TEST(MemoryArena, BestFitTakesTheSmallestHoleAndSmallRemaindersGoWhole)
{
	CMemManager arena;
	ASSERT_TRUE(arena.Init());
	void* big = arena.mem_allocate(400);
	void* fence1 = arena.mem_allocate(4);
	void* small = arena.mem_allocate(40);
	void* fence2 = arena.mem_allocate(4);
	arena.mem_free(big);
	arena.mem_free(small);
	// The two holes and the untouched tail; the fences keep them from merging.
	EXPECT_EQ(arena.GetPieceCount(), 3);
	// Ten words are asked of the ten-word hole, not of the first, larger one.
	EXPECT_EQ(arena.mem_allocate(40), small);
	EXPECT_EQ(arena.GetPieceCount(), 2);
	arena.mem_free(small);
	// Eight words from a ten-word hole leave two spare words: the block goes whole.
	EXPECT_EQ(arena.mem_allocate(32), small);
	EXPECT_EQ(arena.GetPieceCount(), 2);
	const pelune::u32 left = arena.GetLeftSize_Byte();
	arena.mem_free(small);
	// The block gives back all ten words it held, not the eight that were asked for.
	EXPECT_EQ(arena.GetLeftSize_Byte(), left + 40u);
	arena.mem_free(fence1);
	arena.mem_free(fence2);
	EXPECT_EQ(arena.GetPieceCount(), 1);
	EXPECT_EQ(arena.GetLeftSize_Byte(), FullFree);
}

TEST(MemoryArena, ABlockAfterEveryFreeBlockIsAppendedToTheList)
{
	CMemManager arena;
	ASSERT_TRUE(arena.Init());
	void* a = arena.mem_allocate(16);
	void* fence = arena.mem_allocate(16);
	void* b = arena.mem_allocate(16);
	// Use up the tail so that b has no free follower.
	void* rest = arena.mem_allocate(arena.GetLeftSize_Byte());
	ASSERT_NE(rest, nullptr);
	EXPECT_EQ(arena.GetPieceCount(), 0);
	// IsInit also turns false once no free piece is left, though blocks are still in use.
	EXPECT_FALSE(arena.IsInit());
	arena.mem_free(a);
	arena.mem_free(b);
	EXPECT_EQ(arena.GetPieceCount(), 2);
	EXPECT_EQ(arena.GetLeftSize_Byte(), 32u);
	arena.mem_free(fence);
	EXPECT_EQ(arena.GetPieceCount(), 1);
	// Joining three blocks wins back two headers: 48 + 8 = 56 bytes.
	EXPECT_EQ(arena.GetLeftSize_Byte(), 16u * 3u + 8u);
}

} // namespace
