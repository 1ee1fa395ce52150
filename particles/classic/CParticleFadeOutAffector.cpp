/*
 * Recolours particles that are close to death, blending from the birth colour rather than from the
 * current one, so repeated calls do not build up and the result depends on the time left.
 * Particles with FadeOutTime or more left keep the colour they have. The attribute methods store
 * the target colour and the time by name, and reading keeps the present value where an entry is
 * not found.
 */
#include "particles/classic/CParticleFadeOutAffector.h"

#include "particles/classic/SAttributeCursor.h"

namespace pelune
{
namespace scene
{

namespace
{

u32 fadeChannel(u32 from, u32 to, f32 k)
{
	const f32 v = static_cast<f32>(from) + k * (static_cast<f32>(to) - static_cast<f32>(from));
	// The negated test also sends NaN to 0, so the cast sees values between 0 and 255 alone. From
	// 200 to 0 at k = 0.25 gives 150.
	return !(v > 0.0f) ? 0u : (v >= 255.0f ? 255u : static_cast<u32>(v));
}

} // namespace

CParticleFadeOutAffector::CParticleFadeOutAffector(const video::SColor& targetColor, u32 fadeOutTime)
	: TargetColor(targetColor), FadeOutTime(static_cast<f32>(fadeOutTime ? fadeOutTime : 1))
{
}

void CParticleFadeOutAffector::affect(u32 now, SParticle* particles, u32 count)
{
	if (!Enabled)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particles[i];
		const f32 remaining = static_cast<f32>(p.deathTime - now);
		// A FadeOutTime of 0 or less matches no particle, so the division below has no zero
		// divisor.
		if (!(remaining < FadeOutTime))
			continue;
		f32 share = remaining / FadeOutTime;
		share = share < 0.0f ? 0.0f : (share > 1.0f ? 1.0f : share);
		// With 250 ms left of 1000, share is 0.25 and k is 0.75.
		const f32 k = 1.0f - share;
		const video::SColor& b = p.birthColor;
		p.color = video::SColor(fadeChannel(b.getAlpha(), TargetColor.getAlpha(), k),
			fadeChannel(b.getRed(), TargetColor.getRed(), k), fadeChannel(b.getGreen(), TargetColor.getGreen(), k),
			fadeChannel(b.getBlue(), TargetColor.getBlue(), k));
	}
}

IParticleAffector* CParticleFadeOutAffector::cloneAffector() const
{
	// The constructor takes whole milliseconds, so the float time is copied afterwards to keep its
	// fraction.
	CParticleFadeOutAffector* copy = new CParticleFadeOutAffector(TargetColor, 1);
	copy->FadeOutTime = FadeOutTime;
	copy->setEnabled(Enabled);
	return copy;
}

void CParticleFadeOutAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addColor("TargetColor", TargetColor, false);
	out->addFloat("FadeOutTime", FadeOutTime, false);
}

s32 CParticleFadeOutAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	SAttributeCursor cursor{in, startIndex};
	s32 at = 0;
	if (cursor.next("TargetColor", at))
		TargetColor = in->getColor(at);
	if (cursor.next("FadeOutTime", at))
		FadeOutTime = in->getFloat(at);
	return cursor.Index;
}

} // namespace scene
} // namespace pelune
