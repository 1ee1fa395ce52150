#ifndef PELUNE_PS_SEMITTERRECORD_H
#define PELUNE_PS_SEMITTERRECORD_H

#include <cstring>

#include "collada/resource/SCollada.h"
#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! The first family's emitter record with every field the particle system reads named,
//! copied out of the image (144 bytes, little-endian).
struct SEmitterRecord
{
	u32 Id;
	u32 Reserved0;
	s32 EmitterType;
	u32 Shape;
	u32 Reserved1[2];
	s32 MaxParticles;
	u32 Reserved2;
	f32 BirthRate;
	u32 Reserved3;
	f32 Life;
	f32 LifeVariation;
	f32 TargetSize;
	f32 SizeVariation;
	f32 SizeGrowthTime;
	f32 SizeFadeTime;
	f32 Speed;
	f32 SpeedVariation;
	s32 DirectionType;
	u32 Direction;
	s32 RenderType;
	u32 Render;
	u32 Reserved4;
	f32 AnimOffset;
	f32 AnimOffsetVariation;
	s32 AnimKeyMappingType;
	f32 AnimLength;
	f32 AnimLengthVariation;
	f32 AnimScaleMultiplier;
	f32 AnimScaleMultiplierVariation;
	f32 SpinTime;
	f32 SpinVariation;
	f32 SpinPhase;
	f32 SpinPhaseVariation;
	s32 SpinAxisType;
	u32 SpinAxis;

	static SEmitterRecord of(const SEmitter& emitter)
	{
		SEmitterRecord r;
		std::memcpy(&r, &emitter, sizeof(r));
		return r;
	}
};

//! The render record of a first-family emitter: the built-in shape, or the billboards'
//! locking with its two axes.
struct SEmitterRenderRecord
{
	s32 Shape;
	u32 LockFlags;
	s32 LockMode;
	f32 Axis0[3];
	f32 Axis1[3];
};

//! Four floats of a direction or spin-axis record.
struct SEmitterVector4
{
	f32 V[4];
};

static_assert(sizeof(SEmitterRecord) == sizeof(SEmitter), "the record's 144 bytes");
static_assert(sizeof(SEmitterRenderRecord) == 36, "render record");

} // namespace collada
} // namespace pelune

#endif
