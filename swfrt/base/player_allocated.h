#ifndef SWFRT_BASE_PLAYER_ALLOCATED_H
#define SWFRT_BASE_PLAYER_ALLOCATED_H

#include <cstddef>

#include "swfrt/base/allocator.h"

namespace swfrt
{

//! Base of the player's heap classes: `new (swf::MEMHINT_DEFAULT) T` takes the object from the
//! player's allocator (null when it fails) and `delete` gives it back there, so creation and
//! release always meet in the application's hooks.
class player_allocated
{
public:
	static void* operator new(std::size_t size, swf::MemHint hint) noexcept { return malloc_internal(size, hint); }
	static void* operator new(std::size_t size, swf::MemHint hint, const char* file, int line) noexcept
	{
		return malloc_internal(size, hint, file, line);
	}
	static void* operator new(std::size_t, void* place) noexcept { return place; }
	static void operator delete(void* p) noexcept { free_internal(p, 0); }
	static void operator delete(void* p, swf::MemHint) noexcept { free_internal(p, 0); }
	static void operator delete(void* p, swf::MemHint, const char*, int) noexcept { free_internal(p, 0); }
	static void operator delete(void*, void*) noexcept {}

	// Heap objects come from the player's allocator only.
	static void* operator new(std::size_t) = delete;
	static void* operator new[](std::size_t) = delete;
};

} // namespace swfrt

#endif
