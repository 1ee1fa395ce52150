#ifndef PELUNE_SCENE_CPARTICLEBOXEMITTER_H
#define PELUNE_SCENE_CPARTICLEBOXEMITTER_H

#include "particles/classic/IParticleBoxEmitter.h"
#include "particles/classic/TParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits at random points of its box.
class CParticleBoxEmitter : public TParticleEmitter<IParticleBoxEmitter>
{
public:
	CParticleBoxEmitter(const core::aabbox3d<f32>& box, const core::vector3d<f32>& direction, u32 minPerSecond,
		u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime,
		u32 maxLifeTime, s32 maxAngleDegrees);

	using IParticleEmitter::deserializeAttributes;
	s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) override;
	void setBox(const core::aabbox3d<f32>& box) override { Box = box; }
	const core::aabbox3d<f32>& getBox() const override { return Box; }
	//! "Box" (the half extent), then the shared emitter values.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! The box comes back centred on the origin; a half extent of 0 or less on an axis reads as 1.
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	ParticleArray Particles;
	core::aabbox3d<f32> Box;
};

} // namespace scene
} // namespace pelune

#endif
