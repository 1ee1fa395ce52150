#ifndef PELUNE_SCENE_IPARTICLERINGEMITTER_H
#define PELUNE_SCENE_IPARTICLERINGEMITTER_H

#include "particles/classic/IParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits on a ring of some thickness around a centre.
class IParticleRingEmitter : public IParticleEmitter
{
public:
	virtual void setCenter(const core::vector3d<f32>& center) = 0;
	virtual void setRadius(f32 radius) = 0;
	virtual void setRingThickness(f32 thickness) = 0;
	virtual const core::vector3d<f32>& getCenter() const = 0;
	virtual f32 getRadius() const = 0;
	virtual f32 getRingThickness() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_RING; }
};

} // namespace scene
} // namespace pelune

#endif
