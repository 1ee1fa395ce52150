#ifndef PELUNE_PS_PGENERATIONMODEL_H
#define PELUNE_PS_PGENERATIONMODEL_H

#include "particles/IParticleContext.h"

namespace pelune
{
namespace ps
{

//! Births at "BirthRate" a second, the fraction of a particle carried from frame to frame,
//! at most "MaxParticles" alive (0: as many as one draw holds); the PNPS family adds spreads.
template <class P>
class PGenerationModel : public virtual IParticleContext<P>
{
public:
	PGenerationModel()
	{
		this->registerPParameter(BirthRate, "BirthRate");
		this->registerPParameter(MaxParticles, "MaxParticles");
	}

	void initGenerationModel() override
	{
		clearParticles();
		reserveParticles();
	}

	u32 generateParticles() override
	{
		const u32 count = static_cast<u32>(this->Particles.size());
		const f32 x = Fraction + (this->Time - this->PreviousTime) * BirthRate;
		const s32 n = x >= static_cast<f32>(MaxParticleCapacity) ? MaxParticleCapacity : static_cast<s32>(x);
		Fraction = x - static_cast<f32>(n);
		return addBirths(count, n);
	}

	//! The live limit: "MaxParticles" within the draw capacity, and the capacity for 0.
	s32 limit() const
	{
		if (MaxParticles == 0 || MaxParticles > MaxParticleCapacity)
			return MaxParticleCapacity;
		return MaxParticles < 0 ? 0 : MaxParticles;
	}

	f32 BirthRate = 1.0f;
	s32 MaxParticles = 1;
	f32 Fraction = 0;

protected:
	//! No particles and no fraction carried.
	void clearParticles()
	{
		Fraction = 0;
		typename IParticleContext<P>::ParticleArray().swap(this->Particles);
	}
	void reserveParticles() { this->Particles.reserve(static_cast<size_t>(limit())); }
	//! Adds the births (none below one) to the count alive within the limit; the count
	//! the new ones start from (the limit when it fell below the count).
	u32 addBirths(u32 count, s32 births)
	{
		if (births < 1)
			return count;
		const s32 cap = limit();
		if (cap < static_cast<s32>(count))
		{
			this->Particles.resize(static_cast<size_t>(cap));
			return static_cast<u32>(cap);
		}
		const s32 wanted = static_cast<s32>(count) + births;
		this->Particles.resize(static_cast<size_t>(wanted < cap ? wanted : cap), P());
		return count;
	}
};

} // namespace ps
} // namespace pelune

#endif
