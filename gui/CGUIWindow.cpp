/*
 * Implements a draggable window with a caption and a row of three corner buttons. Mouse input runs
 * through the shared drag helper, whose state lives in Drag, while focus changes and button clicks
 * are handled in onEvent. Events that neither of them absorbs go on to the parent.
 */
#include "gui/CGUIWindow.h"

#include "gui/GUIDrag.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "gui/IGUISpriteBank.h"

namespace pelune
{
namespace gui
{

namespace
{

struct SWindowButtonPart
{
	EGUI_DEFAULT_TEXT Tooltip;
	const wchar_t* Fallback;
	EGUI_DEFAULT_ICON Icon;
	bool Visible;
};

// The order matters twice: the constructor places entry 0 furthest right, and it assigns the
// buttons to their members by index.
const SWindowButtonPart WindowButtonParts[3] = {{EGDT_WINDOW_CLOSE, L"Close", EGDI_WINDOW_CLOSE, true},
												 {EGDT_WINDOW_RESTORE, L"Restore", EGDI_WINDOW_RESTORE, false},
												 {EGDT_WINDOW_MINIMIZE, L"Minimize", EGDI_WINDOW_MINIMIZE, false}};

} // namespace

CGUIWindow::CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: IGUIWindow(environment, parent, id, rectangle), CloseButton(nullptr),
	  MinButton(nullptr), RestoreButton(nullptr)
{
	IGUISkin* skin = Environment->getSkin();
	const s32 b = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
	IGUISpriteBank* sprites = skin ? skin->getSpriteBank() : nullptr;
	const video::SColor color = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(255, 255, 255, 255);
	// In a window 200 wide with buttons of 15, x runs 181, 164, 147: each step is the button width
	// plus a gap of 2.
	s32 x = rectangle.getWidth() - 4 - b;
	IGUIButton* buttons[3] = {};
	for (int i = 0; i < 3; ++i)
	{
		const SWindowButtonPart& part = WindowButtonParts[i];
		IGUIButton* button = Environment->addButton(core::rect<s32>(x, 3, x + b, 3 + b), this, -1, L"",
													skin ? skin->getDefaultText(part.Tooltip) : part.Fallback);
		button->setVisible(part.Visible);
		button->setSubElement(true);
		button->setTabStop(false);
		// Ties the buttons to the right and top edges, so they keep their corner when the window
		// is resized.
		button->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
		if (sprites)
		{
			button->setSpriteBank(sprites);
			const s32 icon = static_cast<s32>(skin->getIcon(part.Icon));
			button->setSprite(EGBS_BUTTON_UP, icon, color);
			button->setSprite(EGBS_BUTTON_DOWN, icon, color);
		}
		// The window's own reference keeps the stored pointer valid even if the button leaves the
		// child list; the destructor drops it.
		button->grab();
		buttons[i] = button;
		x -= b + 2;
	}
	CloseButton = buttons[0];
	RestoreButton = buttons[1];
	MinButton = buttons[2];
	setTabGroup(true);
	setTabStop(true);
	assignTabOrder(-1);
}

CGUIWindow::~CGUIWindow()
{
	MinButton->drop();
	RestoreButton->drop();
	CloseButton->drop();
}

// The walk starts at the element itself, so the window counts as its own ancestor. Null gives
// false.
bool CGUIWindow::isAncestorOf(const IGUIElement* element) const
{
	for (const IGUIElement* e = element; e; e = e->getParent())
		if (e == this)
			return true;
	return false;
}

bool CGUIWindow::onMouse(const SEvent& event)
{
	return dragWindow(
		this, Drag, event,
		[this] {
			if (Parent)
				Parent->bringToFront(this);
		},
		[] {});
}

bool CGUIWindow::onEvent(const SEvent& event)
{
	if (!IsEnabled)
		return passToParent(this, event);
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
		return onMouse(event);
	if (event.EventType != EET_GUI_EVENT)
		return passToParent(this, event);
	switch (event.GUIEvent.EventType)
	{
	case EGEK_FOCUS_LOST:
		// The release may go to another element once focus is gone; a drag left active would keep
		// moving the window.
		Drag.Active = false;
		break;
	case EGEK_FOCUSED:
		if (!Parent)
			return false;
		if (isAncestorOf(event.GUIEvent.Caller))
			Parent->bringToFront(this);
		break;
	case EGEK_BUTTON_CLICKED:
		if (event.GUIEvent.Caller != CloseButton)
			break;
		// The parent is asked first: if it returns true the window stays open, otherwise it
		// removes itself.
		if (!Parent || !Parent->onEvent(makeGUIEvent(this, nullptr, EGEK_CLOSED)))
			remove();
		// Returns without touching a member, since remove() may have released the last reference
		// to the window.
		return true;
	default:
		break;
	}
	return passToParent(this, event);
}

void CGUIWindow::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	drawWindowFrame(this, skin, skin->getSize(EGDS_TEXT_DISTANCE_X), skin->getSize(EGDS_TEXT_DISTANCE_Y),
		skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) - 5);
	IGUIElement::draw();
}

} // namespace gui
} // namespace pelune
