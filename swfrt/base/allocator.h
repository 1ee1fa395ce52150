#ifndef SWFRT_BASE_ALLOCATOR_H
#define SWFRT_BASE_ALLOCATOR_H

#include <cstddef>

#include "swfrt/base/host_hooks.h"

namespace swfrt
{

// Every block of the player comes from these entry points, which end in the application's
// heap hooks (host_hooks). A null block from the hook is logged and returned as null.
void* malloc_internal(std::size_t size, swf::MemHint hint);
void* malloc_internal(std::size_t size, swf::MemHint hint, const char* file, int line);
//! The size is only informative (0 when the caller does not know it).
void free_internal(void* p, std::size_t size);
//! Allocates new_size bytes, copies the smaller of the two sizes and frees the old block; there
//! is no growth in place. When the allocation fails the old block is kept and null returned.
void* realloc_internal(void* p, std::size_t new_size, std::size_t old_size, swf::MemHint hint);
void* realloc_internal(void* p, std::size_t new_size, std::size_t old_size, swf::MemHint hint, const char* file, int line);

// The player keeps no allocator state of its own.
void init_memory_allocator();
void close_memory_allocator();
void dump_memory_allocator();

//! Runs the destructor and frees a block of the player's allocator; null does nothing.
template <typename T>
void destructp(T* p)
{
	if (!p)
		return;
	p->~T();
	free_internal(p, 0);
}

//! max(min, min(x, max)).
inline float fclamp(float x, float min, float max)
{
	const float upper = x < max ? x : max;
	return min > upper ? min : upper;
}

} // namespace swfrt

// Blocks of the player's allocator, with a null result when the hook fails. Plain-typed blocks
// made with these go back through swfrt::free_internal; class objects derive from
// swfrt::player_allocated, whose own delete releases them the same way.
void* operator new(std::size_t size, swf::MemHint hint) noexcept;
void* operator new[](std::size_t size, swf::MemHint hint) noexcept;
void* operator new(std::size_t size, swf::MemHint hint, const char* file, int line) noexcept;
void* operator new[](std::size_t size, swf::MemHint hint, const char* file, int line) noexcept;
void operator delete(void* p, swf::MemHint hint) noexcept;
void operator delete[](void* p, swf::MemHint hint) noexcept;
void operator delete(void* p, swf::MemHint hint, const char* file, int line) noexcept;
void operator delete[](void* p, swf::MemHint hint, const char* file, int line) noexcept;

#endif
