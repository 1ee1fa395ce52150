#ifndef PELUNE_PS_PNPSGENERATIONMODEL_H
#define PELUNE_PS_PNPSGENERATIONMODEL_H

#include "particles/PGenerationModel.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! PNPS births: a rate with a spread drawn every frame, and a maximum varied at each reset
//! from the value the system was given (not from the varied value of the last reset).
template <class P>
class PNPSGenerationModel : public PGenerationModel<P>
{
public:
	//! The largest count a particle vector may be sized for.
	static const s32 LargestMaximum = 27531841;

	PNPSGenerationModel()
	{
		this->registerPParameter(BirthRateVariation, "BirthRateVariation");
		this->registerPParameter(MaxParticlesVariation, "MaxParticlesVariation");
	}

	void initGenerationModel() override
	{
		this->clearParticles();
		s32& maxParticles = this->MaxParticles;
		if (!HasBase || maxParticles != LastVaried)
			Base = maxParticles;
		HasBase = true;
		const f32 r = this->getPRand()->Randf();
		s32 varied = Base + static_cast<s32>((2.0f * r - 1.0f) * static_cast<f32>(MaxParticlesVariation));
		varied = varied < 0 ? 0 : (varied > LargestMaximum ? LargestMaximum : varied);
		maxParticles = LastVaried = varied;
		this->reserveParticles();
	}

	u32 generateParticles() override
	{
		const u32 count = static_cast<u32>(this->Particles.size());
		const f32 r = this->getPRand()->Randf();
		LastDelta = this->Time - this->PreviousTime;
		const f32 a = this->Fraction + LastDelta * this->BirthRate;
		const f32 b = (2.0f * r - 1.0f) * LastDelta * BirthRateVariation;
		const s32 births = clampBirths(a) + clampBirths(b);
		this->Fraction = (a + b) - static_cast<f32>(births);
		return this->addBirths(count, births);
	}

	f32 BirthRateVariation = 0;
	s32 MaxParticlesVariation = 0;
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
