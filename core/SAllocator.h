#ifndef PELUNE_CORE_SALLOCATOR_H
#define PELUNE_CORE_SALLOCATOR_H

#include <cstddef>
#include <limits>
#include <new>

#include "core/MemoryHooks.h"

namespace pelune
{
namespace core
{

//! Allocator of the engine's containers and strings: memory comes from PeluneAlloc.
//! As every standard allocator it throws std::bad_alloc rather than return null.
template <typename T, memory::E_MEMORY_HINT Hint = memory::EMH_DEFAULT>
struct SAllocator
{
	typedef T value_type;
	typedef std::size_t size_type;
	typedef std::ptrdiff_t difference_type;

	template <typename U>
	struct rebind
	{
		typedef SAllocator<U, Hint> other;
	};

	SAllocator() noexcept {}
	template <typename U>
	SAllocator(const SAllocator<U, Hint>&) noexcept {}

	T* allocate(std::size_t n)
	{
		if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
			throw std::bad_alloc();
		void* p = PeluneAlloc(n * sizeof(T), Hint);
		if (!p)
			throw std::bad_alloc();
		return static_cast<T*>(p);
	}

	void deallocate(T* p, std::size_t) noexcept { PeluneFree(p); }

	// Boost pool user-allocator interface (may return null).
	static char* malloc(size_type bytes) { return static_cast<char*>(PeluneAlloc(bytes, Hint)); }
	static void free(char* block) { PeluneFree(block); }
};

template <typename T, typename U, memory::E_MEMORY_HINT H>
inline bool operator==(const SAllocator<T, H>&, const SAllocator<U, H>&) noexcept { return true; }
template <typename T, typename U, memory::E_MEMORY_HINT H>
inline bool operator!=(const SAllocator<T, H>&, const SAllocator<U, H>&) noexcept { return false; }

} // namespace core
} // namespace pelune

#endif
