/*
 * Keeps an emitter's reference count in step with the handles that name it. Construction and
 * copying add a reference, destruction drops one, and assignment drops the old one before taking
 * the new. Nothing is counted when GetEngine returns null.
 */
#include "auvra/EmitterHandle.h"

#include "auvra/AuvraEngineInternal.h"
#include "auvra/Handlable.h"

namespace auvra
{

EmitterHandle::EmitterHandle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot)
	: Handle(id, engine, object, stamp, slot)
{
	AuvraEngineInternal* e = GetEngine();
	if (!e)
		return;
	if (object)
		object->Retain();
	else
		e->IncreaseEmitterObjectRefCount(*this);
}

EmitterHandle::EmitterHandle(const EmitterHandle& other) : Handle()
{
	CopyFields(other);
	if (AuvraEngineInternal* e = GetEngine())
		e->IncreaseEmitterObjectRefCount(*this);
}

EmitterHandle& EmitterHandle::operator=(const EmitterHandle& other)
{
	// Self-assignment must leave early, or the emitter's last reference could be dropped before
	// being taken again.
	if (this == &other)
		return *this;
	if (AuvraEngineInternal* e = GetEngine())
		e->DecreaseEmitterObjectRefCount(*this);
	CopyFields(other);
	if (AuvraEngineInternal* e = GetEngine())
		e->IncreaseEmitterObjectRefCount(*this);
	return *this;
}

EmitterHandle::~EmitterHandle()
{
	if (AuvraEngineInternal* e = GetEngine())
		e->DecreaseEmitterObjectRefCount(*this);
}

} // namespace auvra
