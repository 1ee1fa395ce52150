#ifndef AUVRA_AUVRAALLOC_H
#define AUVRA_AUVRAALLOC_H

#include <cstddef>

namespace auvra
{

//! What a block is for; the hooks may ignore it.
enum AuvraMemHint
{
	AUVRA_MEM_DEFAULT = 0
};

} // namespace auvra

// Allocation hooks of the audio library. The library supplies weak defaults over
// malloc/free; an application that defines these functions replaces them.
// AuvraAlloc returns null when the heap is exhausted; AuvraFree accepts null.
void* AuvraAlloc(std::size_t size);
void* AuvraAlloc(std::size_t size, auvra::AuvraMemHint hint);
void AuvraFree(void* block);

#endif
