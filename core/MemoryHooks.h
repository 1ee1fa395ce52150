#ifndef PELUNE_CORE_MEMORYHOOKS_H
#define PELUNE_CORE_MEMORYHOOKS_H

#include <cstddef>

namespace pelune
{
namespace memory
{

//! Hint passed with every allocation about the memory's use; the engine passes 0.
enum E_MEMORY_HINT
{
	EMH_DEFAULT = 0
};

} // namespace memory
} // namespace pelune

// Allocation hooks of the application. Core supplies weak defaults over malloc/free;
// an application that defines these functions replaces them. Both may return null.
void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT hint);
void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT hint, int, const char* file, int line);
void PeluneFree(void* p);

// Hinted allocation: unlike the plain forms these may return null, so they are noexcept and
// the compiler keeps the caller's null test: `T* t = new (memory::EMH_DEFAULT) T; if (!t) ...`.
void* operator new(std::size_t size, pelune::memory::E_MEMORY_HINT hint) noexcept;
void* operator new[](std::size_t size, pelune::memory::E_MEMORY_HINT hint) noexcept;
void* operator new(std::size_t size, pelune::memory::E_MEMORY_HINT hint, int, const char* file, int line) noexcept;
void* operator new[](std::size_t size, pelune::memory::E_MEMORY_HINT hint, int, const char* file, int line) noexcept;
void operator delete(void* p, pelune::memory::E_MEMORY_HINT) noexcept;
void operator delete[](void* p, pelune::memory::E_MEMORY_HINT) noexcept;
void operator delete(void* p, pelune::memory::E_MEMORY_HINT, int, const char*, int) noexcept;
void operator delete[](void* p, pelune::memory::E_MEMORY_HINT, int, const char*, int) noexcept;

// C-callable entry points (the JPEG decoder's memory manager uses the first pair).
extern "C" {
void* pelune_malloc(int size);
void pelune_free(void* p);
void* zar_malloc(int size);
int zar_free(void* p);
}

#endif
