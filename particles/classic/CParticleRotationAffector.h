#ifndef PELUNE_SCENE_CPARTICLEROTATIONAFFECTOR_H
#define PELUNE_SCENE_CPARTICLEROTATIONAFFECTOR_H

#include "particles/classic/IParticleRotationAffector.h"
#include "particles/classic/SAffectorClock.h"

namespace pelune
{
namespace scene
{

//! Turns particle positions about its pivot by its speed in degrees a second about x, y and
//! z. Its first call only starts its clock.
class CParticleRotationAffector : public IParticleRotationAffector
{
public:
	CParticleRotationAffector(const core::vector3d<f32>& speed, const core::vector3d<f32>& pivotPoint);

	void affect(u32 now, SParticle* particles, u32 count) override;
	IParticleAffector* cloneAffector() const override;
	void setPivotPoint(const core::vector3d<f32>& point) override { PivotPoint = point; }
	void setSpeed(const core::vector3d<f32>& degreesPerSecond) override { Speed = degreesPerSecond; }
	const core::vector3d<f32>& getPivotPoint() const override { return PivotPoint; }
	const core::vector3d<f32>& getSpeed() const override { return Speed; }

private:
	core::vector3d<f32> PivotPoint;
	core::vector3d<f32> Speed;
	SAffectorClock Clock;
};

} // namespace scene
} // namespace pelune

#endif
