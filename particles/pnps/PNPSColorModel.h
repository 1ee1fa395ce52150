/*
 * Gives newborn particles a texture rectangle and a colour, then works out where living ones stand
 * on the colour and texture-transform tracks. The fields are filled through the names registered
 * in the constructor. At birth a cell is picked, flipped and, with tracks, given a time span;
 * later applyPColor only computes times and leaves the track evaluation to the base class's
 * applyTracks. Counter carries over between births, so the cell sequence runs on from one batch to
 * the next.
 */
#ifndef PELUNE_PS_PNPSCOLORMODEL_H
#define PELUNE_PS_PNPSCOLORMODEL_H

#include <utility>

#include "core/SColor.h"
#include "particles/PTrackColorModel.h"

namespace pelune
{
namespace ps
{

//! PNPS colours and texture rectangles: atlas cells in sequence or at random, flips, random
//! colours and the colour and texture-transform tracks.
template <class P>
class PNPSColorModel : public PTrackColorModel<P>
{
public:
	PNPSColorModel() : PTrackColorModel<P>(1, 1.0f)
	{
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

	void initPColor(P* first, P* end) override
	{
		PSRandom& random = *this->getPRand();
		const bool tracked = this->tracked();
		for (P* p = first; p != end; ++p)
		{
			// The cell must come before the flips, because pickCell overwrites the whole rectangle
			// and would undo a swap.
			pickCell(random, *p);
			if (FlipU)
				std::swap(p->textureRect[0], p->textureRect[2]);
			if (FlipV)
				std::swap(p->textureRect[1], p->textureRect[3]);
			if (tracked)
				this->initTrackSpan(random, *p);
		}
		if (!RandomColor)
			return;
		// A loop of its own puts the colour draws after the cell and span draws of the whole
		// batch; merging the loops would change which random number each particle gets.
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
		typedef typename PTrackColorModel<P>::STrackTimes Times;
		const f32 textureLength = PSTrack::length(this->TextureTransformTrack, this->AnimationDatabase);
		const f32 colourLength = PSTrack::length(this->DiffuseColorTrack, this->AnimationDatabase);
		this->applyTracks(first, end, false, [&](const P& p) {
			// Type 1 measures time as a fraction of life: age 1 of life 4 with offset 0.25 gives
			// 0.5, half the track. Otherwise the age itself counts, so a longer life runs further
			// along the track.
			const f32 t = this->AnimKeyMappingType == 1 ? p.age / p.life + p.animOffset : p.animOffset + p.age;
			return Times{static_cast<s32>(t * textureLength), static_cast<s32>(t * colourLength),
				static_cast<s32>(t * 1000.0 / 33.333332)};
		});
	}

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
		// A single cell leaves the rectangle as it is and uses up neither a random number nor a
		// step of Counter.
		if (TextureSubDiviseH <= 1 && TextureSubDiviseV <= 1)
			return;
		const s32 h = TextureSubDiviseH < 1 ? 1 : TextureSubDiviseH;
		const s32 v = TextureSubDiviseV < 1 ? 1 : TextureSubDiviseV;
		s32 c;
		if (TextureSubDiviseRandomPick > 0)
		{
			c = static_cast<s32>(random.Randf() * static_cast<f32>(h * v));
			// A draw of 1 would give an index one past the last cell: with 4 by 2 cells, 8 becomes
			// 7.
			c = c >= h * v ? h * v - 1 : c;
		}
		else
			c = Counter++ % (h * v);
		// Cells are numbered along the rows. With h = 4 and v = 2, cell 5 is column 1, row 1, and
		// its rectangle is 0.25, 0.5, 0.5, 1.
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
