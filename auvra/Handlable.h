#ifndef AUVRA_HANDLABLE_H
#define AUVRA_HANDLABLE_H

#include <cstdint>

#include "auvra/Mutex.h"

namespace auvra
{

//! Base of the objects that handles name (data sources, emitters): an id that is never
//! reused, a reference count kept by the handles, the stamp slot given at creation and
//! the object mutex that also guards the derived objects' fields.
class Handlable
{
public:
	Handlable(int64_t id, int32_t slot);
	virtual ~Handlable();

	virtual void Retain();
	//! Decrements the count when it is above 0.
	virtual void Release();

	int64_t GetId() const { return m_id; }
	int32_t GetSlot() const { return m_slot; }
	int32_t GetRefCount();

protected:
	int64_t m_id;
	int32_t m_refCount;
	int32_t m_slot;
	Mutex m_mutex;

private:
	Handlable(const Handlable&) = delete;
	Handlable& operator=(const Handlable&) = delete;
};

} // namespace auvra

#endif
