#ifndef PELUNE_PS_PNPSCOLORMODEL_H
#define PELUNE_PS_PNPSCOLORMODEL_H

#include <cmath>
#include <utility>

#include "core/SColor.h"
#include "particles/IParticleContext.h"
#include "particles/PSTrack.h"
#include "particles/PSVariation.h"

namespace pelune
{
namespace ps
{

//! PNPS colours and texture rectangles: atlas cells in sequence or at random, flips, random
//! colours and the colour and texture-transform tracks.
template <class P>
class PNPSColorModel : public virtual IParticleContext<P>
{
public:
	PNPSColorModel()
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
		this->registerPParameter(TintStrength, "TintStrength");
		this->registerPParameter(TintColor, "TintColor");
		this->registerPParameter(Visibility, "Visibility");
		this->registerPParameter(RandomColor, "RandomColor");
		this->registerPParameter(TextureSubDiviseH, "TextureSubDiviseH");
		this->registerPParameter(TextureSubDiviseV, "TextureSubDiviseV");
		this->registerPParameter(TextureSubDiviseRandomPick, "TextureSubDiviseRandomPick");
		this->registerPParameter(FlipU, "FlipU");
		this->registerPParameter(FlipV, "FlipV");
	}

	bool hasColorAnimationTrack() const override { return DiffuseColorTrack != nullptr; }
	void initPColorModel() override {}

	void initPColor(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		const bool tracked = TextureTransformTrack || DiffuseColorTrack;
		for (P* p = first; p != end; ++p)
		{
			pickCell(random, *p);
			if (FlipU)
				std::swap(p->textureRect[0], p->textureRect[2]);
			if (FlipV)
				std::swap(p->textureRect[1], p->textureRect[3]);
			if (tracked)
			{
				p->animOffset = PSVariation::relative(random, AnimOffset, AnimOffsetVariation);
				p->animLength = PSVariation::relative(random, AnimLength, AnimLengthVariation);
			}
		}
		if (!RandomColor)
			return;
		for (P* p = first; p != end; ++p)
		{
			const f32 r1 = random.Randf();
			const f32 r2 = random.Randf();
			const f32 r3 = random.Randf();
			p->color = video::SColor(255, static_cast<u32>(r3 * 255), static_cast<u32>(r2 * 255),
				static_cast<u32>(r1 * 255));
		}
	}

	void applyPColor(P* first, P* end) override
	{
		if (!TextureTransformTrack && !DiffuseColorTrack)
			return;
		const collada::SAnimationData* data = this->AnimationDatabase;
		collada::SKeyLookupCache textureCache = PSTrack::freshCache();
		collada::SKeyLookupCache colourCache = PSTrack::freshCache();
		const f32 textureLength = PSTrack::length(TextureTransformTrack, data);
		const f32 colourLength = PSTrack::length(DiffuseColorTrack, data);
		s32 textureHint = 0;
		for (P* p = first; p != end; ++p)
		{
			const f32 t = AnimKeyMappingType == 1 ? p->age / p->life + p->animOffset : p->animOffset + p->age;
			if (TextureTransformTrack)
			{
				f32 v[5] = {0, 0, 0, 1, 1};
				PSTrack::evaluate(TextureTransformTrack, data, &textureCache, static_cast<s32>(t * textureLength), v,
					sizeof(v), textureHint, false);
				const f32 c = std::cos(v[2]), s = std::sin(v[2]);
				const f32 m[6] = {v[3] * c, -v[3] * s, v[0], v[4] * s, v[4] * c, v[1]};
				for (int i = 0; i < 6; ++i)
					p->textureMatrix[i] = m[i];
			}
			if (DiffuseColorTrack)
			{
				s32 hint = static_cast<s32>(t * 1000.0 / 33.333332);
				PSTrack::evaluate(DiffuseColorTrack, data, &colourCache, static_cast<s32>(t * colourLength), &p->color,
					sizeof(p->color), hint, true);
			}
		}
	}

	const collada::SResolvedAnimation* TextureTransformTrack = nullptr;
	const collada::SResolvedAnimation* DiffuseColorTrack = nullptr;
	s32 AnimKeyMappingType = 1;
	f32 AnimOffset = 0;
	f32 AnimOffsetVariation = 0;
	f32 AnimLength = 0;
	f32 AnimLengthVariation = 0;
	f32 AnimScaleMultiplier = 1.0f;
	f32 AnimScaleMultiplierVariation = 0;
	f32 TintStrength = 0;
	u32 TintColor = 0;
	u32 Visibility = 0;
	s32 RandomColor = 0;
	s32 TextureSubDiviseH = 1;
	s32 TextureSubDiviseV = 1;
	s32 TextureSubDiviseRandomPick = 0;
	s32 FlipU = 0;
	s32 FlipV = 0;
	//! The next cell of the sequential atlas; never reset.
	s32 Counter = 0;

private:
	//! The atlas cell's rectangle; counts below 1 are taken as 1.
	void pickCell(PSRandom& random, P& p)
	{
		if (TextureSubDiviseH <= 1 && TextureSubDiviseV <= 1)
			return;
		const s32 h = TextureSubDiviseH < 1 ? 1 : TextureSubDiviseH;
		const s32 v = TextureSubDiviseV < 1 ? 1 : TextureSubDiviseV;
		s32 c;
		if (TextureSubDiviseRandomPick > 0)
		{
			c = static_cast<s32>(random.Randf() * static_cast<f32>(h * v));
			c = c >= h * v ? h * v - 1 : c;
		}
		else
			c = Counter++ % (h * v);
		const s32 column = c % h, row = c / h;
		const f32 du = 1.0f / static_cast<f32>(h), dv = 1.0f / static_cast<f32>(v);
		p.textureRect[0] = du * static_cast<f32>(column);
		p.textureRect[1] = dv * static_cast<f32>(row);
		p.textureRect[2] = du * static_cast<f32>(column + 1);
		p.textureRect[3] = dv * static_cast<f32>(row + 1);
	}
};

} // namespace ps
} // namespace pelune

#endif
