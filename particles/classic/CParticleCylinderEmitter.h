/*
 * Describes a particle emitter shaped by a centre, a radius, a normal and a length. The setters
 * write plain fields that are read again for each start point, so a change takes effect from the
 * next emission and needs no other call.
 */
#ifndef PELUNE_SCENE_CPARTICLECYLINDEREMITTER_H
#define PELUNE_SCENE_CPARTICLECYLINDEREMITTER_H

#include "particles/classic/IParticleCylinderEmitter.h"
#include "particles/classic/TParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits in a cylinder (or on its outline) along its normal.
class CParticleCylinderEmitter : public TParticleEmitter<IParticleCylinderEmitter>
{
public:
	CParticleCylinderEmitter(const core::vector3d<f32>& center, f32 radius, const core::vector3d<f32>& normal, f32 length, bool outlineOnly, const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
		const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
		s32 maxAngleDegrees);

	s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) override;
	using IParticleEmitter::deserializeAttributes;
	//! "Center", "Normal", "Radius", "Length", "OutlineOnly", then the shared emitter values.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// The start index is ignored because values are found by name; the result is whatever reading
	// the shared settings returns.
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void setCenter(const core::vector3d<f32>& center) override { Center = center; }
	// Stored without normalizing, so pass a unit vector if Length is to be the real length.
	void setNormal(const core::vector3d<f32>& normal) override { Normal = normal; }
	void setRadius(f32 radius) override { Radius = radius; }
	void setLength(f32 length) override { Length = length; }
	// When true, the distance from the centre is no longer drawn at random but fixed by the
	// radius.
	void setOutlineOnly(bool outlineOnly) override { OutlineOnly = outlineOnly; }
	const core::vector3d<f32>& getCenter() const override { return Center; }
	const core::vector3d<f32>& getNormal() const override { return Normal; }
	f32 getRadius() const override { return Radius; }
	f32 getLength() const override { return Length; }
	bool getOutlineOnly() const override { return OutlineOnly; }

private:
	// Kept as a member so that its storage outlives a call to emitt.
	ParticleArray Particles;
	// The slide along Normal starts here, so this is the middle of one end, not of the whole
	// cylinder.
	core::vector3d<f32> Center;
	core::vector3d<f32> Normal;
	f32 Radius;
	f32 Length;
	bool OutlineOnly;
};

} // namespace scene
} // namespace pelune

#endif
