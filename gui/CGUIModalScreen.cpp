/*
 * Blocks the rest of the GUI while its children are open, by pulling the focus back and reporting
 * the events it passes to its parent as handled. onEvent() notes the time of a press or a refused
 * focus change in MouseDownTime, and draw() flashes the outlines from it.
 */
#include "gui/CGUIModalScreen.h"

#include <boost/intrusive_ptr.hpp>

#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUIModalScreen::CGUIModalScreen(IGUIEnvironment* environment, IGUIElement* parent, s32 id)
	: IGUIElement(EGUIET_MODAL_SCREEN, environment, parent, id, parent->getAbsolutePosition()), MouseDownTime(0)
{
	setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT);
	setTabGroup(true);
}

bool CGUIModalScreen::isMyself(const IGUIElement* element) const
{
	// True for this element and all its descendants; a null element counts as outside.
	for (; element; element = element->getParent())
		if (element == this)
			return true;
	return false;
}

bool CGUIModalScreen::onEvent(const SEvent& event)
{
	switch (event.EventType)
	{
	case EET_GUI_EVENT:
		switch (event.GUIEvent.EventType)
		{
		case EGEK_FOCUSED:
			if (!isMyself(event.GUIEvent.Caller))
				Environment->setFocus(this);
			return false;
		case EGEK_FOCUS_LOST:
			// Element is what would gain the focus. Clearing the focus passes null, so that is
			// refused as well.
			if (isMyself(event.GUIEvent.Element))
				return IGUIElement::onEvent(event);
			MouseDownTime = os::Timer::getTime();
			return true;
		case EGEK_CLOSED:
			return IGUIElement::onEvent(event);
		default:
			break;
		}
		break;
	case EET_MOUSE_INPUT_EVENT:
		if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
			MouseDownTime = os::Timer::getTime();
		break;
	default:
		break;
	}
	passToParent(this, event);
	return true;
}

void CGUIModalScreen::addChild(IGUIElement* child)
{
	IGUIElement::addChild(child);
	// The child must be in the tree first, since isMyself() recognises it by climbing its parents.
	Environment->setFocus(child);
}

void CGUIModalScreen::removeChild(IGUIElement* child)
{
	IGUIElement::removeChild(child);
	if (Children.empty())
	{
		// The parent's list may hold the last reference; keep this alive until the call ends.
		const boost::intrusive_ptr<IGUIElement> self(this);
		remove();
	}
}

void CGUIModalScreen::draw()
{
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	const u32 now = os::Timer::getTime();
	// After a press at 1000 ms the outlines show from 1050 to 1119 and from 1190 to 1259, where
	// now / 70 is odd.
	if (now - MouseDownTime < 300 && (now / 70) % 2 == 1)
		for (IGUIElement* child : Children)
		{
			if (!child->isVisible())
				continue;
			core::rect<s32> r = child->getAbsolutePosition();
			r.LowerRightCorner.X += 1;
			r.LowerRightCorner.Y += 1;
			r.UpperLeftCorner.X -= 1;
			r.UpperLeftCorner.Y -= 1;
			// A filled rectangle one pixel larger than the child; the child drawn over it later
			// leaves the rim visible.
			skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), r, &AbsoluteClippingRect);
		}
	if (IsVisible)
		IGUIElement::draw();
}

} // namespace gui
} // namespace pelune
