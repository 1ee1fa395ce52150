#ifndef PELUNE_PS_PCOLORMODEL_H
#define PELUNE_PS_PCOLORMODEL_H

#include "particles/PTrackColorModel.h"

namespace pelune
{
namespace ps
{

//! Colour and texture-transform tracks of the first family, in real time or stretched
//! over each particle's life.
template <class P>
class PColorModel : public PTrackColorModel<P>
{
public:
	PColorModel() : PTrackColorModel<P>(0, 0.0f) {}

	void initPColor(P* first, P* end) override
	{
		if (!this->tracked())
			return;
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
			this->initTrackSpan(random, *p);
	}

	//! Track time in milliseconds of a particle.
	f32 trackTime(const P& p) const
	{
		if (this->AnimKeyMappingType == 1)
			return 1000.0f * (p.animOffset + (p.age * p.animLength / p.life) * this->AnimScaleMultiplier);
		return 1000.0f * (p.animOffset + p.age);
	}

	void applyPColor(P* first, P* end) override
	{
		typedef typename PTrackColorModel<P>::STrackTimes Times;
		this->applyTracks(first, end, true, [this](const P& p) {
			const f32 t = trackTime(p);
			return Times{static_cast<s32>(t), static_cast<s32>(t), static_cast<s32>(t / 33.333332)};
		});
	}
};

} // namespace ps
} // namespace pelune

#endif
