#ifndef PELUNE_GUI_IGUITTFONT_H
#define PELUNE_GUI_IGUITTFONT_H

#include "gui/IGUIFont.h"

namespace pelune
{
namespace gui
{

//! A font drawn from a scalable face at a pixel size. 8-bit texts are UTF-8.
class IGUITTFont : public IGUIFont
{
public:
	//! The tallest glyph bitmap of the text.
	virtual s32 getHeight(const char* text) const = 0;
	virtual s32 getHeight(const wchar_t* text) const = 0;
	//! Off: text is drawn opaque whatever the colour's alpha.
	virtual void setTransparency(bool flag) = 0;
	virtual bool getTransparency() const = 0;
	virtual void setAntiAlias(bool flag) = 0;
	virtual bool getAntiAlias() const = 0;
	virtual void clearGlyphs() {}
	//! Below 1: a space advances by tracking plus half the pixel size.
	virtual void setSpaceWidth(s32 width) = 0;
	virtual s32 getSpaceWidth() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
