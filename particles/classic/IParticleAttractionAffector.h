/*
 * Abstract interface for an affector with a point, a speed, a pull-or-push switch and one switch
 * per axis. The implementing class keeps these values and also supplies affect and cloneAffector.
 */
#ifndef PELUNE_SCENE_IPARTICLEATTRACTIONAFFECTOR_H
#define PELUNE_SCENE_IPARTICLEATTRACTIONAFFECTOR_H

#include "core/SColor.h"
#include "core/vector3d.h"
#include "particles/classic/IParticleAffector.h"

namespace pelune
{
namespace scene
{

//! Pulls particles towards a point, or pushes them away.
class IParticleAttractionAffector : public IParticleAffector
{
public:
	// EPAT_ATTRACT is 1, so indexing ParticleAffectorTypeNames with this result gives "Attract".
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ATTRACT; }
	virtual void setPoint(const core::vector3d<f32>& point) = 0;
	virtual void setAttract(bool attract) = 0;
	virtual void setAffectX(bool affect) = 0;
	virtual void setAffectY(bool affect) = 0;
	virtual void setAffectZ(bool affect) = 0;
	virtual const core::vector3d<f32>& getPoint() const = 0;
	virtual bool getAttract() const = 0;
	virtual bool getAffectX() const = 0;
	virtual bool getAffectY() const = 0;
	virtual bool getAffectZ() const = 0;
	virtual void setSpeed(f32 speed) = 0;
	virtual f32 getSpeed() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
