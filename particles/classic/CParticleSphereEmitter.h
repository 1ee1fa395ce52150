/*
 * Describes an emitter shaped by a centre and a radius, with rate, colours and life times held by
 * the shared base. The setters change members that emitt reads when it runs, so particles already
 * taken over by the node are not moved.
 */
#ifndef PELUNE_SCENE_CPARTICLESPHEREEMITTER_H
#define PELUNE_SCENE_CPARTICLESPHEREEMITTER_H

#include "particles/classic/IParticleSphereEmitter.h"
#include "particles/classic/TParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits inside a sphere around its centre.
class CParticleSphereEmitter : public TParticleEmitter<IParticleSphereEmitter>
{
public:
	CParticleSphereEmitter(const core::vector3d<f32>& center, f32 radius, const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
		const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
		s32 maxAngleDegrees);

	// The particles behind out belong to the emitter and must be copied before the next call.
	s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) override;
	using IParticleEmitter::deserializeAttributes;
	//! "Center", "Radius", then the shared emitter values.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// Finds its values by name and ignores startIndex.
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void setCenter(const core::vector3d<f32>& center) override { Center = center; }
	void setRadius(f32 radius) override { Radius = radius; }
	const core::vector3d<f32>& getCenter() const override { return Center; }
	f32 getRadius() const override { return Radius; }

private:
	// A member rather than a local, so the particles handed out outlive the call.
	ParticleArray Particles;
	core::vector3d<f32> Center;
	f32 Radius;
};

} // namespace scene
} // namespace pelune

#endif
