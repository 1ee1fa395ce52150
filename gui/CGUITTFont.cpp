/*
 * Measures and draws text with glyph textures made on first use. A text is turned into character
 * codes, each is looked up with getGlyphByValue, which renders what is lacking, and a pen moves on
 * by advance. Measuring, hit testing and drawing share that step, so they agree on positions.
 * attach must come first, since it sizes the two glyph tables. Face index n sits at slot n - 1 in
 * both, and index 0 means no glyph.
 */
#include "gui/CGUITTFont.h"

#include "gui/CGUITTFace.h"
#include "gui/GUIUtf8.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

namespace
{

// The feature whose absence makes a texture target lose its content when bound.
const u32 TTFontKeepsTargetFeature = 11;

} // namespace

CGUITTFont::CGUITTFont(video::IVideoDriver* driver)
	: Driver(driver), Face(nullptr), AntiAlias(false), Transparency(false), Tracking(0), SpaceWidth(0)
{
	if (Driver)
		Driver->grab();
}

CGUITTFont::~CGUITTFont()
{
	// Needs Driver still held, as the textures are removed through its texture manager.
	clearGlyphs();
	if (Face)
		Face->drop();
	if (Driver)
		Driver->drop();
}

bool CGUITTFont::attach(CGUITTFace* face, u32 size, s32 outlineStrength, video::SColor outlineColor)
{
	if (!face || !face->handle() || !Driver)
		return false;
	// Grabbed before the old face is dropped, so attaching the same face again cannot destroy it.
	face->grab();
	if (Face)
		Face->drop();
	Face = face;
	clearGlyphs();
	const size_t count = static_cast<size_t>(Face->handle()->num_glyphs);
	Glyphs.resize(count);
	OutlineGlyphs.resize(count);
	for (CGUITTGlyph& g : Glyphs)
	{
		g.Size = size;
		g.Cached = false;
	}
	for (CGUITTGlyph& g : OutlineGlyphs)
	{
		g.Size = size;
		g.OutlineStrength = outlineStrength;
		g.OutlineColor = outlineColor;
		g.Cached = false;
	}
	return true;
}

void CGUITTFont::setBorder(u32 width, video::SColor color)
{
	if (!Face)
		return;
	for (CGUITTGlyph& g : OutlineGlyphs)
	{
		// The strength grows with the font size: width 2 at size 32 gives 64, which is one pixel
		// in FreeType's units.
		g.OutlineStrength = static_cast<s32>(width * g.Size);
		g.OutlineColor = color;
	}
}

// Leaves both tables empty, so lookups return 0 until attach is called again.
void CGUITTFont::clearGlyphs()
{
	for (CGUITTGlyph& g : Glyphs)
		g.free(Driver);
	for (CGUITTGlyph& g : OutlineGlyphs)
		g.free(Driver);
	Glyphs.clear();
	OutlineGlyphs.clear();
}

u32 CGUITTFont::getGlyphByValue(u32 code) const
{
	if (!Face)
		return 0;
	const u32 index = FT_Get_Char_Index(Face->handle(), code);
	if (index == 0 || index > Glyphs.size())
		return 0;
	CGUITTGlyph& main = Glyphs[index - 1];
	// Rendering happens inside a const method, hence the mutable tables. A glyph that fails to
	// render stays uncached and is tried again at the next lookup.
	if (!main.Cached)
		main.cache(index, Face->handle(), Driver, false);
	CGUITTGlyph& outline = OutlineGlyphs[index - 1];
	if (outline.OutlineStrength != 0 && !outline.Cached)
		outline.cache(index, Face->handle(), Driver, true);
	return index;
}

const CGUITTGlyph* CGUITTFont::getGlyph(u32 index) const
{
	if (index == 0 || index > Glyphs.size())
		return nullptr;
	return &Glyphs[index - 1];
}

CGUITTFont::Codes CGUITTFont::codesOf(const wchar_t* text)
{
	Codes codes;
	for (; text && *text; ++text)
		codes.push_back(static_cast<u32>(*text));
	return codes;
}

CGUITTFont::Codes CGUITTFont::codesOf(const char* text)
{
	Codes codes;
	u32 code = 0;
	for (u32 n = decodeUtf8(text, code); n != 0; text += n, n = decodeUtf8(text, code))
		codes.push_back(code);
	return codes;
}

