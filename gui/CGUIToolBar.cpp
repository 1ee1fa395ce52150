/*
 * Implements a bar that docks across the top of its parent and fills with buttons from left to
 * right. The constructor replaces the given rectangle with a place below the full-width bars it
 * finds, and later layout passes stretch the bar to the parent's width. ButtonX carries the right
 * edge of the last button from one addButton call to the next.
 */
#include "gui/CGUIToolBar.h"

#include "gui/CGUIButton.h"
#include "gui/GUIEvent.h"
#include "gui/GUIRect.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUIToolBar::CGUIToolBar(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: IGUIToolBar(environment, parent, id, rectangle), ButtonX(5)
{
	s32 width = 100;
	s32 y = 0;
	if (Parent)
	{
		width = Parent->getAbsolutePosition().getWidth();
		// Bars spanning 0 to 20 and 20 to 44, visited in that order, take y from 0 to 20 and then
		// 44.
		for (const IGUIElement* child : Parent->getChildren())
		{
			const core::rect<s32>& r = child->getAbsolutePosition();
			if (r.UpperLeftCorner.X == 0 && r.UpperLeftCorner.Y <= y && r.LowerRightCorner.X == width)
				y = r.LowerRightCorner.Y;
		}
	}
	IGUISkin* skin = Environment->getSkin();
	const s32 h = skin ? skin->getSize(EGDS_MENU_HEIGHT) : 30;
	setRelativePosition(core::rect<s32>(0, y, width, y + h));
}

core::rect<s32> CGUIToolBar::buttonRect(s32 x, const TexturePtr& img, const wchar_t* text) const
{
	// The top is 2 and the bottom is the height plus 8, so a 16 by 16 image at x 8 gives (8, 2,
	// 32, 24).
	if (img)
		return core::rect<s32>(x, 2, x + static_cast<s32>(img->getWidth()) + 8, static_cast<s32>(img->getHeight()) + 8);
	// Without an image the caption sets the size, so the button stays usable and the next
	// one still goes to its right.
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont(EGDF_BUTTON) : nullptr;
	core::dimension2d<s32> d(16, 16);
	if (font && text && *text)
		d = font->getDimension(text);
	return core::rect<s32>(x, 2, x + d.Width + 8, d.Height + 8);
}

IGUIButton* CGUIToolBar::addButton(s32 id, const wchar_t* text, const wchar_t* tooltiptext, const TexturePtr& img,
								   const TexturePtr& pressedimg, bool isPushButton, bool useAlphaChannel)
{
	// Starting from 5, a first button 24 wide spans 8 to 32 and the next begins at 35.
	ButtonX += 3;
	const core::rect<s32> r = buttonRect(ButtonX, img, text);
	ButtonX = r.LowerRightCorner.X;
	IGUIButton* button = new CGUIButton(Environment, this, id, r, false);
	// Gives up the creation reference. The button is still used below, so it lives on the
	// reference held by its parent, this bar.
	button->drop();
	if (text)
		button->setText(text);
	if (tooltiptext)
		button->setToolTipText(tooltiptext);
	if (img)
		button->setImage(img);
	if (pressedimg)
		button->setPressedImage(pressedimg);
	if (isPushButton)
		button->setIsPushButton(true);
	if (useAlphaChannel)
		button->setUseAlphaChannel(true);
	return button;
}

void CGUIToolBar::updateAbsolutePosition()
{
	if (Parent)
	{
		// Must precede the base update, so that this pass already uses the new width. The Y edges
		// keep their docked place.
		DesiredRect.UpperLeftCorner.X = 0;
		DesiredRect.LowerRightCorner.X = Parent->getAbsolutePosition().getWidth();
	}
	IGUIElement::updateAbsolutePosition();
}

bool CGUIToolBar::onEvent(const SEvent& event)
{
	// Absorbs just the left press; releases and moves still reach the parent.
	if (IsEnabled && event.EventType == EET_MOUSE_INPUT_EVENT &&
		event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN &&
		containsInclusive(AbsoluteClippingRect, core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
		return true;
	return passToParent(this, event);
}

void CGUIToolBar::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
	IGUIElement::draw();
}

} // namespace gui
} // namespace pelune
