/*
 * Declares what GUI code may ask of a font, leaving glyphs and layout to the implementing classes.
 * A caller measures with getDimension or maps a pixel back to a character, then draws to the
 * screen or into a texture. Kerning, tracking and border are set on the font object and not passed
 * per call, so code sharing a font shares them.
 */
#ifndef PELUNE_GUI_IGUIFONT_H
#define PELUNE_GUI_IGUIFONT_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SColor.h"
#include "core/dimension2d.h"
#include "core/rect.h"
#include "gui/EGUIFontType.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace gui
{

//! How the GUI draws and measures text. Wide texts are zero-terminated, 32-bit characters.
class IGUIFont : public virtual IReferenceCounted
{
public:
	// Write both centring flags before a clip: a pointer passed fourth converts to bool and is
	// taken as hcenter.
	virtual void draw(const wchar_t* text, const core::rect<s32>& position, video::SColor color, bool hcenter = false,
					  bool vcenter = false, const core::rect<s32>* clip = nullptr) = 0;
	// With two text types, a literal nullptr as the text is ambiguous and needs a cast.
	virtual void draw(const char* text, const core::rect<s32>& position, video::SColor color, bool hcenter = false,
					  bool vcenter = false, const core::rect<s32>* clip = nullptr) = 0;
	virtual void drawInTexture(const wchar_t* text, const boost::intrusive_ptr<video::ITexture>& target,
							   const core::rect<s32>& position, video::SColor color, bool hcenter = false,
							   bool vcenter = false) = 0;
	virtual void drawInTexture(const char* text, const boost::intrusive_ptr<video::ITexture>& target,
							   const core::rect<s32>& position, video::SColor color, bool hcenter = false,
							   bool vcenter = false) = 0;
	virtual core::dimension2d<s32> getDimension(const wchar_t* text) const = 0;
	virtual core::dimension2d<s32> getDimension(const char* text) const = 0;
	//! The index of the character at pixel x, -1 past the text.
	virtual s32 getCharacterFromPos(const wchar_t* text, s32 pixelX) const = 0;
	// IGUIFontBitmap overrides this; a font that does not is reported as custom.
	virtual EGUI_FONT_TYPE getType() const { return EGFT_CUSTOM; }
	virtual void setKerningWidth(s32 kerning) = 0;
	virtual void setKerningHeight(s32 kerning) = 0;
	virtual void setBorder(u32 width, video::SColor color) = 0;
	virtual s32 getKerningWidth(const wchar_t* thisLetter = nullptr, const wchar_t* previousLetter = nullptr) const = 0;
	virtual s32 getKerningHeight() const = 0;
	virtual void setTracking(s32 tracking) = 0;
	virtual s32 getTracking() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
