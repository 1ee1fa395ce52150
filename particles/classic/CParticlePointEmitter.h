/*
 * Declares an emitter that needs no shape values and no array, because one call yields one
 * particle at most. Rate, colours and life times come from the shared base.
 */
#ifndef PELUNE_SCENE_CPARTICLEPOINTEMITTER_H
#define PELUNE_SCENE_CPARTICLEPOINTEMITTER_H

#include "particles/classic/TParticleEmitter.h"

namespace pelune
{
namespace scene
{

//! Emits one particle at the node's origin whenever the rate makes one due.
class CParticlePointEmitter : public TParticleEmitter<IParticleEmitter>
{
public:
	CParticlePointEmitter(const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
		const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
		s32 maxAngleDegrees);

	using IParticleEmitter::deserializeAttributes;
	// Returns 0 or 1; on 1, out points at Particle, which the emitter still owns.
	s32 emitt(u32 now, u32 elapsed, SParticle*& out, u32 room) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	// The start index is ignored; the result comes from the shared settings' read.
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_POINT; }

private:
	SParticle Particle;
};

} // namespace scene
} // namespace pelune

#endif
