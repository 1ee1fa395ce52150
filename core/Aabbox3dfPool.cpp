#include "core/Aabbox3dfPool.h"

#include <new>

#include <boost/pool/object_pool.hpp>

#include "core/SAllocator.h"
#include "core/aabbox3d.h"

namespace pelune
{
namespace memory
{
namespace
{

static_assert(sizeof(core::aabbox3d<float>) == 24, "a box is its two corners");

typedef boost::object_pool<core::aabbox3d<float>, core::SAllocator<char> > Pool;

// Never destroyed, so blocks stay valid for static objects that outlive main.
Pool& pool()
{
	alignas(Pool) static unsigned char storage[sizeof(Pool)];
	static Pool* p = new (storage) Pool(32);
	return *p;
}

} // namespace

core::aabbox3d<float>* Aabbox3dfPool::malloc() { return pool().malloc(); }

void Aabbox3dfPool::free(core::aabbox3d<float>* box)
{
	if (box)
		pool().free(box);
}

} // namespace memory
} // namespace pelune
