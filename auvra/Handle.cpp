#include "auvra/Handle.h"

namespace auvra
{

Handle::Handle() : m_id(-1), m_stamp(0), m_slot(0), m_object(nullptr), m_engine(nullptr)
{
}

Handle::Handle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot)
	: m_id(id), m_stamp(stamp), m_slot(slot), m_object(object), m_engine(engine)
{
}

Handle::~Handle()
{
}

int64_t Handle::GetId() const
{
	return m_id;
}

Handlable* Handle::GetObjectPointer() const
{
	return m_object;
}

void Handle::GetTimeStamp(uint32_t& stamp, uint32_t& slot) const
{
	stamp = m_stamp;
	slot = m_slot;
}

void Handle::SetTimeStamp(uint32_t stamp, uint32_t slot)
{
	m_stamp = stamp;
	m_slot = slot;
}

void Handle::CopyFields(const Handle& other)
{
	m_id = other.m_id;
	m_stamp = other.m_stamp;
	m_slot = other.m_slot;
	m_object = other.m_object;
	m_engine = other.m_engine;
}

} // namespace auvra
