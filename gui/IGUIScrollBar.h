#ifndef PELUNE_GUI_IGUISCROLLBAR_H
#define PELUNE_GUI_IGUISCROLLBAR_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A strip holding a position from 0 to a maximum, with an arrow button at each end.
class IGUIScrollBar : public IGUIElement
{
public:
	IGUIScrollBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_SCROLL_BAR, environment, parent, id, rectangle)
	{
	}

	virtual s32 getMax() const = 0;
	//! Below 0 sets 0; 0 disables the arrows and hides the thumb.
	virtual void setMax(s32 max) = 0;
	virtual s32 getSmallStep() const = 0;
	//! Below 1 sets 10.
	virtual void setSmallStep(s32 step) = 0;
	virtual s32 getLargeStep() const = 0;
	//! Below 1 sets 50.
	virtual void setLargeStep(s32 step) = 0;
	virtual s32 getPos() const = 0;
	//! Clamped to 0 .. maximum; reports nothing.
	virtual void setPos(s32 pos) = 0;
};

} // namespace gui
} // namespace pelune

#endif
