/*
 * Ties the lifetime of handle copies to the object's reference count: construction and copying
 * count up, destruction counts down, and assignment does both. Once the engine pointer reads null,
 * counting is skipped.
 */
#include "auvra/Handle.h"

#include "auvra/AuvraEngineInternal.h"
#include "auvra/Handlable.h"

namespace auvra
{

Handle::Handle() : m_id(-1), m_stamp(0), m_slot(0), m_object(nullptr), m_engine(nullptr), m_kind(KIND_DATA)
{
}

Handle::Handle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot, Kind kind)
	: m_id(id), m_stamp(stamp), m_slot(slot), m_object(object), m_engine(engine), m_kind(kind)
{
	if (!GetEngine())
		return;
	// With the object at hand it is retained directly; without it the engine does the counting
	// through this handle.
	if (object)
		object->Retain();
	else
		CountUp();
}

Handle::Handle(const Handle& other)
	: m_id(other.m_id), m_stamp(other.m_stamp), m_slot(other.m_slot), m_object(other.m_object),
	  m_engine(other.m_engine), m_kind(other.m_kind)
{
	CountUp();
}

Handle& Handle::operator=(const Handle& other)
{
	// Self-assignment would otherwise give up the reference before taking it again, letting the
	// count touch 0.
	if (this == &other)
		return *this;
	// Has to run before the fields change, because the engine is passed this handle and must still
	// find the old object in it.
	CountDown();
	m_id = other.m_id;
	m_stamp = other.m_stamp;
	m_slot = other.m_slot;
	m_object = other.m_object;
	m_engine = other.m_engine;
	m_kind = other.m_kind;
	CountUp();
	return *this;
}

Handle::~Handle()
{
	CountDown();
}

void Handle::CountUp()
{
	AuvraEngineInternal* engine = GetEngine();
	if (!engine)
		return;
	if (m_kind == KIND_DATA)
		engine->IncreaseDataObjectRefCount(*this);
	else
		engine->IncreaseEmitterObjectRefCount(*this);
}

void Handle::CountDown()
{
	AuvraEngineInternal* engine = GetEngine();
	if (!engine)
		return;
	if (m_kind == KIND_DATA)
		engine->DecreaseDataObjectRefCount(*this);
	else
		engine->DecreaseEmitterObjectRefCount(*this);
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

} // namespace auvra
