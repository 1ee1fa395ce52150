#ifndef PELUNE_CORE_MATRIX4POOL_H
#define PELUNE_CORE_MATRIX4POOL_H

#include <cstddef>

namespace pelune
{
namespace memory
{

//! Process-wide pool of matrix blocks (one core::CMatrix4<float> each, uninitialised).
//! Freed blocks go back to the pool's free list, never to the general heap. Main thread only.
class Matrix4Pool
{
public:
	//! Bytes of one block.
	static const std::size_t BlockSize = 68;

	//! A block, or null when the pool cannot grow.
	static void* malloc();
	//! Returns a block taken with malloc(); null is ignored.
	static void free(void* block);
};

} // namespace memory
} // namespace pelune

#endif
