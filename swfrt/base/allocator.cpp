/*
 * Routes the player's allocations and releases to the application's hooks, adding a log line on
 * failure. Reallocation is built from the same allocate and free calls with a copy between them,
 * and the operators at the end are thin wrappers over them. No state is kept here, so the hooks
 * decide where memory comes from.
 */
#include "swfrt/base/allocator.h"

#include <cstring>

#include "swfrt/base/log.h"

namespace swfrt
{

namespace
{

void* checked(void* block, std::size_t size)
{
	if (!block)
		log_error("error: out of memory allocating %zu bytes\n", size);
	return block;
}

void* copy_over(void* p, void* block, std::size_t new_size, std::size_t old_size)
{
	if (!block)
		return nullptr;
	// A null old block makes reallocation a plain allocation.
	if (p)
	{
		std::memcpy(block, p, new_size < old_size ? new_size : old_size);
		free_internal(p, old_size);
	}
	return block;
}

} // namespace

void* malloc_internal(std::size_t size, swf::MemHint)
{
	// The caller's hint is dropped: the hook receives the default one. The overload with file and
	// line ignores those as well.
	return checked(get_host_hooks().alloc(size, swf::MEMHINT_DEFAULT), size);
}

void* malloc_internal(std::size_t size, swf::MemHint, const char*, int)
{
	return checked(get_host_hooks().alloc(size, swf::MEMHINT_DEFAULT), size);
}

void free_internal(void* p, std::size_t)
{
	get_host_hooks().free(p);
}

void* realloc_internal(void* p, std::size_t new_size, std::size_t old_size, swf::MemHint hint)
{
	// A new size of 0 is no special case: it still asks the hook for a block, and p is freed only
	// if one comes back.
	return copy_over(p, malloc_internal(new_size, hint), new_size, old_size);
}

void* realloc_internal(void* p, std::size_t new_size, std::size_t old_size, swf::MemHint hint, const char* file, int line)
{
	return copy_over(p, malloc_internal(new_size, hint, file, line), new_size, old_size);
}

void init_memory_allocator() {}
void close_memory_allocator() {}
void dump_memory_allocator() {}

} // namespace swfrt

// Being noexcept matters: a new-expression then tests the result and skips the constructor on
// null.
void* operator new(std::size_t size, swf::MemHint hint) noexcept { return swfrt::malloc_internal(size, hint); }
void* operator new[](std::size_t size, swf::MemHint hint) noexcept { return swfrt::malloc_internal(size, hint); }
void* operator new(std::size_t size, swf::MemHint hint, const char* file, int line) noexcept
{
	return swfrt::malloc_internal(size, hint, file, line);
}
void* operator new[](std::size_t size, swf::MemHint hint, const char* file, int line) noexcept
{
	return swfrt::malloc_internal(size, hint, file, line);
}
// The language calls these forms by itself only when a constructor throws inside the matching new;
// an ordinary delete does not choose them. The size is unknown here, so 0 is passed.
void operator delete(void* p, swf::MemHint) noexcept { swfrt::free_internal(p, 0); }
void operator delete[](void* p, swf::MemHint) noexcept { swfrt::free_internal(p, 0); }
void operator delete(void* p, swf::MemHint, const char*, int) noexcept { swfrt::free_internal(p, 0); }
void operator delete[](void* p, swf::MemHint, const char*, int) noexcept { swfrt::free_internal(p, 0); }
