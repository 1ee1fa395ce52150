/*
 * Emits particles at random offsets and directions around Center, giving emitInto a function that
 * places one particle and leaving the rest to the shared code. The attribute methods handle the
 * centre and radius before the shared settings.
 */
#include "particles/classic/CParticleSphereEmitter.h"

namespace pelune
{
namespace scene
{

CParticleSphereEmitter::CParticleSphereEmitter(const core::vector3d<f32>& center, f32 radius, const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees),
	  Center(center), Radius(radius)
{
}

s32 CParticleSphereEmitter::emitt(u32 now, u32 elapsed, SParticle*& out, u32 room)
{
	return emitInto(Particles, now, elapsed, room, out, [&]() {
		// Drawn in thousandths of a unit for finer steps: a radius of 2 asks for 2000.
		const f32 d = randomOffset(Radius * 1000.0f) * 0.001f;
		core::vector3d<f32> p = Center + core::vector3d<f32>(d, d, d);
		// Turning about Center keeps the distance from it; three whole-degree turns in different
		// planes spread the starting diagonal around it.
		p.rotateXYBy(os::Randomizer::rand() % 360, Center);
		p.rotateYZBy(os::Randomizer::rand() % 360, Center);
		p.rotateXZBy(os::Randomizer::rand() % 360, Center);
		return p;
	});
}

void CParticleSphereEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Center", Center, false);
	out->addFloat("Radius", Radius, false);
	Settings.write(out);
}

s32 CParticleSphereEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	Center = in->getVector3d("Center");
	Radius = in->getFloat("Radius");
	// The node uses this index to find where the affectors begin.
	return Settings.read(in);
}

} // namespace scene
} // namespace pelune
