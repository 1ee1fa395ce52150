#ifndef PELUNE_PS_PCOLORMODEL_H
#define PELUNE_PS_PCOLORMODEL_H

#include <cmath>

#include "particles/IParticleContext.h"
#include "particles/PSTrack.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! Colour and texture-transform tracks of the first family, in real time or stretched
//! over each particle's life.
template <class P>
class PColorModel : public virtual IParticleContext<P>
{
public:
	PColorModel()
	{
		this->registerPParameter(TextureTransformTrack, "TextureTransformTrack");
		this->registerPParameter(DiffuseColorTrack, "DiffuseColorTrack");
		this->registerPParameter(AnimKeyMappingType, "AnimKeyMappingType");
		this->registerPParameter(AnimOffset, "AnimOffset");
		this->registerPParameter(AnimOffsetVariation, "AnimOffsetVariation");
		this->registerPParameter(AnimLength, "AnimLength");
		this->registerPParameter(AnimLengthVariation, "AnimLengthVariation");
		this->registerPParameter(AnimScaleMultiplier, "AnimScaleMultiplier");
		this->registerPParameter(AnimScaleMultiplierVariation, "AnimScaleMultiplierVariation");
	}

	bool hasColorAnimationTrack() const override { return DiffuseColorTrack != nullptr; }
	void initPColorModel() override {}

	void initPColor(P* first, P* end) override
	{
		if (!TextureTransformTrack && !DiffuseColorTrack)
			return;
		PSRandom& random = *this->getPRand();
		for (P* p = first; p != end; ++p)
		{
			p->animOffset = PSVariation::relative(random, AnimOffset, AnimOffsetVariation);
			p->animLength = PSVariation::relative(random, AnimLength, AnimLengthVariation);
		}
	}

	//! Track time in milliseconds of a particle.
	f32 trackTime(const P& p) const
	{
		if (AnimKeyMappingType == 1)
			return 1000.0f * (p.animOffset + (p.age * p.animLength / p.life) * AnimScaleMultiplier);
		return 1000.0f * (p.animOffset + p.age);
	}

	void applyPColor(P* first, P* end) override
	{
		if (!TextureTransformTrack && !DiffuseColorTrack)
			return;
		collada::SKeyLookupCache textureCache = PSTrack::freshCache();
		collada::SKeyLookupCache colourCache = PSTrack::freshCache();
		s32 textureHint = 0;
		for (P* p = first; p != end; ++p)
		{
			const f32 t = trackTime(*p);
			if (TextureTransformTrack)
			{
				f32 v[5] = {0, 0, 0, 1, 1};
				PSTrack::evaluate(TextureTransformTrack, this->AnimationDatabase, &textureCache, static_cast<s32>(t),
					v, sizeof(v), textureHint, true);
				const f32 c = std::cos(v[2]), s = std::sin(v[2]);
				const f32 m[6] = {v[3] * c, -(s * v[3]), v[0], v[4] * s, v[4] * c, v[1]};
				for (int i = 0; i < 6; ++i)
					p->textureMatrix[i] = m[i];
			}
			if (DiffuseColorTrack)
			{
				s32 hint = static_cast<s32>(t / 33.333332);
				PSTrack::evaluate(DiffuseColorTrack, this->AnimationDatabase, &colourCache, static_cast<s32>(t),
					&p->color, sizeof(p->color), hint, true);
			}
		}
	}

	const collada::SResolvedAnimation* TextureTransformTrack = nullptr;
	const collada::SResolvedAnimation* DiffuseColorTrack = nullptr;
	s32 AnimKeyMappingType = 0;
	f32 AnimOffset = 0;
	f32 AnimOffsetVariation = 0;
	f32 AnimLength = 0;
	f32 AnimLengthVariation = 0;
	f32 AnimScaleMultiplier = 0;
	f32 AnimScaleMultiplierVariation = 0;
};

} // namespace ps
} // namespace pelune

#endif
