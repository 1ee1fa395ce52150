/*
 * Hands out at most one particle a call, kept in the emitter itself, when the shared settings
 * report that some are due. A point has no shape values, so the attribute methods pass straight to
 * those settings.
 */
#include "particles/classic/CParticlePointEmitter.h"

namespace pelune
{
namespace scene
{

CParticlePointEmitter::CParticlePointEmitter(const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
	const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
	s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees)
{
}

s32 CParticlePointEmitter::emitt(u32 now, u32 elapsed, SParticle*& out, u32 room)
{
	u32 amount = 0;
	// An amount of 5 still gives one particle.
	if (!Settings.takeDue(elapsed, room, amount) || amount == 0)
		return 0;
	Settings.finish(Particle, now);
	// The next emission overwrites this particle, so the caller must copy it before then.
	out = &Particle;
	return 1;
}

void CParticlePointEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	Settings.write(out);
}

s32 CParticlePointEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	return Settings.read(in);
}

} // namespace scene
} // namespace pelune
