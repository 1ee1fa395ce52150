#ifndef PELUNE_GUI_IGUIINOUTFADER_H
#define PELUNE_GUI_IGUIINOUTFADER_H

#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! Covers its rectangle with a colour fading in or out over a time.
class IGUIInOutFader : public IGUIElement
{
public:
	IGUIInOutFader(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_IN_OUT_FADER, environment, parent, id, rectangle)
	{
	}

	virtual video::SColor getColor() const = 0;
	//! The colour made opaque is the full colour, with alpha 0 the transparent one.
	virtual void setColor(video::SColor color) = 0;
	virtual void setColor(video::SColor source, video::SColor dest) = 0;
	virtual void fadeIn(u32 time) = 0;
	virtual void fadeOut(u32 time) = 0;
	//! True once the current time is past the end of the fade.
	virtual bool isReady() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
