/*
 * Defines the handle type for emitters, which passes its identity on to Handle and marks it with
 * KIND_EMITTER.
 */
#ifndef AUVRA_EMITTERHANDLE_H
#define AUVRA_EMITTERHANDLE_H

#include "auvra/Handle.h"

namespace auvra
{

//! Handle of an emitter.
class EmitterHandle : public Handle
{
public:
	EmitterHandle() = default;
	EmitterHandle(int64_t id, AuvraEngineInternal** engine, Handlable* object, uint32_t stamp, uint32_t slot)
		: Handle(id, engine, object, stamp, slot, KIND_EMITTER)
	{
	}
};

} // namespace auvra

#endif
