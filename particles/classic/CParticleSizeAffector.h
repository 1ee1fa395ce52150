#ifndef PELUNE_SCENE_CPARTICLESIZEAFFECTOR_H
#define PELUNE_SCENE_CPARTICLESIZEAFFECTOR_H

#include "particles/classic/IParticleSizeAffector.h"

namespace pelune
{
namespace scene
{

//! Gives each particle the target size less a random variation drawn at its birth, grown in
//! over growForTime and shrunk out over the last fadeForTime milliseconds.
class CParticleSizeAffector : public IParticleSizeAffector
{
public:
	CParticleSizeAffector(f32 targetSize, f32 variation, u32 growForTime, u32 fadeForTime);

	using IParticleAffector::deserializeAttributes;
	void affect(u32 now, SParticle* particles, u32 count) override;
	IParticleAffector* cloneAffector() const override;
	//! "TargetSize", "Variation", "GrowForTime", "FadeForTime".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void setTargetSize(f32 size) override { TargetSize = size; }
	void setVariation(f32 percent) override { Variation = percent; }
	void setGrowForTime(f32 milliseconds) override { GrowForTime = milliseconds; }
	void setFadeForTime(f32 milliseconds) override { FadeForTime = milliseconds; }
	f32 getTargetSize() const override { return TargetSize; }
	f32 getVariation() const override { return Variation; }
	f32 getGrowForTime() const override { return GrowForTime; }
	f32 getFadeForTime() const override { return FadeForTime; }

private:
	f32 TargetSize;
	f32 Variation;
	f32 GrowForTime;
	f32 FadeForTime;
};

} // namespace scene
} // namespace pelune

#endif
