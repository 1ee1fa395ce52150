/*
 * Sets particle sizes from a random base and the particle's age. initPSize draws baseSize once;
 * applyPSize works size out afresh from baseSize, age and life, so repeated calls do not
 * accumulate.
 */
#ifndef PELUNE_PS_PSIZEMODEL_H
#define PELUNE_PS_PSIZEMODEL_H

#include "particles/IParticleContext.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! A base size per particle, grown in over "SizeGrowthTime" and shrunk over the last
//! "SizeFadeTime" of the life.
template <class P>
class PSizeModel : public virtual IParticleContext<P>
{
public:
	PSizeModel()
	{
		this->registerPParameter(TargetSize, "TargetSize");
		this->registerPParameter(SizeVariation, "SizeVariation");
		this->registerPParameter(SizeGrowthTime, "SizeGrowthTime");
		this->registerPParameter(SizeFadeTime, "SizeFadeTime");
	}

	void initPSizeModel() override {}

	void initPSize(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
		{
			const f32 r = random.Randf();
			// The spread is half of SizeVariation to either side: TargetSize 10 and SizeVariation
			// 0.4 give 8 to 12.
			p->baseSize = TargetSize + TargetSize * SizeVariation * (r - 0.5f);
			p->size = SizeGrowthTime > 0 ? 0.0f : p->baseSize;
		}
	}

	void applyPSize(P* first, P* end) override
	{
		for (P* p = first; p != end; ++p)
		{
			p->size = p->baseSize;
			if (SizeGrowthTime > 0 && SizeGrowthTime > p->age)
				p->size = p->baseSize * p->age / SizeGrowthTime;
			// The fade replaces the growth result where both apply. With baseSize 10, life 4, age
			// 3 and a fade time of 2 the size is 5.
			if (SizeFadeTime > 0 && SizeFadeTime > p->life - p->age)
				p->size = p->baseSize * (p->life - p->age) / SizeFadeTime;
		}
	}

	f32 TargetSize = 1.0f;
	f32 SizeVariation = 0;
	f32 SizeGrowthTime = 0;
	f32 SizeFadeTime = 0;
};

} // namespace ps
} // namespace pelune

#endif
