/*
 * Picks start points by stepping out from the centre, turning about it and sliding along the
 * normal, and saves or restores the shape with the shared emitter settings.
 */
#include "particles/classic/CParticleCylinderEmitter.h"

namespace pelune
{
namespace scene
{

CParticleCylinderEmitter::CParticleCylinderEmitter(const core::vector3d<f32>& center, f32 radius,
	const core::vector3d<f32>& normal, f32 length, bool outlineOnly, const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees),
	  Center(center), Normal(normal), Radius(radius), Length(length), OutlineOnly(outlineOnly)
{
}

s32 CParticleCylinderEmitter::emitt(u32 now, u32 elapsed, SParticle*& out, u32 room)
{
	return emitInto(Particles, now, elapsed, room, out, [&]() {
		const f32 d = OutlineOnly ? Radius : randomOffset(Radius * 1000.0f) * 0.001f;
		core::vector3d<f32> p(Center.X + d, Center.Y, Center.Z + d);
		// The turn is by a whole number of degrees in the XZ plane, whatever Normal is; the normal
		// matters only for the slide that follows.
		p.rotateXZBy(os::Randomizer::rand() % 360, Center);
		// Normal is used at its stored length: an offset of 3 along (0, 2, 0) moves the point 6
		// units up.
		return p + Normal * (randomOffset(Length * 1000.0f) * 0.001f);
	});
}

void CParticleCylinderEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Center", Center, false);
	out->addVector3d("Normal", Normal, false);
	out->addFloat("Radius", Radius, false);
	out->addFloat("Length", Length, false);
	out->addBool("OutlineOnly", OutlineOnly, false);
	Settings.write(out);
}

s32 CParticleCylinderEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	// The names must match those written by serializeAttributes. Values are taken as read, without
	// the replacement of non-positive sizes that the box emitter makes.
	Center = in->getVector3d("Center");
	Normal = in->getVector3d("Normal");
	Radius = in->getFloat("Radius");
	Length = in->getFloat("Length");
	OutlineOnly = in->getBool("OutlineOnly");
	return Settings.read(in);
}

} // namespace scene
} // namespace pelune
