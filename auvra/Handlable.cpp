/*
 * Counts references under the object's own mutex, starting at 0; a count that falls back to 0 does
 * not delete the object here.
 */
#include "auvra/Handlable.h"

namespace auvra
{

Handlable::Handlable(int64_t id, int32_t slot) : m_id(id), m_refCount(0), m_slot(slot)
{
}

Handlable::~Handlable()
{
}

void Handlable::Retain()
{
	Mutex::Scoped lock(m_mutex);
	++m_refCount;
}

void Handlable::Release()
{
	Mutex::Scoped lock(m_mutex);
	if (m_refCount > 0)
		--m_refCount;
}

int32_t Handlable::GetRefCount()
{
	Mutex::Scoped lock(m_mutex);
	return m_refCount;
}

} // namespace auvra
