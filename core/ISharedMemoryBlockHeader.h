#ifndef PELUNE_CORE_ISHAREDMEMORYBLOCKHEADER_H
#define PELUNE_CORE_ISHAREDMEMORYBLOCKHEADER_H

#include <new>

#include "core/Types.h"

namespace pelune
{
namespace core
{

//! Start of an engine object that lives in one variable-sized block from the engine heap
//! (allocated with ::operator new[]). The count is 0 after construction; every
//! boost::intrusive_ptr holds one reference, and the last release runs T's destructor and
//! frees the whole block. No virtual table: T is the most derived class.
template <class T>
class ISharedMemoryBlockHeader
{
public:
	ISharedMemoryBlockHeader() noexcept : ReferenceCounter(0) {}

	void grab() const noexcept { ++ReferenceCounter; }

	//! Decrements the count; at zero destroys the object, frees its block and returns true.
	bool drop() const noexcept
	{
		if (--ReferenceCounter != 0)
			return false;
		T* self = static_cast<T*>(const_cast<ISharedMemoryBlockHeader*>(this));
		self->~T();
		::operator delete[](static_cast<void*>(self));
		return true;
	}

	s32 getReferenceCount() const noexcept { return ReferenceCounter; }

protected:
	~ISharedMemoryBlockHeader() = default;
	ISharedMemoryBlockHeader(const ISharedMemoryBlockHeader&) noexcept : ReferenceCounter(0) {}
	ISharedMemoryBlockHeader& operator=(const ISharedMemoryBlockHeader&) noexcept { return *this; }

private:
	mutable s32 ReferenceCounter;
};

template <class T>
inline void intrusive_ptr_add_ref(const ISharedMemoryBlockHeader<T>* p) noexcept
{
	p->grab();
}

template <class T>
inline void intrusive_ptr_release(const ISharedMemoryBlockHeader<T>* p) noexcept
{
	p->drop();
}

} // namespace core
} // namespace pelune

#endif
