#ifndef PELUNE_PS_PSPARTICLE_H
#define PELUNE_PS_PSPARTICLE_H

#include "core/SColor.h"
#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace ps
{

//! One particle of the first resource family. Position and velocity come first: the forces
//! touch only those.
struct SParticle
{
	core::vector3d<f32> position;
	core::vector3d<f32> velocity;
	video::SColor color = video::SColor(255, 255, 255, 255);
	f32 textureMatrix[6] = {1, 0, 0, 0, 1, 0};
	f32 animOffset = 0;
	f32 animLength = 0;
	f32 age = 0;
	f32 life = 0;
	f32 size = 0;
	f32 baseSize = 0;
	f32 spinPeriod = 0;
	f32 spinAngle = 0;
	core::vector3d<f32> spinAxis;
	f32 sortKey = 0;
};

} // namespace ps
} // namespace pelune

#endif
