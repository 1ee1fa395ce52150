#ifndef PELUNE_CORE_IREFERENCECOUNTED_H
#define PELUNE_CORE_IREFERENCECOUNTED_H

#include "core/Types.h"

namespace pelune
{

//! Base of engine objects with an intrusive reference count, 1 after construction unless
//! the class starts it at 0 (then the first intrusive_ptr takes the first reference).
//! Counts are plain integers: objects are used on one thread.
class IReferenceCounted
{
public:
	IReferenceCounted() : ReferenceCounter(1) {}
	virtual ~IReferenceCounted() {}

	void grab() const { ++ReferenceCounter; }

	//! Decrements the count; at zero calls onDelete(), deletes the object and returns true.
	bool drop() const
	{
		if (--ReferenceCounter == 0)
		{
			const_cast<IReferenceCounted*>(this)->onDelete();
			delete this;
			return true;
		}
		return false;
	}

	s32 getReferenceCount() const { return ReferenceCounter; }

protected:
	explicit IReferenceCounted(s32 initialCount) : ReferenceCounter(initialCount) {}

	//! Called just before the object is deleted by its last drop().
	virtual void onDelete() {}

private:
	IReferenceCounted(const IReferenceCounted&) = delete;
	IReferenceCounted& operator=(const IReferenceCounted&) = delete;

	mutable s32 ReferenceCounter;
};

// Hooks found by boost::intrusive_ptr through argument-dependent lookup.
inline void intrusive_ptr_add_ref(const IReferenceCounted* p) { p->grab(); }
inline void intrusive_ptr_release(const IReferenceCounted* p) { p->drop(); }

} // namespace pelune

#endif
