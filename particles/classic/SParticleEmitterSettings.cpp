/*
 * Times, randomises and stores the classic emitters' shared settings. An emitter first asks
 * takeDue how many particles this step owes, then places each one and passes it to finish, which
 * draws the rest from os::Randomizer. Adding or reordering draws therefore changes the particles
 * that follow. Reading from a list applies limits that the setters do not.
 */
#include "particles/classic/TParticleEmitter.h"

#include <algorithm>

namespace pelune
{
namespace scene
{

bool SParticleEmitterSettings::takeDue(u32 elapsed, u32 room, u32& amount)
{
	AccumulatedTime += elapsed;
	f32 perSecond = static_cast<f32>(MinParticlesPerSecond);
	// Equal rates skip the draw, since a modulo by zero is undefined. Rates 10 and 20 give 10 to
	// 19, so the maximum itself is not drawn; it must not lie below the minimum, as the difference
	// is unsigned.
	if (MaxParticlesPerSecond != MinParticlesPerSecond)
		perSecond += static_cast<f32>(static_cast<u32>(os::Randomizer::rand()) % (MaxParticlesPerSecond - MinParticlesPerSecond));
	// A rate of 50 gives 20 ms; a rate of 0 gives infinity, so nothing becomes due.
	const f32 threshold = 1000.0f / perSecond;
	if (!(static_cast<f32>(AccumulatedTime) > threshold))
		return false;
	// Counted wide: a rate from code may reach 2^32, and twice it must not wrap.
	const f32 due = static_cast<f32>(AccumulatedTime) / threshold + 0.5f;
	// With a threshold of 20 ms, 50 accumulated ms give 2.5 + 0.5 = 3 particles; a maximum rate of
	// 50 would allow 100, but a room of 2 cuts the amount to 2.
	const u64 limit = std::min<u64>(static_cast<u64>(MaxParticlesPerSecond) * 2, room);
	amount = due < static_cast<f32>(limit) ? static_cast<u32>(due) : static_cast<u32>(limit);
	AccumulatedTime = 0;
	return true;
}

void SParticleEmitterSettings::finish(SParticle& p, u32 now, const core::vector3d<f32>& center) const
{
	p.birthTime = now;
	p.velocity = Direction;
	if (MaxAngleDegrees != 0)
	{
		// For 10 degrees, a non-negative random number gives -10 to 9. Doubling in s64 cannot
		// overflow.
		s32 angle[3];
		for (s32& a : angle)
			a = static_cast<s32>(os::Randomizer::rand() % (static_cast<s64>(MaxAngleDegrees) * 2) - MaxAngleDegrees);
		p.velocity.rotateXYBy(angle[0], center);
		p.velocity.rotateYZBy(angle[1], center);
		p.velocity.rotateXZBy(angle[2], center);
	}
	if (MinLifeTime == MaxLifeTime)
		p.deathTime = now + MaxLifeTime;
	else
		p.deathTime = now + MinLifeTime + static_cast<u32>(os::Randomizer::rand()) % (MaxLifeTime - MinLifeTime);
	const f32 t = static_cast<f32>(os::Randomizer::rand() % 100) / 100.0f;
	p.color = MinStartColor.getInterpolated(MaxStartColor, t);
	p.birthColor = p.color;
	p.birthVelocity = p.velocity;
}

void SParticleEmitterSettings::write(io::IAttributes* out) const
{
	out->addVector3d("Direction", Direction, false);
	out->addInt("MinParticlesPerSecond", static_cast<s32>(MinParticlesPerSecond), false);
	out->addInt("MaxParticlesPerSecond", static_cast<s32>(MaxParticlesPerSecond), false);
	out->addColor("MinStartColor", MinStartColor, false);
	out->addColor("MaxStartColor", MaxStartColor, false);
	out->addInt("MinLifeTime", static_cast<s32>(MinLifeTime), false);
	out->addInt("MaxLifeTime", static_cast<s32>(MaxLifeTime), false);
	out->addInt("MaxAngleDegrees", MaxAngleDegrees, false);
}

s32 SParticleEmitterSettings::read(io::IAttributes* in)
{
	Direction = in->getVector3d("Direction");
	if (Direction.getLength() == 0.0f)
		Direction = core::vector3d<f32>(0.0f, 0.01f, 0.0f);
	MinParticlesPerSecond = static_cast<u32>(in->getInt("MinParticlesPerSecond"));
	if (MinParticlesPerSecond == 0)
		MinParticlesPerSecond = 1;
	MaxParticlesPerSecond = static_cast<u32>(in->getInt("MaxParticlesPerSecond"));
	if (MaxParticlesPerSecond == 0)
		MaxParticlesPerSecond = 1;
	else if (MaxParticlesPerSecond > 200)
		MaxParticlesPerSecond = 200;
	// Done after the upper limit: a list with a minimum of 300 and a maximum of 250 ends at 200
	// for both.
	if (MaxParticlesPerSecond < MinParticlesPerSecond)
		MinParticlesPerSecond = MaxParticlesPerSecond;
	MinStartColor = in->getColor("MinStartColor");
	MaxStartColor = in->getColor("MaxStartColor");
	MinLifeTime = static_cast<u32>(in->getInt("MinLifeTime"));
	MaxLifeTime = static_cast<u32>(in->getInt("MaxLifeTime"));
	MaxAngleDegrees = in->getInt("MaxAngleDegrees");
	// Keeps the unsigned life-time difference in finish from wrapping.
	if (MaxLifeTime < MinLifeTime)
		MaxLifeTime = MinLifeTime;
	return in->findAttribute("MaxAngleDegrees");
}

} // namespace scene
} // namespace pelune
