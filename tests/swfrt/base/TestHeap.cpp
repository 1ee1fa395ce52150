/*
 * Serves the player's memory requests from malloc while counting them, and can refuse them after a
 * set number of successes. A static initializer registers the two hooks, and tests read and set
 * the same counters through TestHeap.
 */
#include "tests/swfrt/base/TestHeap.h"

#include <cstdlib>
#include <cstring>

#include "swfrt/base/host_hooks.h"

namespace
{

long s_live = 0;
long s_fail_after = -1;
std::size_t s_last_size = 0;
std::size_t s_largest_size = 0;
long s_allocations = 0;

void* allocate(std::size_t size)
{
	s_last_size = size;
	if (size > s_largest_size)
		s_largest_size = size;
	++s_allocations;
	// Zero is not counted down further, so once it is reached requests keep failing until
	// failAfter sets another value; -1 passes both tests untouched.
	if (s_fail_after == 0)
		return nullptr;
	if (s_fail_after > 0)
		--s_fail_after;
	// Asking for at least 1 byte keeps null a sign of failure, even for size 0.
	void* p = std::malloc(size ? size : 1);
	if (p)
	{
		++s_live;
		std::memset(p, swfrt::test::TestHeap::k_fill, size);
	}
	return p;
}

void* allocate_hook(std::size_t size, swf::MemHint)
{
	return allocate(size);
}

void release(void* p)
{
	if (p)
		--s_live;
	std::free(p);
}

// In force before any test runs, so every block of the player comes from this heap.
const bool s_registered = [] {
	swfrt::host_hooks hooks = {};
	hooks.alloc = allocate_hook;
	hooks.free = release;
	swfrt::register_host_hooks(hooks);
	return true;
}();

} // namespace

namespace swfrt
{
namespace test
{

long TestHeap::liveBlocks() { return s_live; }
void TestHeap::failAfter(long count) { s_fail_after = count; }
std::size_t TestHeap::lastSize() { return s_last_size; }
std::size_t TestHeap::largestSize() { return s_largest_size; }
void TestHeap::resetLargestSize() { s_largest_size = 0; }
long TestHeap::allocations() { return s_allocations; }

} // namespace test
} // namespace swfrt
