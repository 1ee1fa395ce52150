#ifndef PELUNE_SCENE_SPARTICLE_H
#define PELUNE_SCENE_SPARTICLE_H

#include "core/SColor.h"
#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace scene
{

//! One particle of the classic particle node. Emitters fill the first seven fields; the size
//! and spin fields belong to the size and spin affectors (zero until one of them runs).
struct SParticle
{
	core::vector3d<f32> position;
	//! Movement per millisecond.
	core::vector3d<f32> velocity;
	u32 birthTime = 0;
	u32 deathTime = 0;
	video::SColor color;
	video::SColor birthColor;
	core::vector3d<f32> birthVelocity;
	f32 size = 0.0f;
	f32 sizeVariation = 0.0f;
	f32 spinAngle = 0.0f;
	f32 spinVariation = 0.0f;
};

} // namespace scene
} // namespace pelune

#endif
