/*
 * Routes the global operator new and delete, their hinted forms and a few C entry points through
 * PeluneAlloc and PeluneFree. The hooks are weak symbols, so a strong definition elsewhere wins at
 * link time and the operators stay as they are. Blocks from both PeluneAlloc overloads end in the
 * same PeluneFree, so replacements have to come as a matching set.
 */
#include "core/MemoryHooks.h"

#include <cstdlib>
#include <new>

// Defaults over the C heap; an application defining the hooks replaces them.
__attribute__((weak)) void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT)
{
	return std::malloc(size);
}

__attribute__((weak)) void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT, int, const char*, int)
{
	return std::malloc(size);
}

__attribute__((weak)) void PeluneFree(void* p)
{
	std::free(p);
}

namespace
{

// The plain forms keep the standard contract (the compiler assumes a non-null result):
// on failure they run the new-handler and finally throw std::bad_alloc.
void* allocateOrThrow(std::size_t size)
{
	// malloc(0) may return null, which the loop below would take for exhausted memory.
	if (size == 0)
		size = 1;
	for (;;)
	{
		if (void* p = PeluneAlloc(size, pelune::memory::EMH_DEFAULT))
			return p;
		// Fetched again on each pass, because a handler may install another one or remove itself;
		// with none left the loop ends in bad_alloc.
		std::new_handler handler = std::get_new_handler();
		if (!handler)
			throw std::bad_alloc();
		handler();
	}
}

} // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
// The nothrow forms do not run the new-handler: a null from the hook goes straight to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return PeluneAlloc(size ? size : 1, pelune::memory::EMH_DEFAULT); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return PeluneAlloc(size ? size : 1, pelune::memory::EMH_DEFAULT); }
void operator delete(void* p) noexcept { PeluneFree(p); }
void operator delete[](void* p) noexcept { PeluneFree(p); }
void operator delete(void* p, std::size_t) noexcept { PeluneFree(p); }
void operator delete[](void* p, std::size_t) noexcept { PeluneFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { PeluneFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { PeluneFree(p); }

void* operator new(std::size_t size, pelune::memory::E_MEMORY_HINT hint) noexcept { return PeluneAlloc(size, hint); }
void* operator new[](std::size_t size, pelune::memory::E_MEMORY_HINT hint) noexcept { return PeluneAlloc(size, hint); }
void* operator new(std::size_t size, pelune::memory::E_MEMORY_HINT hint, int i, const char* file, int line) noexcept
{
	return PeluneAlloc(size, hint, i, file, line);
}
void* operator new[](std::size_t size, pelune::memory::E_MEMORY_HINT hint, int i, const char* file, int line) noexcept
{
	return PeluneAlloc(size, hint, i, file, line);
}
// The compiler calls these placement forms only when a constructor throws inside the matching
// hinted new; an ordinary delete expression uses the plain forms above.
void operator delete(void* p, pelune::memory::E_MEMORY_HINT) noexcept { PeluneFree(p); }
void operator delete[](void* p, pelune::memory::E_MEMORY_HINT) noexcept { PeluneFree(p); }
void operator delete(void* p, pelune::memory::E_MEMORY_HINT, int, const char*, int) noexcept { PeluneFree(p); }
void operator delete[](void* p, pelune::memory::E_MEMORY_HINT, int, const char*, int) noexcept { PeluneFree(p); }

extern "C" {

// The sign is tested before the cast, since -1 would turn into the largest size_t value.
void* pelune_malloc(int size)
{
	return size < 0 ? nullptr : PeluneAlloc(static_cast<std::size_t>(size), pelune::memory::EMH_DEFAULT);
}

void pelune_free(void* p) { PeluneFree(p); }

void* zar_malloc(int size)
{
	return size < 0 ? nullptr : PeluneAlloc(static_cast<std::size_t>(size), pelune::memory::EMH_DEFAULT);
}

int zar_free(void* p)
{
	PeluneFree(p);
	return 0;
}
}
