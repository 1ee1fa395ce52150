/*
 * Abstract interface for an emitter shaped by a centre, a normal, a radius, a length and an
 * outline switch, the same five values createCylinderEmitter takes first. Each has its own setter,
 * so reshaping a live emitter can take several calls.
 */
#ifndef PELUNE_SCENE_IPARTICLECYLINDEREMITTER_H
#define PELUNE_SCENE_IPARTICLECYLINDEREMITTER_H

#include "particles/classic/IParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits in or on a cylinder around a centre.
class IParticleCylinderEmitter : public IParticleEmitter
{
public:
	virtual void setCenter(const core::vector3d<f32>& center) = 0;
	virtual void setNormal(const core::vector3d<f32>& normal) = 0;
	virtual void setRadius(f32 radius) = 0;
	virtual void setLength(f32 length) = 0;
	virtual void setOutlineOnly(bool outlineOnly) = 0;
	virtual const core::vector3d<f32>& getCenter() const = 0;
	virtual const core::vector3d<f32>& getNormal() const = 0;
	virtual f32 getRadius() const = 0;
	virtual f32 getLength() const = 0;
	virtual bool getOutlineOnly() const = 0;
	// Answered here, so concrete cylinder emitters share one type number unless they override it.
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
};

} // namespace scene
} // namespace pelune

#endif
