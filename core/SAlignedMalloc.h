#ifndef PELUNE_CORE_SALIGNEDMALLOC_H
#define PELUNE_CORE_SALIGNEDMALLOC_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/MemoryHooks.h"
#include "core/Types.h"

namespace pelune
{
namespace core
{

//! Boost pool user allocator returning Align-aligned blocks from PeluneAlloc. The start of
//! the underlying allocation is kept in the pointer-sized word just before the block.
template <u8 Align>
struct SAlignedMalloc
{
	static_assert(Align != 0 && (Align & (Align - 1)) == 0, "alignment must be a power of two");

	typedef std::size_t size_type;
	typedef std::ptrdiff_t difference_type;

	static char* malloc(size_type n)
	{
		const size_type extra = (Align - 1) + sizeof(void*);
		if (n > static_cast<size_type>(-1) - extra)
			return nullptr;
		char* start = static_cast<char*>(PeluneAlloc(n + extra, memory::EMH_DEFAULT));
		if (!start)
			return nullptr;
		std::uintptr_t a = reinterpret_cast<std::uintptr_t>(start) + sizeof(void*);
		a = (a + (Align - 1)) & ~static_cast<std::uintptr_t>(Align - 1);
		char* block = reinterpret_cast<char*>(a);
		std::memcpy(block - sizeof(void*), &start, sizeof(void*));
		return block;
	}

	static void free(char* block)
	{
		if (!block)
			return;
		char* start;
		std::memcpy(&start, block - sizeof(void*), sizeof(void*));
		PeluneFree(start);
	}
};

} // namespace core
} // namespace pelune

#endif
