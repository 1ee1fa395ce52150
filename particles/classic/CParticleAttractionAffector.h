#ifndef PELUNE_SCENE_CPARTICLEATTRACTIONAFFECTOR_H
#define PELUNE_SCENE_CPARTICLEATTRACTIONAFFECTOR_H

#include "particles/classic/IParticleAttractionAffector.h"
#include "particles/classic/SAffectorClock.h"

namespace pelune
{
namespace scene
{

//! Moves particles speed units a second towards its point (away from it when not attracting),
//! on the axes it affects. Its first call only starts its clock.
class CParticleAttractionAffector : public IParticleAttractionAffector
{
public:
	CParticleAttractionAffector(const core::vector3d<f32>& point, f32 speed, bool attract, bool affectX, bool affectY,
		bool affectZ);

	void affect(u32 now, SParticle* particles, u32 count) override;
	IParticleAffector* cloneAffector() const override;
	void setPoint(const core::vector3d<f32>& point) override { Point = point; }
	void setAttract(bool attract) override { Attract = attract; }
	void setAffectX(bool affect) override { AffectX = affect; }
	void setAffectY(bool affect) override { AffectY = affect; }
	void setAffectZ(bool affect) override { AffectZ = affect; }
	const core::vector3d<f32>& getPoint() const override { return Point; }
	bool getAttract() const override { return Attract; }
	bool getAffectX() const override { return AffectX; }
	bool getAffectY() const override { return AffectY; }
	bool getAffectZ() const override { return AffectZ; }
	void setSpeed(f32 speed) override { Speed = speed; }
	f32 getSpeed() const override { return Speed; }

private:
	core::vector3d<f32> Point;
	f32 Speed;
	bool AffectX;
	bool AffectY;
	bool AffectZ;
	bool Attract;
	SAffectorClock Clock;
};

} // namespace scene
} // namespace pelune

#endif
