/*
 * Sets particle velocities to a blend of the gravity vector and the birth velocity, weighted by
 * age over TimeForceLost. Each call works from the birth velocity, so nothing accumulates, and a
 * velocity written by an affector earlier in the node's list is replaced.
 */
#include "particles/classic/CParticleGravityAffector.h"

#include "particles/classic/SAttributeCursor.h"

namespace pelune
{
namespace scene
{

CParticleGravityAffector::CParticleGravityAffector(const core::vector3d<f32>& gravity, u32 timeForceLost)
	: TimeForceLost(static_cast<f32>(timeForceLost)), Gravity(gravity)
{
}

void CParticleGravityAffector::affect(u32 now, SParticle* particles, u32 count)
{
	if (!Enabled)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particles[i];
		f32 t = 1.0f;
		// A time of 0 or less leaves t at 1, which gives the birth velocity without a division by
		// zero.
		if (TimeForceLost > 0.0f)
		{
			t = static_cast<f32>(now - p.birthTime) / TimeForceLost;
			t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
		}
		// At age 250 of 1000, t is 0.25: three quarters gravity, one quarter birth velocity.
		p.velocity = p.birthVelocity + (Gravity - p.birthVelocity) * (1.0f - t);
	}
}

IParticleAffector* CParticleGravityAffector::cloneAffector() const
{
	CParticleGravityAffector* copy = new CParticleGravityAffector(Gravity, 0);
	// Copied directly because the constructor takes whole milliseconds.
	copy->TimeForceLost = TimeForceLost;
	copy->setEnabled(Enabled);
	return copy;
}

void CParticleGravityAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Gravity", Gravity, false);
	out->addFloat("TimeForceLost", TimeForceLost, false);
}

s32 CParticleGravityAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	SAttributeCursor cursor{in, startIndex};
	s32 at = 0;
	if (cursor.next("Gravity", at))
		Gravity = in->getVector3d(at);
	if (cursor.next("TimeForceLost", at))
		TimeForceLost = in->getFloat(at);
	return cursor.Index;
}

} // namespace scene
} // namespace pelune
