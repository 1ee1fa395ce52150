/*
 * Forwards the hooks to malloc and free; the hint is dropped, so both forms allocate alike.
 */
#include "auvra/AuvraAlloc.h"

#include <cstdlib>

__attribute__((weak)) void* AuvraAlloc(std::size_t size)
{
	return std::malloc(size);
}

__attribute__((weak)) void* AuvraAlloc(std::size_t size, auvra::AuvraMemHint)
{
	return std::malloc(size);
}

__attribute__((weak)) void AuvraFree(void* block)
{
	std::free(block);
}
