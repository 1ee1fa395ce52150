#ifndef PELUNE_SCENE_IPARTICLEGRAVITYAFFECTOR_H
#define PELUNE_SCENE_IPARTICLEGRAVITYAFFECTOR_H

#include "core/SColor.h"
#include "core/vector3d.h"
#include "particles/classic/IParticleAffector.h"

namespace pelune
{
namespace scene
{

//! Blends particle velocity from a gravity vector back to the birth velocity.
class IParticleGravityAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
	virtual void setTimeForceLost(f32 milliseconds) = 0;
	virtual void setGravity(const core::vector3d<f32>& gravity) = 0;
	virtual f32 getTimeForceLost() const = 0;
	virtual const core::vector3d<f32>& getGravity() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
