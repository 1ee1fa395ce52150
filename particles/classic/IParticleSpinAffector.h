#ifndef PELUNE_SCENE_IPARTICLESPINAFFECTOR_H
#define PELUNE_SCENE_IPARTICLESPINAFFECTOR_H

#include "core/SColor.h"
#include "core/vector3d.h"
#include "particles/classic/IParticleAffector.h"

namespace pelune
{
namespace scene
{

//! Sets a spin angle that turns once a period.
class IParticleSpinAffector : public IParticleAffector
{
public:
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
	virtual void setSpinTime(f32 milliseconds) = 0;
	virtual void setVariation(f32 percent) = 0;
	virtual f32 getSpinTime() const = 0;
	virtual f32 getVariation() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
