/*
 * Picks random start points inside an axis-aligned box and saves or restores the box with the
 * shared emitter settings. The emitter supplies only the position, through a callable given to the
 * shared emission routine.
 */
#include "particles/classic/CParticleBoxEmitter.h"

namespace pelune
{
namespace scene
{

CParticleBoxEmitter::CParticleBoxEmitter(const core::aabbox3d<f32>& box, const core::vector3d<f32>& direction,
	u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
	u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees),
	  Box(box)
{
}

s32 CParticleBoxEmitter::emitt(u32 now, u32 elapsed, SParticle*& out, u32 room)
{
	const core::vector3d<f32> extent = Box.MaxEdge - Box.MinEdge;
	// The lambda refers to the local extent, so it must not be kept beyond this call.
	return emitInto(Particles, now, elapsed, room, out, [&]() {
		core::vector3d<f32> p = Box.MinEdge;
		p.X += randomOffset(extent.X);
		p.Y += randomOffset(extent.Y);
		p.Z += randomOffset(extent.Z);
		return p;
	});
}

void CParticleBoxEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	// A box from (10, 0, 0) to (14, 2, 2) is written as (2, 1, 1) and read back as (-2, -1, -1) to
	// (2, 1, 1).
	out->addVector3d("Box", (Box.MaxEdge - Box.MinEdge) * 0.5f, false);
	Settings.write(out);
}

s32 CParticleBoxEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	core::vector3d<f32> half = in->getVector3d("Box");
	// The negated test also turns NaN into 1, which a plain comparison with <= 0 would let
	// through.
	for (f32* axis : {&half.X, &half.Y, &half.Z})
		if (!(*axis > 0.0f))
			*axis = 1.0f;
	Box = core::aabbox3d<f32>(-half, half);
	return Settings.read(in);
}

} // namespace scene
} // namespace pelune
