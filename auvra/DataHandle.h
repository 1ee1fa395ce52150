#ifndef AUVRA_DATAHANDLE_H
#define AUVRA_DATAHANDLE_H

#include "auvra/Handle.h"

namespace auvra
{

//! Handle of a data source.
class DataHandle : public Handle
{
public:
	DataHandle() = default;
	DataHandle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot)
		: Handle(id, engine, object, stamp, slot, KIND_DATA)
	{
	}
};

} // namespace auvra

#endif
