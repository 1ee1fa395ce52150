#ifndef PELUNE_GUI_IGUIFONTBITMAP_H
#define PELUNE_GUI_IGUIFONTBITMAP_H

#include "gui/IGUIFont.h"

namespace pelune
{
namespace gui
{

class IGUISpriteBank;

//! A font whose glyphs are sprites of a sprite bank.
class IGUIFontBitmap : public IGUIFont
{
public:
	EGUI_FONT_TYPE getType() const override { return EGFT_BITMAP; }
	virtual IGUISpriteBank* getSpriteBank() const = 0;
	virtual u32 getSpriteNoFromChar(const wchar_t* c) const = 0;
};

} // namespace gui
} // namespace pelune

#endif
