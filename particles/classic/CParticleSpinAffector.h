#ifndef PELUNE_SCENE_CPARTICLESPINAFFECTOR_H
#define PELUNE_SCENE_CPARTICLESPINAFFECTOR_H

#include "particles/classic/IParticleSpinAffector.h"

namespace pelune
{
namespace scene
{

//! Sets each particle's spin angle to turn once a period: the spin time less a random
//! variation drawn at its birth.
class CParticleSpinAffector : public IParticleSpinAffector
{
public:
	//! A spin time of 0 becomes 1000 ms.
	CParticleSpinAffector(u32 spinTime, f32 variation);

	using IParticleAffector::deserializeAttributes;
	void affect(u32 now, SParticle* particles, u32 count) override;
	IParticleAffector* cloneAffector() const override;
	//! "SpinTime" (whole milliseconds), "Variation".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	//! Kept as whole milliseconds.
	void setSpinTime(f32 milliseconds) override;
	void setVariation(f32 percent) override { Variation = percent; }
	f32 getSpinTime() const override { return static_cast<f32>(SpinTime); }
	f32 getVariation() const override { return Variation; }

private:
	u32 SpinTime;
	f32 Variation;
};

} // namespace scene
} // namespace pelune

#endif
