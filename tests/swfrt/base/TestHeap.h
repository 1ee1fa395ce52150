#ifndef KV_TESTS_SWFRT_BASE_TESTHEAP_H
#define KV_TESTS_SWFRT_BASE_TESTHEAP_H

#include <cstddef>

namespace swfrt
{
namespace test
{

//! The test program's own SwfAlloc / SwfFree: counts live blocks and can fail on demand.
struct TestHeap
{
	//! Blocks handed out and not yet freed.
	static long liveBlocks();
	//! The allocation after `count` more succeed returns null (-1: never).
	static void failAfter(long count);
	//! Bytes of the most recent allocation.
	static std::size_t lastSize();
	//! Bytes of the largest allocation asked for so far.
	static std::size_t largestSize();
	//! Starts the largest size over from 0.
	static void resetLargestSize();
	//! Allocations so far (successful or not).
	static long allocations();
	//! Every new block is filled with this byte, so tests can see what was not copied.
	static constexpr unsigned char k_fill = 0xA5;
};

//! Fails allocations from its construction (after `count` successes) until it goes out of scope.
class AllocationFailure
{
public:
	explicit AllocationFailure(long count = 0) { TestHeap::failAfter(count); }
	~AllocationFailure() { TestHeap::failAfter(-1); }
};

} // namespace test
} // namespace swfrt

#endif
