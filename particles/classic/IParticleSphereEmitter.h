#ifndef PELUNE_SCENE_IPARTICLESPHEREEMITTER_H
#define PELUNE_SCENE_IPARTICLESPHEREEMITTER_H

#include "particles/classic/IParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits inside a sphere around a centre.
class IParticleSphereEmitter : public IParticleEmitter
{
public:
	virtual void setCenter(const core::vector3d<f32>& center) = 0;
	virtual void setRadius(f32 radius) = 0;
	virtual const core::vector3d<f32>& getCenter() const = 0;
	virtual f32 getRadius() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_SPHERE; }
};

} // namespace scene
} // namespace pelune

#endif
