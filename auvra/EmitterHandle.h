#ifndef AUVRA_EMITTERHANDLE_H
#define AUVRA_EMITTERHANDLE_H

#include "auvra/Handle.h"

namespace auvra
{

//! Handle of an emitter: every live copy keeps one reference on the object.
class EmitterHandle : public Handle
{
public:
	EmitterHandle() = default;
	//! Retains the object when one is given, otherwise counts through the engine by id.
	EmitterHandle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot);
	EmitterHandle(const EmitterHandle& other);
	EmitterHandle& operator=(const EmitterHandle& other);
	~EmitterHandle() override;
};

} // namespace auvra

#endif
