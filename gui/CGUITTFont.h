#ifndef PELUNE_GUI_CGUITTFONT_H
#define PELUNE_GUI_CGUITTFONT_H

#include <vector>

#include "gui/CGUITTGlyph.h"
#include "gui/IGUITTFont.h"

namespace pelune
{
namespace gui
{

class CGUITTFace;

//! A TrueType font at one pixel size: each glyph is rendered on first use into a texture
//! of its own, with an optional emboldened outline drawn behind the text. Before a face is
//! attached it measures every text as empty and draws nothing.
class CGUITTFont : public IGUITTFont
{
public:
	explicit CGUITTFont(video::IVideoDriver* driver);
	~CGUITTFont() override;

	//! Outline strength in FreeType's 1/64-pixel units (0: no outline).
	bool attach(CGUITTFace* face, u32 size, s32 outlineStrength = 0,
				video::SColor outlineColor = video::SColor(255, 0, 0, 0));

	void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter = false,
			  bool vcenter = false, const core::rect<s32>* clip = nullptr) override;
	void draw(const char* text, const core::rect<s32>& position, video::SColor color, bool hcenter = false,
			  bool vcenter = false, const core::rect<s32>* clip = nullptr) override;
	void drawInTexture(const wchar_t* text, const boost::intrusive_ptr<video::ITexture>& target,
					   const core::rect<s32>& position, video::SColor color, bool hcenter = false,
					   bool vcenter = false) override;
	void drawInTexture(const char* text, const boost::intrusive_ptr<video::ITexture>& target,
					   const core::rect<s32>& position, video::SColor color, bool hcenter = false,
					   bool vcenter = false) override;
	core::dimension2d<s32> getDimension(const wchar_t* text) const override;
	core::dimension2d<s32> getDimension(const char* text) const override;
	s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const override;
	s32 getCharacterFromPos(const char* text, s32 pixelX) const;
	EGUI_FONT_TYPE getType() const override { return EGFT_CUSTOM; }
	void setKerningWidth(s32) override {}
	void setKerningHeight(s32) override {}
	void setBorder(u32 width, video::SColor color) override;
	s32 getKerningWidth(const wchar_t* = nullptr, const wchar_t* = nullptr) const override { return 0; }
	s32 getKerningHeight() const override { return 0; }
	void setTracking(s32 tracking) override { Tracking = tracking < 0 ? 0 : tracking; }
	s32 getTracking() const override { return Tracking; }

	s32 getHeight(const char* text) const override;
	s32 getHeight(const wchar_t* text) const override;
	void setTransparency(bool flag) override { Transparency = flag; }
	bool getTransparency() const override { return Transparency; }
	void setAntiAlias(bool flag) override { AntiAlias = flag; }
	bool getAntiAlias() const override { return AntiAlias; }
	void clearGlyphs() override;
	void setSpaceWidth(s32 width) override { SpaceWidth = width; }
	s32 getSpaceWidth() const override { return SpaceWidth; }

	//! The main glyph of a face glyph index (1 and up), rendering it when needed; null for 0.
	const CGUITTGlyph* getGlyph(u32 index) const;
	//! The face's glyph index of a character, its glyphs rendered; 0 without one.
	u32 getGlyphByValue(u32 code) const;
	//! 0.7 for faces with vertical metrics; nothing calls it.
	f32 getVertBearingFactor() const;

private:
	//! Character codes of a wide or UTF-8 text.
	typedef std::vector<u32> Codes;
	static Codes codesOf(const wchar_t* text);
	static Codes codesOf(const char* text);

	s32 advance(u32 code, u32 index) const;
	core::dimension2d<s32> dimensionOf(const Codes& codes) const;
	s32 heightOf(const Codes& codes) const;
	s32 characterFromPos(const Codes& codes, s32 pixelX) const;
	core::position2d<s32> penStart(const Codes& codes, const core::rect<s32>& position, bool hcenter,
								   bool vcenter) const;
	void drawPasses(const Codes& codes, core::position2d<s32> pen, video::SColor color, const core::rect<s32>* clip,
					const boost::intrusive_ptr<video::ITexture>& target);
	void drawGlyph(const CGUITTGlyph& glyph, core::position2d<s32> position, const core::rect<s32>* clip,
				   video::SColor color) const;
	void drawGlyphInTexture(const CGUITTGlyph& glyph, const boost::intrusive_ptr<video::ITexture>& target,
							core::position2d<s32> position, video::SColor color) const;
	void drawCodesInTexture(const Codes& codes, const boost::intrusive_ptr<video::ITexture>& target,
							const core::rect<s32>& position, video::SColor color, bool hcenter, bool vcenter);
	void beginTextureTarget(const boost::intrusive_ptr<video::ITexture>& target) const;
	void endTextureTarget() const;

	video::IVideoDriver* Driver;
	mutable std::vector<CGUITTGlyph> Glyphs;
	mutable std::vector<CGUITTGlyph> OutlineGlyphs;
	CGUITTFace* Face;
	bool AntiAlias;
	bool Transparency;
	s32 Tracking;
	s32 SpaceWidth;
};

} // namespace gui
} // namespace pelune

#endif
