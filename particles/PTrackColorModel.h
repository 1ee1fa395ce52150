#ifndef PELUNE_PS_PTRACKCOLORMODEL_H
#define PELUNE_PS_PTRACKCOLORMODEL_H

#include <cmath>

#include "particles/IParticleContext.h"
#include "particles/PSTrack.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! What the two families' colour models share: the colour and texture-transform tracks, the
//! parameters that lay them over a particle, and their evaluation. Each family says where
//! along the tracks a particle is.
template <class P>
class PTrackColorModel : public virtual IParticleContext<P>
{
public:
	bool hasColorAnimationTrack() const override { return DiffuseColorTrack != nullptr; }
	void initPColorModel() override {}

	const collada::SResolvedAnimation* TextureTransformTrack = nullptr;
	const collada::SResolvedAnimation* DiffuseColorTrack = nullptr;
	s32 AnimKeyMappingType;
	f32 AnimOffset = 0;
	f32 AnimOffsetVariation = 0;
	f32 AnimLength = 0;
	f32 AnimLengthVariation = 0;
	f32 AnimScaleMultiplier;
	f32 AnimScaleMultiplierVariation = 0;

protected:
	//! Where a particle is along the tracks: the texture track's time, the colour track's
	//! time and the colour track's key hint.
	struct STrackTimes
	{
		s32 Texture;
		s32 Colour;
		s32 ColourHint;
	};

	PTrackColorModel(s32 keyMappingType, f32 scaleMultiplier) :
		AnimKeyMappingType(keyMappingType), AnimScaleMultiplier(scaleMultiplier)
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

	bool tracked() const { return TextureTransformTrack || DiffuseColorTrack; }

	//! The particle's own offset and length along the tracks.
	void initTrackSpan(PSRandom& random, P& p) const
	{
		p.animOffset = PSVariation::relative(random, AnimOffset, AnimOffsetVariation);
		p.animLength = PSVariation::relative(random, AnimLength, AnimLengthVariation);
	}

	//! Each particle's texture matrix (translation, rotation, scale) and colour from the
	//! tracks at times(particle); the texture track's keys are interpolated when
	//! interpolateTexture.
	template <class Times>
	void applyTracks(P* first, P* end, bool interpolateTexture, Times times)
	{
		if (!tracked())
			return;
		const collada::SAnimationData* data = this->AnimationDatabase;
		collada::SKeyLookupCache textureCache = PSTrack::freshCache();
		collada::SKeyLookupCache colourCache = PSTrack::freshCache();
		s32 textureHint = 0;
		for (P* p = first; p != end; ++p)
		{
			const STrackTimes at = times(*p);
			if (TextureTransformTrack)
			{
				f32 v[5] = {0, 0, 0, 1, 1};
				PSTrack::evaluate(TextureTransformTrack, data, &textureCache, at.Texture, v, sizeof(v), textureHint,
					interpolateTexture);
				const f32 c = std::cos(v[2]), s = std::sin(v[2]);
				const f32 m[6] = {v[3] * c, -v[3] * s, v[0], v[4] * s, v[4] * c, v[1]};
				for (int i = 0; i < 6; ++i)
					p->textureMatrix[i] = m[i];
			}
			if (DiffuseColorTrack)
			{
				s32 hint = at.ColourHint;
				PSTrack::evaluate(DiffuseColorTrack, data, &colourCache, at.Colour, &p->color, sizeof(p->color), hint,
					true);
			}
		}
	}
};

} // namespace ps
} // namespace pelune

#endif
