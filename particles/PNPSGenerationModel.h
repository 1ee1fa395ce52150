#ifndef PELUNE_PS_PNPSGENERATIONMODEL_H
#define PELUNE_PS_PNPSGENERATIONMODEL_H

#include "particles/IParticleContext.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! PNPS births: a rate with a spread drawn every frame, and a maximum varied at each reset
//! from the value the system was given (not from the varied value of the last reset).
template <class P>
class PNPSGenerationModel : public virtual IParticleContext<P>
{
public:
	//! The largest count a particle vector may be sized for.
	static const s32 LargestMaximum = 27531841;

	PNPSGenerationModel()
	{
		this->registerPParameter(BirthRate, "BirthRate");
		this->registerPParameter(BirthRateVariation, "BirthRateVariation");
		this->registerPParameter(MaxParticlesVariation, "MaxParticlesVariation");
		this->registerPParameter(MaxParticles, "MaxParticles");
	}

	void initGenerationModel() override
	{
		Fraction = 0;
		typename IParticleContext<P>::ParticleArray().swap(this->Particles);
		if (!HasBase || MaxParticles != LastVaried)
			Base = MaxParticles;
		HasBase = true;
		const f32 r = this->getPRand()->Randf();
		s32 varied = Base + static_cast<s32>((2.0f * r - 1.0f) * static_cast<f32>(MaxParticlesVariation));
		varied = varied < 0 ? 0 : (varied > LargestMaximum ? LargestMaximum : varied);
		MaxParticles = LastVaried = varied;
		this->Particles.reserve(static_cast<size_t>(limit()));
	}

	u32 generateParticles() override
	{
		const u32 count = static_cast<u32>(this->Particles.size());
		const f32 r = this->getPRand()->Randf();
		LastDelta = this->Time - this->PreviousTime;
		const f32 a = Fraction + LastDelta * BirthRate;
		const f32 b = (2.0f * r - 1.0f) * LastDelta * BirthRateVariation;
		const s32 births = clampBirths(a) + clampBirths(b);
		Fraction = (a + b) - static_cast<f32>(births);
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

	//! "MaxParticles" within the draw capacity; 0 lifts it to the capacity.
	s32 limit() const
	{
		if (MaxParticles == 0 || MaxParticles > MaxParticleCapacity)
			return MaxParticleCapacity;
		return MaxParticles < 0 ? 0 : MaxParticles;
	}

	f32 BirthRate = 1.0f;
	f32 BirthRateVariation = 0;
	s32 MaxParticlesVariation = 0;
	s32 MaxParticles = 1;
	f32 Fraction = 0;
	f32 LastDelta = 0;

private:
	static s32 clampBirths(f32 x)
	{
		const f32 most = static_cast<f32>(MaxParticleCapacity);
		return x >= most ? MaxParticleCapacity : (x <= -most ? -MaxParticleCapacity : static_cast<s32>(x));
	}

	s32 Base = 0;
	s32 LastVaried = 0;
	bool HasBase = false;
};

} // namespace ps
} // namespace pelune

#endif
