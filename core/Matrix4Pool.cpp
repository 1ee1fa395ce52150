#include "core/Matrix4Pool.h"

#include <new>

#include <boost/pool/pool.hpp>

#include "core/CMatrix4.h"
#include "core/SAlignedMalloc.h"

namespace pelune
{
namespace memory
{
namespace
{
namespace matrixpool {

static_assert(sizeof(core::CMatrix4<float>) == Matrix4Pool::BlockSize, "a block holds one matrix and its identity flag");
static_assert(alignof(core::CMatrix4<float>) <= alignof(void*), "blocks are pointer aligned");

// Pointer alignment: the pool keeps its free list inside the blocks.
typedef boost::pool<core::SAlignedMalloc<alignof(void*)> > Pool;

// Never destroyed, so blocks stay valid for static objects that outlive main.
Pool& pool()
{
	alignas(Pool) static unsigned char storage[sizeof(Pool)];
	static Pool* p = new (storage) Pool(Matrix4Pool::BlockSize, 32);
	return *p;
}

} // namespace matrixpool

} // namespace

void* Matrix4Pool::malloc() { return matrixpool::pool().malloc(); }

void Matrix4Pool::free(void* block)
{
	if (block)
		matrixpool::pool().free(block);
}

} // namespace memory
} // namespace pelune
