/*
 * Shifts particles along the straight line to or from a point, by a distance set by the elapsed
 * time and the speed, not by how far away they are.
 */
#include "particles/classic/CParticleAttractionAffector.h"

namespace pelune
{
namespace scene
{

CParticleAttractionAffector::CParticleAttractionAffector(const core::vector3d<f32>& point, f32 speed, bool attract,
	bool affectX, bool affectY, bool affectZ)
	: Point(point), Speed(speed), AffectX(affectX), AffectY(affectY), AffectZ(affectZ), Attract(attract)
{
}

void CParticleAttractionAffector::affect(u32 now, SParticle* particles, u32 count)
{
	f32 seconds = 0.0f;
	// tick stands first so that it runs while the affector is disabled too; swapped,
	// short-circuiting would skip it.
	if (!Clock.tick(now, seconds) || !Enabled)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particles[i];
		core::vector3d<f32> direction = Point - p.position;
		// A particle exactly on the point keeps a zero direction and stays put.
		if (direction.getLength() != 0.0f)
			direction.normalize();
		// With Speed 10 and 0.05 seconds the step is 0.5 units.
		core::vector3d<f32> step = direction * (seconds * Speed);
		if (!Attract)
			step = -step;
		if (AffectX)
			p.position.X += step.X;
		if (AffectY)
			p.position.Y += step.Y;
		if (AffectZ)
			p.position.Z += step.Z;
	}
}

IParticleAffector* CParticleAttractionAffector::cloneAffector() const
{
	// The copy has a new clock, so its own first call moves nothing.
	CParticleAttractionAffector* copy = new CParticleAttractionAffector(Point, Speed, Attract, AffectX, AffectY, AffectZ);
	copy->setEnabled(Enabled);
	return copy;
}

} // namespace scene
} // namespace pelune
