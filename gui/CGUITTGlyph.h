#ifndef PELUNE_GUI_CGUITTGLYPH_H
#define PELUNE_GUI_CGUITTGLYPH_H

#include <vector>

#include <boost/intrusive_ptr.hpp>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/SColor.h"
#include "core/Types.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
}
namespace gui
{

//! One glyph rendered at one pixel size into a square texture of its own.
class CGUITTGlyph
{
public:
	CGUITTGlyph();

	//! Renders the glyph (emboldened by the outline strength when asked) and makes its
	//! texture; a glyph that FreeType cannot render keeps no texture.
	void cache(u32 index, FT_Face face, video::IVideoDriver* driver, bool embolden);
	//! Forgets the bitmap and removes the texture from the driver's texture manager.
	void free(video::IVideoDriver* driver);

	bool Cached;
	u32 Size;
	s32 Top, Left;
	s32 BitmapWidth, BitmapRows;
	s32 TextureWidth, TextureHeight;
	s32 SizeMinusRows;
	boost::intrusive_ptr<video::ITexture> Texture;
	std::vector<u8> Coverage;
	//! In FreeType's 1/64-pixel units.
	s32 OutlineStrength;
	video::SColor OutlineColor;
};

} // namespace gui
} // namespace pelune

#endif
