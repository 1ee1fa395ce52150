#ifndef PELUNE_SCENE_CPARTICLEFADEOUTAFFECTOR_H
#define PELUNE_SCENE_CPARTICLEFADEOUTAFFECTOR_H

#include "particles/classic/IParticleFadeOutAffector.h"

namespace pelune
{
namespace scene
{

//! Over the last fadeOutTime milliseconds of a particle's life, blends its colour from its
//! birth colour to the target colour.
class CParticleFadeOutAffector : public IParticleFadeOutAffector
{
public:
	//! A fade-out time of 0 becomes 1 ms.
	CParticleFadeOutAffector(const video::SColor& targetColor, u32 fadeOutTime);

	using IParticleAffector::deserializeAttributes;
	void affect(u32 now, SParticle* particles, u32 count) override;
	IParticleAffector* cloneAffector() const override;
	//! "TargetColor", "FadeOutTime".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void setTargetColor(const video::SColor& color) override { TargetColor = color; }
	void setFadeOutTime(f32 milliseconds) override { FadeOutTime = milliseconds; }
	const video::SColor& getTargetColor() const override { return TargetColor; }
	f32 getFadeOutTime() const override { return FadeOutTime; }

private:
	video::SColor TargetColor;
	f32 FadeOutTime;
};

} // namespace scene
} // namespace pelune

#endif
