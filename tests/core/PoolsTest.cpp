/*
 * Checks two pools of fixed-size blocks: blocks must not overlap, freed blocks are handed out
 * again, and a failing allocation hook gives null. The pools are reached through static functions
 * and outlive a single test, so each test returns its blocks and none may assume that the pool
 * starts out empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "core/Aabbox3dfPool.h"
#include "core/Matrix4Pool.h"
#include "tests/core/AllocHooks.h"

using namespace pelune;

namespace
{

TEST(Pools, MatrixBlocksAreDistinctAlignedAndReused)
{
	std::vector<void*> blocks;
	for (int i = 0; i < 100; ++i) // past the first chunk of 32
	{
		void* b = memory::Matrix4Pool::malloc();
		ASSERT_NE(b, nullptr);
		EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(float), 0u);
		// Fills each block with its own index, below 100 and so fitting a byte; a later
		// overlapping block would overwrite it.
		std::memset(b, i, memory::Matrix4Pool::BlockSize);
		blocks.push_back(b);
	}
	for (std::size_t i = 0; i < blocks.size(); ++i)
		for (std::size_t j = 0; j < memory::Matrix4Pool::BlockSize; ++j)
			ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[j], i) << "blocks overlap";
	std::set<void*> distinct(blocks.begin(), blocks.end());
	EXPECT_EQ(distinct.size(), blocks.size());

	void* last = blocks.back();
	memory::Matrix4Pool::free(last);
	// Getting the same block back also means that blocks still lists each one once, so the loop
	// below frees none twice.
	EXPECT_EQ(memory::Matrix4Pool::malloc(), last); // taken back from the free list
	for (void* b : blocks)
		memory::Matrix4Pool::free(b);
	memory::Matrix4Pool::free(nullptr);
}

TEST(Pools, BoxBlocksComeBackInAddressOrder)
{
	std::vector<core::aabbox3d<float>*> boxes;
	for (int i = 0; i < 40; ++i)
	{
		boxes.push_back(memory::Aabbox3dfPool::malloc());
		ASSERT_NE(boxes.back(), nullptr);
		std::memset(static_cast<void*>(boxes.back()), 0, 24);
	}
	std::vector<core::aabbox3d<float>*> sorted = boxes;
	std::sort(sorted.begin(), sorted.end());
	// Free in scrambled order; the ordered free list hands out the lowest address first.
	for (std::size_t i = 0; i < boxes.size(); i += 2)
		memory::Aabbox3dfPool::free(boxes[i]);
	for (std::size_t i = 1; i < boxes.size(); i += 2)
		memory::Aabbox3dfPool::free(boxes[i]);
	// A list that returned the most recently freed block first would give boxes[39] here.
	EXPECT_EQ(memory::Aabbox3dfPool::malloc(), sorted[0]);
	EXPECT_EQ(memory::Aabbox3dfPool::malloc(), sorted[1]);
	memory::Aabbox3dfPool::free(sorted[0]);
	memory::Aabbox3dfPool::free(sorted[1]);
}

TEST(Pools, ExhaustedHookGivesNull)
{
	// Drain the free blocks so the next request has to grow the pool.
	std::vector<void*> blocks;
	void* failed = nullptr;
	// The bound ends the test with a failure if the pool never runs out.
	for (int i = 0; i < 100000; ++i)
	{
		void* b;
		{
			// Covers the pool call only, because push_back() below may need memory itself.
			test::ScopedAllocFailure fail;
			b = memory::Matrix4Pool::malloc();
		}
		if (!b)
		{
			failed = reinterpret_cast<void*>(1);
			break;
		}
		blocks.push_back(b);
	}
	EXPECT_NE(failed, nullptr);
	for (void* b : blocks)
		memory::Matrix4Pool::free(b);
}

} // namespace
