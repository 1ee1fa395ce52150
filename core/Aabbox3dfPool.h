#ifndef PELUNE_CORE_AABBOX3DFPOOL_H
#define PELUNE_CORE_AABBOX3DFPOOL_H

#include <cstddef>

namespace pelune
{
namespace core
{
template <class T>
class aabbox3d;
} // namespace core

namespace memory
{

//! Process-wide pool of boxes; blocks are not initialised and go back to an address-ordered
//! free list. Main thread only.
class Aabbox3dfPool
{
public:
	//! A box block, or null when the pool cannot grow.
	static core::aabbox3d<float>* malloc();
	//! Returns a box taken with malloc(); null is ignored.
	static void free(core::aabbox3d<float>* box);
};

} // namespace memory
} // namespace pelune

#endif
