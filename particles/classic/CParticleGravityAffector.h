#ifndef PELUNE_SCENE_CPARTICLEGRAVITYAFFECTOR_H
#define PELUNE_SCENE_CPARTICLEGRAVITYAFFECTOR_H

#include "particles/classic/IParticleGravityAffector.h"

namespace pelune
{
namespace scene
{

//! A newborn particle moves along the gravity vector and returns to its birth velocity over
//! timeForceLost milliseconds; a time of 0 loses the force at once.
class CParticleGravityAffector : public IParticleGravityAffector
{
public:
	CParticleGravityAffector(const core::vector3d<f32>& gravity, u32 timeForceLost);

	using IParticleAffector::deserializeAttributes;
	void affect(u32 now, SParticle* particles, u32 count) override;
	IParticleAffector* cloneAffector() const override;
	//! "Gravity", "TimeForceLost".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void setTimeForceLost(f32 milliseconds) override { TimeForceLost = milliseconds; }
	void setGravity(const core::vector3d<f32>& gravity) override { Gravity = gravity; }
	f32 getTimeForceLost() const override { return TimeForceLost; }
	const core::vector3d<f32>& getGravity() const override { return Gravity; }

private:
	f32 TimeForceLost;
	core::vector3d<f32> Gravity;
};

} // namespace scene
} // namespace pelune

#endif
