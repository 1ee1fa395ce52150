/*
 * Declares the interface of an affector that works from a pivot point and a turning speed; both
 * values live in the implementing class.
 */
#ifndef PELUNE_SCENE_IPARTICLEROTATIONAFFECTOR_H
#define PELUNE_SCENE_IPARTICLEROTATIONAFFECTOR_H

#include "core/SColor.h"
#include "core/vector3d.h"
#include "particles/classic/IParticleAffector.h"

namespace pelune
{
namespace scene
{

//! Turns particles about a pivot point.
class IParticleRotationAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ROTATE; }
	virtual void setPivotPoint(const core::vector3d<f32>& point) = 0;
	// Degrees per second, whereas SParticle::velocity is counted per millisecond.
	virtual void setSpeed(const core::vector3d<f32>& degreesPerSecond) = 0;
	virtual const core::vector3d<f32>& getPivotPoint() const = 0;
	virtual const core::vector3d<f32>& getSpeed() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
