#ifndef PELUNE_PS_PNPSPARTICLE_H
#define PELUNE_PS_PNPSPARTICLE_H

#include "core/SColor.h"
#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace ps
{

//! One particle of the PNPS family.
struct PNPSParticle
{
	core::vector3d<f32> position;
	core::vector3d<f32> velocity;
	core::vector3d<f32> emitDirection;
	video::SColor color = video::SColor(255, 255, 255, 255);
	f32 textureMatrix[6] = {1, 0, 0, 0, 1, 0};
	//! u0, v0, u1, v1.
	f32 textureRect[4] = {0, 0, 1, 1};
	f32 animOffset = 0;
	f32 animLength = 0;
	f32 age = 0;
	f32 life = 0;
	f32 size = 0;
	f32 baseSize = 0;
	//! Degrees per second.
	f32 spinSpeed = 0;
	f32 spinAngle = 0;
	core::vector3d<f32> spinAxis;
	f32 angleOffset = 0;
	f32 baseSpinSpeed = 0;
	core::vector3d<f32> pivot;
	f32 motionRandomAmplitude = 0;
	f32 sortKey = 0;
};

} // namespace ps
} // namespace pelune

#endif
