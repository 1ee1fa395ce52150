#ifndef AUVRA_STREAMMEMORYBUFFERPARAMS_H
#define AUVRA_STREAMMEMORYBUFFERPARAMS_H

#include <cstdint>

namespace auvra
{

//! Creation parameter of a memory stream. With copy the stream keeps its own copy; without
//! it the stream reads the buffer in place and frees it on destruction only when it takes
//! ownership (the buffer must then come from AuvraAlloc).
struct StreamMemoryBufferParams
{
	void* buffer;
	int32_t size;
	bool copy;
	bool takeOwnership;
};

} // namespace auvra

#endif