// Pen step for one character. index must come from getGlyphByValue, so that the bitmap sizes are
// filled in: a bitmap 10 wide with Left 1 and Tracking 2 steps 13. Characters without ink take the
// fallbacks further down.
s32 CGUITTFont::advance(u32 code, u32 index) const
{
	if (index > 0)
	{
		const CGUITTGlyph& g = Glyphs[index - 1];
		if (g.BitmapWidth + g.Left > 0)
			return g.BitmapWidth + g.Left + Tracking;
	}
	const s32 size = Glyphs.empty() ? 0 : static_cast<s32>(Glyphs.front().Size);
	// Codes from 0x2000 up take the full size, control codes nothing. Others, the space among
	// them, take SpaceWidth as it is, or else half the size plus Tracking: 10 for size 16 and
	// Tracking 2.
	if (code >= 0x2000)
		return Tracking + size;
	if (code < 32)
		return 0;
	return SpaceWidth >= 1 ? SpaceWidth : Tracking + size / 2;
}

core::dimension2d<s32> CGUITTFont::dimensionOf(const Codes& codes) const
{
	// With a face attached, the height is the pixel size whatever the text, even an empty one;
	// heightOf looks at the real bitmaps.
	core::dimension2d<s32> d(0, Glyphs.empty() ? 0 : static_cast<s32>(Glyphs.front().Size));
	if (!Face)
		return core::dimension2d<s32>(0, 0);
	for (u32 c : codes)
		d.Width += advance(c, getGlyphByValue(c));
	return d;
}

core::dimension2d<s32> CGUITTFont::getDimension(const wchar_t* text) const { return dimensionOf(codesOf(text)); }

core::dimension2d<s32> CGUITTFont::getDimension(const char* text) const { return dimensionOf(codesOf(text)); }

s32 CGUITTFont::heightOf(const Codes& codes) const
{
	s32 height = 0;
	for (u32 c : codes)
	{
		const u32 index = getGlyphByValue(c);
		s32 h = 0;
		if (index > 0)
			h = Glyphs[index - 1].BitmapRows;
		else if (c >= 32)
			h = static_cast<s32>(Glyphs.empty() ? 0 : Glyphs.front().Size);
		height = std::max(height, h);
	}
	return height;
}

s32 CGUITTFont::getHeight(const char* text) const { return heightOf(codesOf(text)); }

s32 CGUITTFont::getHeight(const wchar_t* text) const { return heightOf(codesOf(text)); }

s32 CGUITTFont::characterFromPos(const Codes& codes, s32 pixelX) const
{
	s32 x = 0;
	for (size_t i = 0; i < codes.size(); ++i)
	{
		// Finds the first character whose right edge reaches pixelX: with steps of 10, pixelX 15
		// gives 1. A position left of the text gives 0, one past its end gives -1.
		x += advance(codes[i], getGlyphByValue(codes[i]));
		if (x >= pixelX)
			return static_cast<s32>(i);
	}
	return -1;
}

s32 CGUITTFont::getCharacterFromPos(const wchar_t* text, s32 pixelX) const
{
	return characterFromPos(codesOf(text), pixelX);
}

s32 CGUITTFont::getCharacterFromPos(const char* text, s32 pixelX) const
{
	return characterFromPos(codesOf(text), pixelX);
}

core::position2d<s32> CGUITTFont::penStart(const Codes& codes, const core::rect<s32>& position, bool hcenter,
										   bool vcenter) const
{
	const core::dimension2d<s32> size = dimensionOf(codes);
	core::position2d<s32> pen = position.UpperLeftCorner;
	// Half of the free room: a box 100 wide with a text of 40 moves the pen by 30. A text wider
	// than the box gets a negative shift and overhangs on both sides.
	if (hcenter)
		pen.X += (position.LowerRightCorner.X - position.UpperLeftCorner.X - size.Width) / 2;
	if (vcenter)
		pen.Y += (position.LowerRightCorner.Y - position.UpperLeftCorner.Y - size.Height) / 2;
	return pen;
}

void CGUITTFont::drawGlyph(const CGUITTGlyph& glyph, core::position2d<s32> position, const core::rect<s32>* clip,
						   video::SColor color) const
{
	if (!glyph.Texture)
		return;
	// Unless transparency is on, text is drawn opaque whatever alpha the caller gave.
	if (!Transparency)
		color.setAlpha(255);
	// The baseline lies Size below the pen, and the bitmap's upper edge lies Top above that: size
	// 16 with Top 12 starts 4 below the pen.
	const core::position2d<s32> at(position.X + glyph.Left, position.Y + static_cast<s32>(glyph.Size) - glyph.Top);
	const core::rect<s32> source(0, 0, glyph.TextureWidth - 1, glyph.TextureHeight - 1);
	video::C2DDriver::draw2DImage(Driver, glyph.Texture, at, source, clip, color, true);
}

