/*
 * Declares the interface for a target size, its variation and two durations, leaving storage and
 * the size calculation to the implementing class.
 */
#ifndef PELUNE_SCENE_IPARTICLESIZEAFFECTOR_H
#define PELUNE_SCENE_IPARTICLESIZEAFFECTOR_H

#include "core/SColor.h"
#include "core/vector3d.h"
#include "particles/classic/IParticleAffector.h"

namespace pelune
{
namespace scene
{

//! Sets particle sizes over their life.
class IParticleSizeAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SCALE; }
	virtual void setTargetSize(f32 size) = 0;
	virtual void setVariation(f32 percent) = 0;
	// This and the fade time are f32 milliseconds, while createSizeAffector takes both as u32.
	virtual void setGrowForTime(f32 milliseconds) = 0;
	virtual void setFadeForTime(f32 milliseconds) = 0;
	virtual f32 getTargetSize() const = 0;
	virtual f32 getVariation() const = 0;
	virtual f32 getGrowForTime() const = 0;
	virtual f32 getFadeForTime() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
