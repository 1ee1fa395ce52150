/*
 * Describes an emitter whose shape is a centre, a radius and a thickness, on top of the shared
 * rate, colour and life settings. The setters change plain members that emitt reads when it runs,
 * so a change shows from the next emission on.
 */
#ifndef PELUNE_SCENE_CPARTICLERINGEMITTER_H
#define PELUNE_SCENE_CPARTICLERINGEMITTER_H

#include "particles/classic/IParticleRingEmitter.h"
#include "particles/classic/TParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits on a ring around its centre in the XZ plane.
class CParticleRingEmitter : public TParticleEmitter<IParticleRingEmitter>
{
public:
	CParticleRingEmitter(const core::vector3d<f32>& center, f32 radius, f32 ringThickness, const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
		const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
		s32 maxAngleDegrees);

	// The caller must copy the particles out, as the node does, since their storage is reused.
	s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) override;
	using IParticleEmitter::deserializeAttributes;
	//! "Center", "Radius", "RingThickness", then the shared emitter values.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// Finds its values by name, so startIndex has no effect.
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void setCenter(const core::vector3d<f32>& center) override { Center = center; }
	void setRadius(f32 radius) override { Radius = radius; }
	void setRingThickness(f32 thickness) override { RingThickness = thickness; }
	const core::vector3d<f32>& getCenter() const override { return Center; }
	f32 getRadius() const override { return Radius; }
	f32 getRingThickness() const override { return RingThickness; }

private:
	// Storage handed to emitInto, kept as a member so that the particles outlive the call.
	ParticleArray Particles;
	core::vector3d<f32> Center;
	f32 Radius;
	// Full width; emitt spreads particles by half of it to either side.
	f32 RingThickness;
};

} // namespace scene
} // namespace pelune

#endif