void CGUITTFont::beginTextureTarget(const boost::intrusive_ptr<video::ITexture>& target) const
{
	// Every call needs a matching endTextureTarget, which ends the scene and pops this target.
	Driver->pushRenderTarget(Driver->createRenderTarget(target, 0));
	Driver->beginScene2D();
	if (!Driver->queryFeature(TTFontKeepsTargetFeature))
	{
		Driver->clearBuffers(1);
		video::C2DDriver::draw2DImage(Driver, target, core::position2d<s32>(0, 0));
	}
}

void CGUITTFont::endTextureTarget() const
{
	Driver->endScene2D();
	Driver->popRenderTarget();
}

void CGUITTFont::drawGlyphInTexture(const CGUITTGlyph& glyph, const boost::intrusive_ptr<video::ITexture>& target,
									core::position2d<s32> position, video::SColor color) const
{
	beginTextureTarget(target);
	drawGlyph(glyph, position, nullptr, color);
	endTextureTarget();
}

void CGUITTFont::drawPasses(const Codes& codes, core::position2d<s32> start, video::SColor color,
							const core::rect<s32>* clip, const boost::intrusive_ptr<video::ITexture>& target)
{
	// attach and setBorder give all outline glyphs one strength, so the first stands for all. The
	// outlines get a pass of their own, as otherwise an outline could cover the neighbouring
	// letter drawn before it.
	if (!OutlineGlyphs.empty() && OutlineGlyphs.front().OutlineStrength != 0)
	{
		core::position2d<s32> pen = start;
		for (u32 c : codes)
		{
			const u32 index = getGlyphByValue(c);
			if (index > 0)
			{
				const CGUITTGlyph& main = Glyphs[index - 1];
				const CGUITTGlyph& outline = OutlineGlyphs[index - 1];
				// Centres the larger outline on the main glyph: 14 wide against 10 moves it 2 to
				// the left.
				const core::position2d<s32> at(pen.X - ((outline.BitmapWidth - main.BitmapWidth) >> 1),
											   pen.Y - ((outline.BitmapRows - main.BitmapRows) >> 1));
				if (target)
					drawGlyphInTexture(outline, target, at, outline.OutlineColor);
				else
					drawGlyph(outline, at, clip, outline.OutlineColor);
			}
			pen.X += advance(c, index);
		}
	}
	core::position2d<s32> pen = start;
	for (u32 c : codes)
	{
		const u32 index = getGlyphByValue(c);
		if (index > 0)
			drawGlyph(Glyphs[index - 1], pen, clip, color);
		pen.X += advance(c, index);
	}
}

void CGUITTFont::draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter,
					  bool vcenter, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const Codes codes = codesOf(text);
	drawPasses(codes, penStart(codes, position, hcenter, vcenter), color, clip, nullptr);
}

void CGUITTFont::draw(const char* text, const core::rect<s32>& position, video::SColor color, bool hcenter,
					  bool vcenter, const core::rect<s32>* clip)
{
	if (!Driver)
		return;
	const Codes codes = codesOf(text);
	drawPasses(codes, penStart(codes, position, hcenter, vcenter), color, clip, nullptr);
}

void CGUITTFont::drawCodesInTexture(const Codes& codes, const boost::intrusive_ptr<video::ITexture>& target,
									const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter)
{
	if (!Driver || !target)
		return;
	// Measuring renders missing glyphs, so this is done before the target is bound.
	const core::position2d<s32> start = penStart(codes, position, hcenter, vcenter);
	beginTextureTarget(target);
	drawPasses(codes, start, color, nullptr, target);
	endTextureTarget();
}

void CGUITTFont::drawInTexture(const wchar_t* text, const boost::intrusive_ptr<video::ITexture>& target,
							   const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter)
{
	drawCodesInTexture(codesOf(text), target, position, color, hcenter, vcenter);
}

void CGUITTFont::drawInTexture(const char* text, const boost::intrusive_ptr<video::ITexture>& target,
							   const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter)
{
	drawCodesInTexture(codesOf(text), target, position, color, hcenter, vcenter);
}

f32 CGUITTFont::getVertBearingFactor() const
{
	if (!Face || FT_Load_Glyph(Face->handle(), FT_Get_Char_Index(Face->handle(), 'a'),
							   FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
		return 0.0f;
	if (Face->handle()->face_flags & FT_FACE_FLAG_VERTICAL)
		return 0.7f;
	const FT_Glyph_Metrics& m = Face->handle()->glyph->metrics;
	const f32 y = static_cast<f32>(m.vertBearingY);
	const f32 x = static_cast<f32>(m.vertBearingX);
	// Guards the division below. With y 10 and x -10 the result is 1 - 0.5 * 10 / 20 = 0.75.
	if (y == x)
		return 0.0f;
	return 1.0f - 0.5f * y / (y - x);
}

} // namespace gui
} // namespace pelune
