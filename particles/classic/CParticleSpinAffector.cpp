/*
 * Sets spin angles from particle age, so the angle is worked afresh at each call and does not
 * drift. A variation drawn at birth and kept in the particle gives it its own period.
 */
#include "particles/classic/CParticleSpinAffector.h"

#include "particles/classic/ParticleVariation.h"
#include "particles/classic/SAttributeCursor.h"

namespace pelune
{
namespace scene
{

CParticleSpinAffector::CParticleSpinAffector(u32 spinTime, f32 variation)
	: SpinTime(spinTime ? spinTime : 1000), Variation(variation)
{
}

void CParticleSpinAffector::setSpinTime(f32 milliseconds)
{
	// The limit is the largest float below 2 to the 32nd, since casting a larger value is
	// undefined. NaN and values of 0 or less become 0.
	SpinTime = milliseconds > 0.0f ? (milliseconds < 4294967040.0f ? static_cast<u32>(milliseconds) : 4294967040u) : 0;
}

void CParticleSpinAffector::affect(u32 now, SParticle* particles, u32 count)
{
	if (!Enabled)
		return;
	const f32 spinTime = static_cast<f32>(SpinTime);
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particles[i];
		if (now == p.birthTime)
			p.spinVariation = drawParticleVariation(Variation);
		p.spinAngle = 0.0f;
		// A spin time of 1000 with a variation of 25 gives 750.
		const f32 periodMs = spinTime + spinTime * p.spinVariation / -100.0f;
		const s32 period = periodMs < 2147483520.0f ? static_cast<s32>(periodMs) : 2147483520;
		// A period of 0 or less leaves the angle at 0 and avoids a remainder by zero. Age 1250
		// with period 1000 gives a quarter turn, about 1.57 radians.
		if (period > 0)
			p.spinAngle = static_cast<f32>(static_cast<s32>(now - p.birthTime) % period) / static_cast<f32>(period) *
				3.1415927f * 2.0f;
	}
}

IParticleAffector* CParticleSpinAffector::cloneAffector() const
{
	CParticleSpinAffector* copy = new CParticleSpinAffector(SpinTime, Variation);
	// Needed for a spin time of 0, which the constructor turns into 1000.
	copy->SpinTime = SpinTime;
	copy->setEnabled(Enabled);
	return copy;
}

void CParticleSpinAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addFloat("SpinTime", static_cast<f32>(SpinTime), false);
	out->addFloat("Variation", Variation, false);
}

s32 CParticleSpinAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	SAttributeCursor cursor{in, startIndex};
	s32 at = 0;
	if (cursor.next("SpinTime", at))
		setSpinTime(in->getFloat(at));
	if (cursor.next("Variation", at))
		Variation = in->getFloat(at);
	return cursor.Index;
}

} // namespace scene
} // namespace pelune
