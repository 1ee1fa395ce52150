#include "tests/swfrt/base/TestHeap.h"

#include <cstdlib>
#include <cstring>

#include "swfrt/base/host_hooks.h"

namespace
{

long s_live = 0;
long s_fail_after = -1;
std::size_t s_last_size = 0;
long s_allocations = 0;

void* allocate(std::size_t size)
{
	s_last_size = size;
	++s_allocations;
	if (s_fail_after == 0)
		return nullptr;
	if (s_fail_after > 0)
		--s_fail_after;
	void* p = std::malloc(size ? size : 1);
	if (p)
	{
		++s_live;
		std::memset(p, swfrt::test::TestHeap::k_fill, size);
	}
	return p;
}

} // namespace

void* SwfAlloc(std::size_t size, swf::MemHint)
{
	return allocate(size);
}

void* SwfAlloc(std::size_t size, swf::MemHint, const char*, int)
{
	return allocate(size);
}

void SwfFree(void* p)
{
	if (p)
		--s_live;
	std::free(p);
}

namespace swfrt
{
namespace test
{

long TestHeap::liveBlocks() { return s_live; }
void TestHeap::failAfter(long count) { s_fail_after = count; }
std::size_t TestHeap::lastSize() { return s_last_size; }
long TestHeap::allocations() { return s_allocations; }

} // namespace test
} // namespace swfrt
