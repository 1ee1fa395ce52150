#ifndef PELUNE_PS_PNPSSIZEMODEL_H
#define PELUNE_PS_PNPSSIZEMODEL_H

#include "particles/IParticleContext.h"
#include "particles/PSTrack.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! PNPS sizes: a spread base size times a scale, or a scale track over the life. The float
//! "SizeScale" and the track "SizeScaleTrack" are separate slots.
template <class P>
class PNPSSizeModel : public virtual IParticleContext<P>
{
public:
	PNPSSizeModel()
	{
		this->registerPParameter(TargetSize, "TargetSize");
		this->registerPParameter(SizeVariation, "SizeVariation");
		this->registerPParameter(SizeScale, "SizeScale");
		this->registerPParameter(SizeScaleOverLife, "SizeScaleOverLife");
		this->registerPParameter(SizeScaleTrack, "SizeScaleTrack");
	}

	void initPSizeModel() override {}

	void initPSize(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
		{
			p->baseSize = TargetSize + PSVariation::spread(random, SizeVariation);
			p->size = p->baseSize * SizeScale;
		}
	}

	void applyPSize(P* first, P* end) override
	{
		const bool tracked = SizeScaleOverLife > 0 && SizeScaleTrack;
		collada::SKeyLookupCache cache = PSTrack::freshCache();
		for (P* p = first; p != end; ++p)
		{
			const f32 s = tracked ? PSTrack::scalarAtLife(SizeScaleTrack, this->AnimationDatabase, &cache, p->age / p->life)
								  : SizeScale;
			p->size = p->baseSize * s;
		}
	}

	f32 TargetSize = 1.0f;
	f32 SizeVariation = 0;
	f32 SizeScale = 0;
	s32 SizeScaleOverLife = 0;
	const collada::SResolvedAnimation* SizeScaleTrack = nullptr;
};

} // namespace ps
} // namespace pelune

#endif
