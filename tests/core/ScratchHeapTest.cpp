/*
 * Exercises a stack-like scratch heap through its free functions, its scoped helpers and the
 * engine's start-up and tear-down. The heap is one global object, so the fixture gives it fresh
 * storage before a test, records the available memory as a baseline and demands the same figure
 * afterwards. Most checks compare that figure with a footprint computed here from payload and
 * tags. The tests outside the fixture let init and exit size and free the heap, or end a child
 * process to see its destructor report.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <regex>
#include <vector>

#include "core/Initialization.h"
#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "tests/core/AllocHooks.h"
#include "tests/support/LogCapture.h"

using namespace pelune;
using namespace pelune::core;

namespace
{

const std::size_t HeapBytes = 65536;
// Negative results occur (a full heap reports -Tags), hence the signed type.
const std::ptrdiff_t Tags = 2 * ProcessBufferGranule;

// Storage a request takes: payload rounded up to granules plus the two tags.
std::ptrdiff_t footprint(std::size_t size)
{
	// The division truncates, so adding one less than a granule rounds up: with 8-byte granules 1
	// becomes 8, 40 stays 40 and 0 stays 0. The tags come on top.
	return static_cast<std::ptrdiff_t>((size + ProcessBufferGranule - 1) / ProcessBufferGranule * ProcessBufferGranule) + Tags;
}

class ScratchHeap : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Setting the size it already has changes nothing, so going through 0 is what gives a test
		// new storage. It also fails here if an earlier test still holds a block.
		ASSERT_EQ(setProcessBufferHeapSize(0), 0);
		ASSERT_EQ(setProcessBufferHeapSize(HeapBytes), 0);
		setProcessBufferHeapExcessEnabled(true);
		// The figure already has the tags of one block taken off, so it is the largest payload
		// that still fits, not the raw free space.
		Empty = getProcessBufferHeapAvailableMemory();
	}
	void TearDown() override
	{
		// The flag is global too; a test that stopped early must not pass its setting on.
		setProcessBufferHeapExcessEnabled(true);
		EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty) << "a test left blocks in the heap";
		EXPECT_EQ(setProcessBufferHeapSize(0), 0);
	}

	// first has to be the payload of the lowest block, which is why tests take a zero-byte block
	// before any other and hold it as a marker.
	static bool inHeap(const void* p, const void* first)
	{
		const char* c = static_cast<const char*>(p);
		const char* base = static_cast<const char*>(first);
		return c >= base && c < base + HeapBytes;
	}

	std::ptrdiff_t Empty = 0;
};

TEST_F(ScratchHeap, HundredByteBlockTakesRoundedPayloadAndTwoTags)
{
	EXPECT_EQ(getProcessBufferHeapSize(), HeapBytes);
	EXPECT_EQ(Empty, static_cast<std::ptrdiff_t>(HeapBytes) - Tags);

	void* p = allocProcessBuffer(100);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % ProcessBufferGranule, 0u);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - footprint(100));
	EXPECT_EQ(footprint(100), 120); // 13 granules of payload, 2 of tags
	std::memset(p, 0xAB, 100);
	releaseProcessBuffer(p);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty);
}

TEST_F(ScratchHeap, ZeroByteRequestTakesOnlyTheTags)
{
	void* p = allocProcessBuffer(0);
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - Tags);
	releaseProcessBuffer(p);
}

// Every release order of four blocks: the top only sinks when the topmost block in use goes,
// so the available memory is always the space above the highest block still held. Payloads
// of the blocks still held must never change (tags are written next to them).
TEST_F(ScratchHeap, EveryReleaseOrderRetractsToTheHighestBlockInUse)
{
	// With 8-byte granules the footprints are 120, 24, 24 and 56, so the blocks end at 120, 144,
	// 168 and 224.
	const std::size_t sizes[4] = {100, 8, 1, 40};
	// next_permutation stops once it wraps round to sorted order, so the list must start sorted
	// for all 24 orders to be visited.
	std::vector<int> order = {0, 1, 2, 3};
	int permutations = 0;
	do
	{
		++permutations;
		void* blocks[4];
		std::ptrdiff_t ends[4];
		std::ptrdiff_t used = 0;
		for (int i = 0; i < 4; ++i)
		{
			blocks[i] = allocProcessBuffer(sizes[i]);
			ASSERT_NE(blocks[i], nullptr);
			std::memset(blocks[i], 0x10 + i, sizes[i]);
			used += footprint(sizes[i]);
			ends[i] = used;
		}
		bool held[4] = {true, true, true, true};
		for (int r : order)
		{
			releaseProcessBuffer(blocks[r]);
			held[r] = false;
			// Stays 0 when nothing is held, which is the empty heap. For the order 3, 0, 1, 2 it
			// is 168 after three of the releases and then drops straight to 0.
			std::ptrdiff_t highest = 0;
			int inUse = 0;
			for (int i = 0; i < 4; ++i)
				if (held[i])
				{
					highest = ends[i];
					++inUse;
					for (std::size_t b = 0; b < sizes[i]; ++b)
						ASSERT_EQ(static_cast<unsigned char*>(blocks[i])[b], 0x10 + i);
				}
			ASSERT_EQ(getProcessBufferHeapAvailableMemory(), Empty - highest)
				<< "order " << order[0] << order[1] << order[2] << order[3] << " after releasing " << r;
			// Without a logger the dump only counts, so it shows that free blocks below the top
			// are not taken for used ones.
			ASSERT_EQ(dumpProcessBufferAllocations(nullptr, ELL_INFORMATION), inUse);
		}
	} while (std::next_permutation(order.begin(), order.end()));
	EXPECT_EQ(permutations, 24);
}

TEST_F(ScratchHeap, MiddleBlocksMergeAndSinkTogether)
{
	// Release 1 then 2: one free run under block 3; releasing 3 returns the heap to empty.
	void* b1 = allocProcessBuffer(16);
	void* b2 = allocProcessBuffer(24);
	void* b3 = allocProcessBuffer(32);
	releaseProcessBuffer(b1);
	releaseProcessBuffer(b2);
	// Both freed blocks lie under b3, so nothing comes back yet: the figure still lacks 32 + 40 +
	// 48 = 120 bytes.
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - footprint(16) - footprint(24) - footprint(32));
	releaseProcessBuffer(b3);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty);

	// Release 2 then 3: two retractions, block 1 stays.
	b1 = allocProcessBuffer(16);
	b2 = allocProcessBuffer(24);
	b3 = allocProcessBuffer(32);
	releaseProcessBuffer(b2);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - footprint(16) - footprint(24) - footprint(32));
	releaseProcessBuffer(b3);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - footprint(16));
	releaseProcessBuffer(b1);
}

TEST_F(ScratchHeap, RequestThatDoesNotFitFollowsTheExcessFlag)
{
	void* base = allocProcessBuffer(0);
	ASSERT_TRUE(isProcessBufferHeapExcessEnabled());
	// A payload as large as the whole storage cannot fit even in an empty heap, since its tags
	// need room as well.
	void* big = allocProcessBuffer(HeapBytes);
	ASSERT_NE(big, nullptr);
	EXPECT_FALSE(inHeap(big, base));
	std::memset(big, 1, HeapBytes); // really that large (ASan checks)
	// The outside block must not count in the heap's books, neither while held nor when released.
	const std::ptrdiff_t before = getProcessBufferHeapAvailableMemory();
	releaseProcessBuffer(big);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), before);
	{
		SScopedEnableProcessBufferHeapExcess noExcess(false);
		EXPECT_FALSE(isProcessBufferHeapExcessEnabled());
		// With the flag off, a request that does not fit gives null and leaves the heap as it was.
		EXPECT_EQ(allocProcessBuffer(HeapBytes), nullptr);
		{
			SScopedEnableProcessBufferHeapExcess excess(true);
			EXPECT_TRUE(isProcessBufferHeapExcessEnabled());
		}
		// The inner scope puts back the value it found, false here, rather than a fixed default,
		// so such scopes can be nested.
		EXPECT_FALSE(isProcessBufferHeapExcessEnabled());
		// The last bytes of the heap still fit exactly.
		void* rest = allocProcessBuffer(static_cast<std::size_t>(getProcessBufferHeapAvailableMemory()));
		ASSERT_NE(rest, nullptr);
		EXPECT_TRUE(inHeap(rest, base));
		// 65536 - 16 - 16 = 65504 bytes were on offer and all are taken. The figure also deducts
		// tags for a next block, so full reads as -16, and even a zero-byte request is refused.
		EXPECT_EQ(getProcessBufferHeapAvailableMemory(), -Tags);
		EXPECT_EQ(allocProcessBuffer(0), nullptr);
		releaseProcessBuffer(rest);
	}
	EXPECT_TRUE(isProcessBufferHeapExcessEnabled());
	// Null is accepted, so a caller may release the result of a refused request unchecked.
	releaseProcessBuffer(nullptr);
	releaseProcessBuffer(base);
}

TEST_F(ScratchHeap, HugeRequestDoesNotWrapTheSizeComputation)
{
	// A negative int size arrives as a huge unsigned one; even the excess path refuses it.
	EXPECT_EQ(allocProcessBuffer(static_cast<std::size_t>(-1)), nullptr);
	EXPECT_EQ(allocProcessBuffer(static_cast<std::size_t>(-100)), nullptr);
	SScopedEnableProcessBufferHeapExcess noExcess(false);
	// If 7 were added for rounding without a check, this size would wrap round to 3 and seem to
	// fit.
	EXPECT_EQ(allocProcessBuffer(static_cast<std::size_t>(-1) - 3), nullptr);
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty);
}

TEST_F(ScratchHeap, ResizeIsRefusedWhileBlocksAreHeld)
{
	void* p = allocProcessBuffer(64);
	std::memset(p, 7, 64);
	// 1 means refused because blocks are held; new storage would leave their pointers dangling.
	// Shrinking to 0 is refused for the same reason.
	EXPECT_EQ(setProcessBufferHeapSize(2 * HeapBytes), 1);
	EXPECT_EQ(setProcessBufferHeapSize(0), 1);
	EXPECT_EQ(getProcessBufferHeapSize(), HeapBytes);
	EXPECT_EQ(setProcessBufferHeapSize(HeapBytes), 0); // same size: nothing to change
	EXPECT_EQ(static_cast<unsigned char*>(p)[63], 7);
	releaseProcessBuffer(p);
	EXPECT_EQ(setProcessBufferHeapSize(2 * HeapBytes), 0);
	EXPECT_EQ(getProcessBufferHeapSize(), 2 * HeapBytes);
	// Back to the fixture's size, because TearDown compares with a figure taken at HeapBytes.
	EXPECT_EQ(setProcessBufferHeapSize(HeapBytes), 0);
}

TEST_F(ScratchHeap, WithoutStorageEveryRequestTakesTheExcessPath)
{
	ASSERT_EQ(setProcessBufferHeapSize(0), 0);
	EXPECT_EQ(getProcessBufferHeapSize(), 0u);
	void* p = allocProcessBuffer(16);
	ASSERT_NE(p, nullptr);
	releaseProcessBuffer(p);
	{
		SScopedEnableProcessBufferHeapExcess noExcess(false);
		EXPECT_EQ(allocProcessBuffer(16), nullptr);
	}
	// TearDown expects the available memory of a heap with storage, so it has to be given back
	// here.
	ASSERT_EQ(setProcessBufferHeapSize(HeapBytes), 0);
}

TEST_F(ScratchHeap, StorageThatCannotBeAllocatedReturnsTwo)
{
	ASSERT_EQ(setProcessBufferHeapSize(0), 0);
	s32 result;
	{
		// The failure ends with this block, so that the checks and the second attempt below can
		// allocate normally.
		test::ScopedAllocFailure fail(HeapBytes);
		result = setProcessBufferHeapSize(HeapBytes);
	}
	EXPECT_EQ(result, 2);
	// The failed call leaves a heap of size 0 that can be sized again, not one that claims storage
	// it lacks.
	EXPECT_EQ(getProcessBufferHeapSize(), 0u);
	ASSERT_EQ(setProcessBufferHeapSize(HeapBytes), 0);
	Empty = getProcessBufferHeapAvailableMemory();
}

TEST_F(ScratchHeap, DumpListsOnlyBlocksInUse)
{
	void* b100 = allocProcessBuffer(100);
	void* b8 = allocProcessBuffer(8);
	// b8 above it keeps the top where it is, so the freed block is still in the storage while the
	// dump runs and has to be left out.
	releaseProcessBuffer(b100);
	test::LogCapture log;
	EXPECT_EQ(dumpProcessBufferAllocations(&log, ELL_WARNING), 1);
	ASSERT_EQ(log.lines().size(), 1u);
	EXPECT_EQ(log.lines()[0].Level, ELL_WARNING);
	char expected[64];
	// The size is right-aligned: eight spaces before 8, and seven before 40 in the tear-down test
	// further down.
	std::snprintf(expected, sizeof(expected), "0x%08lx:        8", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(b8)));
	EXPECT_EQ(log.lines()[0].Text, expected);
	// At least eight digits, since a 64-bit address can print more than the zero-padded minimum.
	EXPECT_TRUE(std::regex_match(log.lines()[0].Text, std::regex("0x[0-9a-f]{8,}: {8}8")));
	releaseProcessBuffer(b8);
}

TEST_F(ScratchHeap, ReleasingABlockTwiceIsLoggedAndHarmless)
{
	void* a = allocProcessBuffer(32);
	void* b = allocProcessBuffer(32);
	releaseProcessBuffer(a);
	test::LogCapture log;
	// b keeps the freed block below the top, so the second release finds it already marked free.
	// The count of one afterwards shows that b was not disturbed.
	releaseProcessBuffer(a);
	EXPECT_TRUE(log.contains("released twice", ELL_ERROR));
	EXPECT_EQ(dumpProcessBufferAllocations(nullptr, ELL_INFORMATION), 1);
	releaseProcessBuffer(b);
}

TEST_F(ScratchHeap, ContainersAndScopedArraysLiveInTheHeap)
{
	void* base = allocProcessBuffer(0);
	{
		std::map<int, int, std::less<int>, SProcessBufferAllocator<std::pair<const int, int> > > m;
		// 7 and 200 have no common factor, so i * 7 % 200 yields 200 different keys, out of order.
		for (int i = 0; i < 200; ++i)
			m[i * 7 % 200] = i;
		EXPECT_EQ(m.size(), 200u);
		EXPECT_LT(getProcessBufferHeapAvailableMemory(), Empty - Tags);
		std::vector<double, SProcessBufferAllocator<double> > v(100, 1.5);
		EXPECT_TRUE(inHeap(v.data(), base));
		EXPECT_DOUBLE_EQ(std::accumulate(v.begin(), v.end(), 0.0), 150.0);
	}
	// The marker is still held, so the baseline here is Empty less one pair of tags.
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - Tags);
	{
		SScopedProcessArray<char> name;
		ASSERT_TRUE(name.allocate(1016));
		EXPECT_TRUE(inHeap(name.get(), base));
		std::strcpy(name.get(), "texture");
		// Ownership moves along with the pointer and name is left empty, so the block is released
		// once, by moved.
		SScopedProcessArray<char> moved(std::move(name));
		EXPECT_FALSE(name);
		EXPECT_EQ(moved[0], 't');

		SScopedEnableProcessBufferHeapExcess noExcess(false);
		SScopedProcessArray<char> tooBig;
		// The array reports a refusal by its return value and stays empty, whereas the container
		// allocator has to throw, because containers do not check for null.
		EXPECT_FALSE(tooBig.allocate(HeapBytes));
		EXPECT_FALSE(tooBig);
		std::vector<char, SProcessBufferAllocator<char> > full;
		EXPECT_THROW(full.resize(HeapBytes), std::bad_alloc);
	}
	EXPECT_EQ(getProcessBufferHeapAvailableMemory(), Empty - Tags);
	releaseProcessBuffer(base);
}

// The start-up step gives the heap 65536 bytes; its tear-down frees the storage even when
// blocks are still held, and says so. A block released after that is ignored.
TEST(ScratchHeapStartUp, TearDownWithBlocksHeldReportsAndFrees)
{
	// init and exit are counted; from any other count this exit would not be the one that tears
	// the heap down.
	ASSERT_EQ(getInitializationCount(), 0);
	ASSERT_EQ(setProcessBufferHeapSize(0), 0);
	ASSERT_TRUE(init());
	EXPECT_EQ(getProcessBufferHeapSize(), 65536u);
	void* late = allocProcessBuffer(40);
	// Capture starts after init, so that start-up messages do not upset the count of three:
	// heading, one line for the block, closing line.
	test::LogCapture log;
	EXPECT_TRUE(exit());
	EXPECT_EQ(getProcessBufferHeapSize(), 0u);
	ASSERT_EQ(log.count(ELL_ERROR), 3u) << log.text();
	EXPECT_EQ(log.lines()[0].Text, "Freeing process buffer heap would fail due to the following allocated blocks:");
	EXPECT_TRUE(std::regex_match(log.lines()[1].Text, std::regex("0x[0-9a-f]{8,}: {7}40")));
	EXPECT_EQ(log.lines()[2].Text, "Freeing anyways (at Pelune exit)");
	releaseProcessBuffer(late);
}

TEST(ScratchHeapStartUp, CleanTearDownLogsNothing)
{
	ASSERT_EQ(getInitializationCount(), 0);
	ASSERT_TRUE(init());
	void* p = allocProcessBuffer(40);
	releaseProcessBuffer(p);
	test::LogCapture log;
	EXPECT_TRUE(exit());
	EXPECT_TRUE(log.lines().empty()) << log.text();
	EXPECT_EQ(getProcessBufferHeapSize(), 0u);
}

// Prints log lines to standard error, where a death test can see them.
struct StderrLogger : public ILogger
{
	ELOG_LEVEL getLogLevel() const override { return ELL_INFORMATION; }
	void setLogLevel(ELOG_LEVEL) override {}
	void log(const char* text, ELOG_LEVEL) override { std::fprintf(stderr, "%s\n", text); }
	void log(const char* text, const char*, ELOG_LEVEL level) override { log(text, level); }
	void log(const wchar_t*, const wchar_t*, ELOG_LEVEL) override {}
	void log(const wchar_t*, ELOG_LEVEL) override {}
	void vlogf(ELOG_LEVEL, const char* format, va_list args) override { std::vfprintf(stderr, format, args); }
};

// The heap object's destruction at program end reports blocks still held.
TEST(ScratchHeapDeathTest, ProgramEndReportsBlocksStillHeld)
{
	// The body runs in a child process. There std::exit destroys the statics, the heap among them,
	// while the test program's own heap and logger stay as they are.
	EXPECT_EXIT(
		{
			// Never destroyed: the heap is destroyed after every dynamically made static.
			alignas(StderrLogger) static unsigned char storage[sizeof(StderrLogger)];
			os::Printer::setLogger(new (storage) StderrLogger);
			setProcessBufferHeapSize(0);
			setProcessBufferHeapSize(4096);
			allocProcessBuffer(24);
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "Destroying process buffer heap with allocated blocks:\n0x[0-9a-f]+: +24");
}

} // namespace
