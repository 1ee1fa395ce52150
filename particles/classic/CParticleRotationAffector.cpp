/*
 * Turns particle positions in place about a pivot, first about x, then y, then z, by the time its
 * clock reports. The turns add up from call to call.
 */
#include "particles/classic/CParticleRotationAffector.h"

namespace pelune
{
namespace scene
{

CParticleRotationAffector::CParticleRotationAffector(const core::vector3d<f32>& speed, const core::vector3d<f32>& pivotPoint)
	: PivotPoint(pivotPoint), Speed(speed)
{
}

void CParticleRotationAffector::affect(u32 now, SParticle* particles, u32 count)
{
	f32 seconds = 0.0f;
	// The clock ticks even while disabled, so that time is not made up in one jump later.
	if (!Clock.tick(now, seconds) || !Enabled)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		core::vector3d<f32>& position = particles[i].position;
		// At 30 degrees a second, half a second turns 15 degrees.
		if (Speed.X != 0.0f)
			position.rotateYZBy(seconds * Speed.X, PivotPoint);
		if (Speed.Y != 0.0f)
			position.rotateXZBy(seconds * Speed.Y, PivotPoint);
		if (Speed.Z != 0.0f)
			position.rotateXYBy(seconds * Speed.Z, PivotPoint);
	}
}

IParticleAffector* CParticleRotationAffector::cloneAffector() const
{
	// The clock is not copied, so the copy's first call starts its own.
	CParticleRotationAffector* copy = new CParticleRotationAffector(Speed, PivotPoint);
	copy->setEnabled(Enabled);
	return copy;
}

} // namespace scene
} // namespace pelune
