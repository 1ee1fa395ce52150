/*
 * Keeps a data object's reference count in step with its handles: construction and copying take a
 * reference, destruction and assignment give one up, and nothing is counted when GetEngine returns
 * null.
 */
#include "auvra/DataHandle.h"

#include "auvra/AuvraEngineInternal.h"
#include "auvra/Handlable.h"

namespace auvra
{

DataHandle::DataHandle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot)
	: Handle(id, engine, object, stamp, slot)
{
	AuvraEngineInternal* e = GetEngine();
	if (!e)
		return;
	if (object)
		object->Retain();
	else
		e->IncreaseDataObjectRefCount(*this);
}

DataHandle::DataHandle(const DataHandle& other) : Handle()
{
	CopyFields(other);
	if (AuvraEngineInternal* e = GetEngine())
		e->IncreaseDataObjectRefCount(*this);
}

DataHandle& DataHandle::operator=(const DataHandle& other)
{
	if (this == &other)
		return *this;
	// The old reference goes first, because the call is given this handle, whose fields CopyFields
	// then overwrites.
	if (AuvraEngineInternal* e = GetEngine())
		e->DecreaseDataObjectRefCount(*this);
	CopyFields(other);
	if (AuvraEngineInternal* e = GetEngine())
		e->IncreaseDataObjectRefCount(*this);
	return *this;
}

DataHandle::~DataHandle()
{
	if (AuvraEngineInternal* e = GetEngine())
		e->DecreaseDataObjectRefCount(*this);
}

} // namespace auvra
