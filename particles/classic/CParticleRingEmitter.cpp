/*
 * Emits particles around Center at one height, giving emitInto a function that places a particle
 * and leaving the rate and the remaining values to the shared code. The attribute methods handle
 * the three ring values first and then the shared settings.
 */
#include "particles/classic/CParticleRingEmitter.h"

namespace pelune
{
namespace scene
{

CParticleRingEmitter::CParticleRingEmitter(const core::vector3d<f32>& center, f32 radius, f32 ringThickness,
	const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees),
	  Center(center), Radius(radius), RingThickness(ringThickness)
{
}

s32 CParticleRingEmitter::emitt(u32 now, u32 elapsed, SParticle*& out, u32 room)
{
	// The direction deviation turns about the centre, as the ring's placement does.
	return emitInto(
		Particles, now, elapsed, room, out,
		[&]() {
			// The draw is made in thousandths of a unit, so offsets finer than one unit are
			// possible: a thickness of 2 asks for 1000.
			f32 d = randomOffset(RingThickness * 0.5f * 1000.0f) * 0.001f;
			// The lowest bit of another draw picks the side of the ring's middle line.
			if (os::Randomizer::rand() & 1)
				d = -d;
			d += Radius;
			core::vector3d<f32> p(Center.X + d, Center.Y, Center.Z + d);
			// Turns in tenths of a degree: a draw of 1234 gives 123.4 degrees.
			p.rotateXZBy(static_cast<f32>(os::Randomizer::rand() % 3600) * 0.1f, Center);
			return p;
		},
		Center);
}

void CParticleRingEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Center", Center, false);
	out->addFloat("Radius", Radius, false);
	out->addFloat("RingThickness", RingThickness, false);
	Settings.write(out);
}

s32 CParticleRingEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	Center = in->getVector3d("Center");
	Radius = in->getFloat("Radius");
	RingThickness = in->getFloat("RingThickness");
	// The node takes this result as the index of the last value read.
	return Settings.read(in);
}

} // namespace scene
} // namespace pelune
