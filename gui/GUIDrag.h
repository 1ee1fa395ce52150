#ifndef PELUNE_GUI_GUIDRAG_H
#define PELUNE_GUI_GUIDRAG_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! One step of dragging an element with the pointer: nothing moves while the pointer is
//! on or beyond the parent's outermost pixels; otherwise the element follows the pointer
//! and the drag start becomes the pointer position.
inline void dragStep(IGUIElement* element, const core::position2d<s32>& p, core::position2d<s32>& dragStart)
{
	if (const IGUIElement* parent = element->getParent())
	{
		const core::rect<s32>& r = parent->getAbsolutePosition();
		if (p.X < r.UpperLeftCorner.X + 1 || p.Y < r.UpperLeftCorner.Y + 1 || p.X > r.LowerRightCorner.X - 1 ||
			p.Y > r.LowerRightCorner.Y - 1)
			return;
	}
	element->move(p - dragStart);
	dragStart = p;
}

} // namespace gui
} // namespace pelune

#endif
