#ifndef PELUNE_GUI_IGUISTATICTEXT_H
#define PELUNE_GUI_IGUISTATICTEXT_H

// stand-in until the static text is built
#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

class IGUIFont;

//! A text label; the environment shows its tooltips with one.
class IGUIStaticText : public IGUIElement
{
public:
	IGUIStaticText(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_STATIC_TEXT, environment, parent, id, rectangle)
	{
	}

	virtual void setOverrideFont(IGUIFont* font) = 0;
	virtual void setOverrideColor(video::SColor color) = 0;
	virtual void setBackgroundColor(video::SColor color) = 0;
	virtual void setWordWrap(bool enable) = 0;
	virtual s32 getTextHeight() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
