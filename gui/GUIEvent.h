#ifndef PELUNE_GUI_GUIEVENT_H
#define PELUNE_GUI_GUIEVENT_H

#include "gui/EGUIEventKinds.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A GUI event record.
inline SEvent makeGUIEvent(IGUIElement* caller, IGUIElement* element, EGUI_EVENT_KIND kind)
{
	SEvent e;
	e.EventType = EET_GUI_EVENT;
	e.GUIEvent.Caller = caller;
	e.GUIEvent.Element = element;
	e.GUIEvent.EventType = kind;
	return e;
}

//! The event handed to the element's parent; false without one.
inline bool passToParent(const IGUIElement* element, const SEvent& event)
{
	return element->getParent() ? element->getParent()->onEvent(event) : false;
}

//! A GUI event of the element's own sent to its parent.
inline void reportToParent(IGUIElement* element, EGUI_EVENT_KIND kind)
{
	if (element->getParent())
		element->getParent()->onEvent(makeGUIEvent(element, nullptr, kind));
}

} // namespace gui
} // namespace pelune

#endif
