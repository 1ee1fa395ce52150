#ifndef PELUNE_GUI_GUIDRAG_H
#define PELUNE_GUI_GUIDRAG_H

#include "gui/GUIEvent.h"
#include "gui/IGUIElement.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"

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

//! A window dragged by its body: the left press starts the drag, the release ends it and
//! each move while it lasts is a drag step.
struct SWindowDrag
{
	enum EStep
	{
		//! Not a drag event: the window passes it on.
		ESTEP_NONE,
		ESTEP_PRESSED,
		ESTEP_RELEASED,
		ESTEP_MOVED
	};

	EStep onMouse(IGUIElement* element, const SEvent& event)
	{
		const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
		switch (event.MouseInput.Event)
		{
		case EMIE_LMOUSE_PRESSED_DOWN:
			Start = p;
			Active = true;
			return ESTEP_PRESSED;
		case EMIE_LMOUSE_LEFT_UP:
			Active = false;
			return ESTEP_RELEASED;
		case EMIE_MOUSE_MOVED:
			if (!Active)
				return ESTEP_NONE;
			dragStep(element, p, Start);
			return ESTEP_MOVED;
		default:
			return ESTEP_NONE;
		}
	}

	core::position2d<s32> Start{0, 0};
	bool Active = false;
};

//! A window's mouse events: a drag by its body, with onPress and onRelease run at its start
//! and its end; other events go to the parent.
template <class OnPress, class OnRelease>
bool dragWindow(IGUIElement* window, SWindowDrag& drag, const SEvent& event, OnPress onPress, OnRelease onRelease)
{
	switch (drag.onMouse(window, event))
	{
	case SWindowDrag::ESTEP_PRESSED:
		onPress();
		return true;
	case SWindowDrag::ESTEP_RELEASED:
		onRelease();
		return true;
	case SWindowDrag::ESTEP_MOVED:
		return true;
	default:
		return passToParent(window, event);
	}
}

//! A window's background and caption: the caption stands in the title bar, its left and top
//! edges moved in by left and top, its right edge by right.
inline void drawWindowFrame(IGUIElement* window, IGUISkin* skin, s32 left, s32 top, s32 right)
{
	const core::rect<s32>& clip = window->getAbsoluteClippingRect();
	core::rect<s32> title = skin->draw3DWindowBackground(window, true, skin->getColor(EGDC_ACTIVE_BORDER),
		window->getAbsolutePosition(), &clip);
	const wchar_t* text = window->getText();
	if (text && *text)
	{
		title.UpperLeftCorner.X += left;
		title.UpperLeftCorner.Y += top;
		title.LowerRightCorner.X -= right;
		if (IGUIFont* font = skin->getFont(EGDF_WINDOW))
			font->draw(text, title, skin->getColor(EGDC_ACTIVE_CAPTION), false, true, &clip);
	}
}

//! A visible dialog's background and caption; false when nothing was drawn (hidden, no skin).
inline bool drawDialogFrame(IGUIElement* dialog, IGUISkin* skin)
{
	if (!dialog->isVisible() || !skin)
		return false;
	drawWindowFrame(dialog, skin, 2, 0, skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) + 5);
	return true;
}

//! A dialog's events while it is enabled: GUI events to onGUI, mouse events to onMouse;
//! the rest go to the parent.
template <class OnGUI, class OnMouse>
bool dispatchDialogEvent(IGUIElement* dialog, const SEvent& event, OnGUI onGUI, OnMouse onMouse)
{
	if (dialog->isEnabled() && event.EventType == EET_GUI_EVENT)
		return onGUI(event);
	if (dialog->isEnabled() && event.EventType == EET_MOUSE_INPUT_EVENT)
		return onMouse(event);
	return passToParent(dialog, event);
}

} // namespace gui
} // namespace pelune

#endif
