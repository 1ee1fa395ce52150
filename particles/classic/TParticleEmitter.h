#ifndef PELUNE_SCENE_TPARTICLEEMITTER_H
#define PELUNE_SCENE_TPARTICLEEMITTER_H

#include <cmath>
#include <vector>

#include "core/SAllocator.h"
#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "particles/classic/IParticleEmitter.h"

namespace pelune
{
namespace scene
{

typedef std::vector<SParticle, core::SAllocator<SParticle> > ParticleArray;

//! The values every classic emitter shares: direction, rate, colour and life ranges, the
//! deviation angle and the time accumulated towards the next emission.
struct SParticleEmitterSettings
{
	core::vector3d<f32> Direction;
	u32 MinParticlesPerSecond = 0;
	u32 MaxParticlesPerSecond = 0;
	video::SColor MinStartColor;
	video::SColor MaxStartColor;
	u32 MinLifeTime = 0;
	u32 MaxLifeTime = 0;
	u32 AccumulatedTime = 0;
	s32 MaxAngleDegrees = 0;

	//! Adds elapsed to the accumulated time; true when an emission is due, with amount the
	//! particles it makes (at most twice the maximum rate, and at most room). An emission
	//! starts the accumulated time again at 0.
	bool takeDue(u32 elapsed, u32 room, u32& amount);
	//! Birth time, velocity with its random deviation about center, death time and colour,
	//! drawn in that order.
	void finish(SParticle& p, u32 now, const core::vector3d<f32>& center = core::vector3d<f32>()) const;
	//! "Direction", the rates, the start colours, the life times and "MaxAngleDegrees".
	void write(io::IAttributes* out) const;
	//! Reads the values write writes, by name, with their limits; returns the index of
	//! "MaxAngleDegrees" in the list.
	s32 read(io::IAttributes* in);
};

//! A random offset in [0, extent): the f32 remainder of one random number; 0 where the extent
//! leaves no room.
inline f32 randomOffset(f32 extent)
{
	const f32 r = static_cast<f32>(os::Randomizer::rand());
	if (!(extent != 0.0f) || !std::isfinite(extent))
		return 0.0f;
	return std::fmod(r, extent);
}

//! The shared settings behind the emitter interface Base.
template <class Base>
class TParticleEmitter : public Base
{
public:
	TParticleEmitter(const core::vector3d<f32>& direction, u32 minPerSecond, u32 maxPerSecond,
		const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime,
		s32 maxAngleDegrees)
	{
		Settings.Direction = direction;
		Settings.MinParticlesPerSecond = minPerSecond;
		Settings.MaxParticlesPerSecond = maxPerSecond;
		Settings.MinStartColor = minStartColor;
		Settings.MaxStartColor = maxStartColor;
		Settings.MinLifeTime = minLifeTime;
		Settings.MaxLifeTime = maxLifeTime;
		Settings.MaxAngleDegrees = maxAngleDegrees;
	}

	void setDirection(const core::vector3d<f32>& direction) override { Settings.Direction = direction; }
	void setMinParticlesPerSecond(u32 count) override { Settings.MinParticlesPerSecond = count; }
	void setMaxParticlesPerSecond(u32 count) override { Settings.MaxParticlesPerSecond = count; }
	void setMinStartColor(const video::SColor& color) override { Settings.MinStartColor = color; }
	void setMaxStartColor(const video::SColor& color) override { Settings.MaxStartColor = color; }
	const core::vector3d<f32>& getDirection() const override { return Settings.Direction; }
	u32 getMinParticlesPerSecond() const override { return Settings.MinParticlesPerSecond; }
	u32 getMaxParticlesPerSecond() const override { return Settings.MaxParticlesPerSecond; }
	const video::SColor& getMinStartColor() const override { return Settings.MinStartColor; }
	const video::SColor& getMaxStartColor() const override { return Settings.MaxStartColor; }
	u32 getMinLifeTime() const override { return Settings.MinLifeTime; }
	u32 getMaxLifeTime() const override { return Settings.MaxLifeTime; }
	s32 getMaxAngleDegrees() const override { return Settings.MaxAngleDegrees; }

protected:
	//! Hands out the array's records (null and 0 while it has none).
	static s32 handOut(ParticleArray& particles, SParticle*& out)
	{
		out = particles.empty() ? nullptr : particles.data();
		return static_cast<s32>(particles.size());
	}

	//! The emission of the shaped emitters: when particles are due, particles is refilled
	//! with that many, each placed by place() and then finished (its deviation about center).
	template <class Place>
	s32 emitInto(ParticleArray& particles, u32 now, u32 elapsed, u32 room, SParticle*& out, Place place,
		const core::vector3d<f32>& center = core::vector3d<f32>())
	{
		u32 amount = 0;
		if (!Settings.takeDue(elapsed, room, amount))
			return 0;
		particles.clear();
		for (u32 i = 0; i < amount; ++i)
		{
			SParticle p;
			p.position = place();
			Settings.finish(p, now, center);
			particles.push_back(p);
		}
		return handOut(particles, out);
	}

	SParticleEmitterSettings Settings;
};

} // namespace scene
} // namespace pelune

#endif
