/*
 * Declares a bitmap font that shows wide-character text through a sprite bank. One of the load
 * overloads has to supply the glyphs, from a file name, an open file or an XML reader; the private
 * helpers divide that work into an image route and an XML route. The glyph records and the map
 * from characters to numbers are the shared state of loading, drawing and measuring. Calls the
 * font has no use for, such as narrow text, are still accepted and answered with fixed results.
 */
#ifndef PELUNE_GUI_CGUIFONT_H
#define PELUNE_GUI_CGUIFONT_H

#include <map>
#include <vector>

#include "core/io/IZarXMLReader.h"
#include "gui/IGUIFontBitmap.h"
#include "video/texture/CImage.h"

namespace pelune
{
namespace io
{
class IReadFile;
}
namespace video
{
class IVideoDriver;
}

namespace gui
{

class IGUIEnvironment;

//! A font of glyph rectangles in one or more textures, drawn as sprites of its own bank.
//! It loads from an image whose marker pixels frame the glyphs, or from an XML description.
class CGUIFont : public IGUIFontBitmap
{
public:
	//! The most textures an XML description may name (indices 0 to MaxTextures - 1).
	static const s32 MaxTextures = 256;

	//! Registers an empty sprite bank under the file name with the environment.
	CGUIFont(IGUIEnvironment* environment, const char* fileName);
	~CGUIFont() override;

	bool load(const char* fileName);
	bool load(io::IReadFile* file);
	bool load(io::IXMLReader* xml);

	void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter = false,
			  bool vcenter = false, const core::rect<s32>* clip = nullptr) override;
	// Narrow text draws nothing and reports no error, so callers have to pass wide strings.
	void draw(const char*, const core::rect<s32>&, video::SColor, bool = false, bool = false,
			  const core::rect<s32>* = nullptr) override
	{
	}
	void drawInTexture(const wchar_t*, const boost::intrusive_ptr<video::ITexture>&, const core::rect<s32>&,
					   video::SColor, bool = false, bool = false) override
	{
	}
	void drawInTexture(const char*, const boost::intrusive_ptr<video::ITexture>&, const core::rect<s32>&,
					   video::SColor, bool = false, bool = false) override
	{
	}
	core::dimension2d<s32> getDimension(const wchar_t* text) const override;
	// Zero by zero matches the empty narrow draw: text that leaves no pixels takes no room in a
	// layout.
	core::dimension2d<s32> getDimension(const char*) const override { return core::dimension2d<s32>(0, 0); }
	s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const override;
	// The value is stored unchecked, so a negative kerning is accepted as well.
	void setKerningWidth(s32 kerning) override { GlobalKerningWidth = kerning; }
	void setKerningHeight(s32 kerning) override { GlobalKerningHeight = kerning; }
	void setBorder(u32, video::SColor) override {}
	s32 getKerningWidth(const wchar_t* thisLetter = nullptr, const wchar_t* previousLetter = nullptr) const override;
	s32 getKerningHeight() const override { return GlobalKerningHeight; }
	// Tracking is not kept: whatever is set here, getTracking answers 0.
	void setTracking(s32) override {}
	s32 getTracking() const override { return 0; }
	EGUI_FONT_TYPE getType() const override { return EGFT_BITMAP; }
	// Hands out the member pointer without taking a reference for the caller.
	IGUISpriteBank* getSpriteBank() const override { return SpriteBank; }
	u32 getSpriteNoFromChar(const wchar_t* c) const override;

private:
	struct SFontArea
	{
		s32 underhang;
		s32 overhang;
		s32 width;
		u32 spriteno;
	};

	bool loadTexture(const boost::intrusive_ptr<video::CImage>& image, const char* name);
	// A template on the pixel type, so its body must be visible wherever it is instantiated.
	template <class Pixel>
	u32 readPositions(video::CImage& image);
	void addGlyph(const core::rect<s32>& r, u32 texture, s32 underhang, s32 overhang);
	bool readXMLTexture(io::IXMLReader* xml);
	void readXMLGlyph(io::IXMLReader* xml);
	boost::intrusive_ptr<video::ITexture> makeTexture(const boost::intrusive_ptr<video::CImage>& image,
													  const char* name);
	u32 getAreaFromCharacter(wchar_t c) const;
	void setMaxHeight();

	std::vector<SFontArea> Areas;
	std::map<wchar_t, u32> CharacterMap;
	// Driver, SpriteBank and Environment are raw pointers, unlike the textures and images passed
	// as intrusive_ptr, so a reference to one of them has to be counted by hand.
	video::IVideoDriver* Driver;
	IGUISpriteBank* SpriteBank;
	IGUIEnvironment* Environment;
	u32 WrongCharacter;
	s32 MaxHeight;
	s32 GlobalKerningWidth;
	s32 GlobalKerningHeight;
};

} // namespace gui
} // namespace pelune

#endif
