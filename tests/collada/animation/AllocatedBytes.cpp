#include "AllocatedBytes.h"

#include <cstdlib>

#include "core/MemoryHooks.h"

// The application's hooks replace the engine's defaults; these count what they hand out.
namespace
{
std::size_t Bytes = 0;

void* allocate(std::size_t size)
{
	Bytes += size;
	return std::malloc(size);
}
} // namespace

void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT) { return allocate(size); }

void* PeluneAlloc(std::size_t size, pelune::memory::E_MEMORY_HINT, int, const char*, int) { return allocate(size); }

void PeluneFree(void* p) { std::free(p); }

namespace animtest
{

std::size_t allocatedBytes() { return Bytes; }

} // namespace animtest
