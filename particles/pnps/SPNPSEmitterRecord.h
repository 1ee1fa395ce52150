#ifndef PELUNE_PS_SPNPSEMITTERRECORD_H
#define PELUNE_PS_SPNPSEMITTERRECORD_H

#include <cstring>

#include "collada/resource/SCollada.h"
#include "core/Types.h"

namespace pelune
{
namespace collada
{

//! The PNPS emitter record with every field the particle system reads named, copied out of
//! the image (232 bytes, little-endian).
struct SPNPSEmitterRecord
{
	u32 Id;
	u32 Reserved0;
	s32 EmitterType;
	u32 Shape;
	f32 BirthRate;
	f32 BirthRateVariation;
	s32 MaxParticles;
	s32 MaxParticlesVariation;
	f32 Life;
	f32 LifeVariation;
	u8 RenderMode;
	u8 Reserved1[3];
	u32 Orientation;
	f32 TargetSize;
	f32 SizeVariation;
	f32 SizeScale;
	u8 SizeScaleOverLife;
	u8 Reserved2[3];
	f32 Speed;
	f32 SpeedVariation;
	f32 SpeedScale;
	u8 SpeedScaleOverLife;
	u8 Reserved3[3];
	f32 Direction[3];
	f32 DirectionVariation[3];
	u8 StartAngleType;
	u8 SpinKeepAlignedToMotion;
	u8 Reserved4[2];
	f32 SpinPhase;
	f32 SpinPhaseVariation;
	f32 SpinTime;
	f32 SpinVariation;
	f32 SpinScale;
	u8 SpinScaleOverLife;
	u8 Reserved5[3];
	u8 SpinAxisType;
	u8 Reserved6[3];
	f32 SpinAxis[3];
	f32 SpinAxisVariation[3];
	u32 Reserved7;
	f32 SpinPivotPoint[3];
	u32 Reserved8;
	f32 MotionRandom;
	f32 MotionRandomVariation;
	f32 MotionRandomScale;
	u8 MotionRandomScaleOverLife;
	u8 Reserved9[3];
	//! Atlas columns.
	u8 TextureSubDiviseH;
	//! Atlas rows.
	u8 TextureSubDiviseV;
	u8 TextureSubDiviseRandomPick;
	u8 Reserved10[33];

	static SPNPSEmitterRecord of(const SPNPSEmitter& emitter)
	{
		SPNPSEmitterRecord r;
		std::memcpy(&r, &emitter, sizeof(r));
		return r;
	}
};

//! How PNPS billboards face: velocity-aligned (mode 0), axis 1 locked (1), or the locks and
//! world-following axes the flags give (2).
struct SPNPSOrientationRecord
{
	u8 Enabled;
	u8 Mode;
	u8 FollowWorld;
	u8 LockAxis0;
	u8 LockAxis1;
	u8 Reserved[3];
	f32 Axis0[3];
	f32 Axis1[3];
};

static_assert(sizeof(SPNPSEmitterRecord) == sizeof(SPNPSEmitter), "the record's 232 bytes");
static_assert(offsetof(SPNPSEmitterRecord, TextureSubDiviseH) == 196, "atlas bytes");
static_assert(sizeof(SPNPSOrientationRecord) == 32, "orientation record");

} // namespace collada
} // namespace pelune

#endif
