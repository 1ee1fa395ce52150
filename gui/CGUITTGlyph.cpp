/*
 * Renders one glyph through FreeType and turns it into a white texture whose alpha is the
 * coverage, so that the draw colour can tint it. Size, and for an outline the strength, must be
 * set before cache runs; an early return there leaves Cached as it was. free needs the driver to
 * take the texture out of its manager.
 */
#include "gui/CGUITTGlyph.h"

#include <algorithm>
#include <cstdio>

#include <boost/intrusive_ptr.hpp>
#include FT_BITMAP_H

#include "video/driver/IVideoDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace gui
{

namespace
{

//! The smallest power of two above n (1 for 0).
s32 glyphTextureSide(s32 n)
{
	s32 side = 1;
	// An exact power of two is doubled as well: 15 gives 16, but 16 gives 32.
	while (side <= n && side > 0 && n > 0)
		side <<= 1;
	return side;
}

} // namespace

CGUITTGlyph::CGUITTGlyph()
	: Cached(false), Size(0), Top(0), Left(0), BitmapWidth(0), BitmapRows(0), TextureWidth(0), TextureHeight(0),
	  SizeMinusRows(0), OutlineStrength(0)
{
}

void CGUITTGlyph::cache(u32 index, FT_Face face, video::IVideoDriver* driver, bool embolden)
{
	if (!face || !driver)
		return;
	// The face may be shared by fonts of other sizes, so the size is set before each load.
	FT_Set_Pixel_Sizes(face, 0, Size);
	if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
		return;
	FT_GlyphSlot slot = face->glyph;
	if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
		return;
	// The slot must own its bitmap before that can be changed. The sizes are read afterwards
	// because emboldening enlarges them.
	if (embolden && FT_GlyphSlot_Own_Bitmap(slot) == 0)
		FT_Bitmap_Embolden(slot->library, &slot->bitmap, OutlineStrength, OutlineStrength);

	const FT_Bitmap& bitmap = slot->bitmap;
	BitmapWidth = static_cast<s32>(bitmap.width);
	BitmapRows = static_cast<s32>(bitmap.rows);
	Top = slot->bitmap_top;
	Left = slot->bitmap_left;
	SizeMinusRows = static_cast<s32>(Size) - BitmapRows;
	Coverage.assign(static_cast<size_t>(BitmapWidth) * BitmapRows, 0);
	// Source rows lie pitch bytes apart, which can be more than the width; Coverage is packed.
	for (s32 y = 0; y < BitmapRows; ++y)
		for (s32 x = 0; x < BitmapWidth; ++x)
			Coverage[static_cast<size_t>(y) * BitmapWidth + x] = bitmap.buffer[y * bitmap.pitch + x];

	const s32 side = std::max(glyphTextureSide(BitmapWidth), glyphTextureSide(BitmapRows));
	TextureWidth = TextureHeight = side;
	boost::intrusive_ptr<video::CImage> image(
		new video::CImage(video::EPF_A8R8G8B8, core::dimension2d<int>(side, side)));
	image->fill(video::SColor(0, 0, 0, 0));
	for (s32 y = 0; y < BitmapRows; ++y)
		for (s32 x = 0; x < BitmapWidth; ++x)
		{
			const u8 c = Coverage[static_cast<size_t>(y) * BitmapWidth + x];
			if (c != 0)
				image->setPixel(static_cast<u32>(x), static_cast<u32>(y), video::SColor(c, 255, 255, 255));
		}

	char name[32];
	std::snprintf(name, sizeof(name), "TTFontGlyph%u", index);
	Texture = driver->getTextureManager()->addTexture(name, image, false);
	Cached = true;
}

void CGUITTGlyph::free(video::IVideoDriver* driver)
{
	Coverage.clear();
	Cached = false;
	if (Texture && driver)
		driver->getTextureManager()->removeTexture(Texture.get());
	Texture.reset();
}

} // namespace gui
} // namespace pelune
