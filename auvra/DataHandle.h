#ifndef AUVRA_DATAHANDLE_H
#define AUVRA_DATAHANDLE_H

#include "auvra/Handle.h"

namespace auvra
{

//! Handle of a data source: every live copy keeps one reference on the object.
class DataHandle : public Handle
{
public:
	DataHandle() = default;
	//! Retains the object when one is given, otherwise counts through the engine by id.
	DataHandle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot);
	DataHandle(const DataHandle& other);
	DataHandle& operator=(const DataHandle& other);
	~DataHandle() override;
};

} // namespace auvra

#endif
