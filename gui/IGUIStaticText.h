#ifndef PELUNE_GUI_IGUISTATICTEXT_H
#define PELUNE_GUI_IGUISTATICTEXT_H

#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

class IGUIFont;

//! A text the user cannot edit: framed or not, filled or not, aligned and optionally
//! wrapped at spaces and hyphens.
class IGUIStaticText : public IGUIElement
{
public:
	IGUIStaticText(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_STATIC_TEXT, environment, parent, id, rectangle)
	{
	}

	//! Null returns to the skin's font.
	virtual void setOverrideFont(IGUIFont* font = nullptr) = 0;
	virtual IGUIFont* getOverrideFont() const = 0;
	virtual void setOverrideColor(video::SColor color) = 0;
	virtual video::SColor getOverrideColor() const = 0;
	virtual void enableOverrideColor(bool enable) = 0;
	virtual bool isOverrideColorEnabled() const = 0;
	//! Also turns the background on.
	virtual void setBackgroundColor(video::SColor color) = 0;
	virtual void setDrawBackground(bool draw) = 0;
	virtual void setDrawBorder(bool draw) = 0;
	virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
	virtual void setWordWrap(bool enable) = 0;
	virtual bool isWordWrapEnabled() const = 0;
	//! The line height times the wrapped lines; 0 without a skin or font.
	virtual s32 getTextHeight() const = 0;
	virtual s32 getTextWidth() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
