/*
 * Sets particle sizes from age and time left. The random variation is drawn once and kept in the
 * particle, so the base size stays steady between calls while the settings do not change.
 */
#include "particles/classic/CParticleSizeAffector.h"

#include "particles/classic/ParticleVariation.h"
#include "particles/classic/SAttributeCursor.h"

namespace pelune
{
namespace scene
{

CParticleSizeAffector::CParticleSizeAffector(f32 targetSize, f32 variation, u32 growForTime, u32 fadeForTime)
	: TargetSize(targetSize), Variation(variation), GrowForTime(static_cast<f32>(growForTime)),
	  FadeForTime(static_cast<f32>(fadeForTime))
{
}

void CParticleSizeAffector::affect(u32 now, SParticle* particles, u32 count)
{
	if (!Enabled)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particles[i];
		// A newborn is recognised by its birth time being now, so this must run in the same update
		// as the emission, with the same time.
		if (now == p.birthTime)
			p.sizeVariation = drawParticleVariation(Variation);
		// A target of 10 with a variation of 20 gives 8; a negative variation gives a larger size.
		const f32 base = TargetSize + TargetSize * p.sizeVariation / -100.0f;
		p.size = base;
		const f32 age = static_cast<f32>(now - p.birthTime);
		const f32 remaining = static_cast<f32>(p.deathTime - now);
		// The first test keeps a zero time from dividing. At age 250 of 1000 the size is a quarter
		// of base.
		if (GrowForTime > 0.0f && GrowForTime > age)
			p.size = base * age / GrowForTime;
		// Starts from base again, so where growing and fading overlap, the fade replaces the
		// growth.
		if (FadeForTime > 0.0f && FadeForTime > remaining)
			p.size = base * remaining / FadeForTime;
	}
}

IParticleAffector* CParticleSizeAffector::cloneAffector() const
{
	CParticleSizeAffector* copy = new CParticleSizeAffector(TargetSize, Variation, 0, 0);
	// Copied directly, as the constructor takes whole milliseconds.
	copy->GrowForTime = GrowForTime;
	copy->FadeForTime = FadeForTime;
	copy->setEnabled(Enabled);
	return copy;
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addFloat("TargetSize", TargetSize, false);
	out->addFloat("Variation", Variation, false);
	out->addFloat("GrowForTime", GrowForTime, false);
	out->addFloat("FadeForTime", FadeForTime, false);
}

s32 CParticleSizeAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	SAttributeCursor cursor{in, startIndex};
	s32 at = 0;
	if (cursor.next("TargetSize", at))
		TargetSize = in->getFloat(at);
	if (cursor.next("Variation", at))
		Variation = in->getFloat(at);
	if (cursor.next("GrowForTime", at))
		GrowForTime = in->getFloat(at);
	if (cursor.next("FadeForTime", at))
		FadeForTime = in->getFloat(at);
	return cursor.Index;
}

} // namespace scene
} // namespace pelune
