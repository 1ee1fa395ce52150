/*
 * Runs a check box that toggles on a full press and release, by key or mouse. onEvent hands the
 * input to onKey and onMouse, which track the press in Pressed; toggleAndReport then flips Checked
 * and tells the parent. Pressed covers only the moment in between and is cleared when the focus is
 * lost, so a half-done press toggles nothing.
 */
#include "gui/CGUICheckBox.h"

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUICheckBox::CGUICheckBox(bool checked, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
						   core::rect<s32> rectangle)
	: IGUICheckBox(environment, parent, id, rectangle), Pressed(false), Checked(checked), CheckTime(0)
{
	setTabStop(true);
	assignTabOrder(-1);
}

void CGUICheckBox::toggleAndReport()
{
	// With no parent to tell, the state does not change either.
	if (!Parent)
		return;
	// Flipped before the report, so a listener reads the new state.
	Checked = !Checked;
	reportToParent(this, EGEK_CHECKBOX_CHANGED);
}

bool CGUICheckBox::onEvent(const SEvent& event)
{
	if (isEnabled())
	{
		if (event.EventType == EET_KEY_INPUT_EVENT)
			return onKey(event);
		// onMouse takes whatever is not a press for a release, so other mouse events must be kept
		// out here.
		if (event.EventType == EET_MOUSE_INPUT_EVENT && (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN ||
														   event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP))
			return onMouse(event);
		if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGEK_FOCUS_LOST &&
			event.GUIEvent.Caller == this)
			Pressed = false;
	}
	return passToParent(this, event);
}

bool CGUICheckBox::onKey(const SEvent& event)
{
	const EKEY_CODE key = event.KeyInput.Key;
	const bool confirm = key == KEY_SPACE || key == KEY_RETURN;
	if (event.KeyInput.PressedDown && confirm)
	{
		Pressed = true;
		return true;
	}
	if (Pressed && event.KeyInput.PressedDown && key == KEY_ESCAPE)
	{
		Pressed = false;
		return true;
	}
	// A release counts only after a press seen here; otherwise it goes to the parent.
	if (Pressed && !event.KeyInput.PressedDown && confirm)
	{
		Pressed = false;
		toggleAndReport();
		return true;
	}
	return passToParent(this, event);
}

bool CGUICheckBox::onMouse(const SEvent& event)
{
	if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
	{
		Pressed = true;
		CheckTime = os::Timer::getTime();
		Environment->setFocus(this);
		return true;
	}
	// Saved first, because removeFocus can bring back a focus-lost event that clears Pressed.
	const bool was = Pressed;
	Environment->removeFocus(this);
	Pressed = false;
	// Letting go outside the widget cancels the toggle, though the release is still consumed.
	if (was && isPointInside(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
		toggleAndReport();
	return true;
}

void CGUICheckBox::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (skin)
	{
		const s32 h = skin->getSize(EGDS_CHECK_BOX_WIDTH);
		core::rect<s32> box;
		box.UpperLeftCorner.X = AbsoluteRect.UpperLeftCorner.X;
		// Centres the square on the widget's height: height 30 and size 16 leave 7 pixels above
		// it.
		box.UpperLeftCorner.Y = AbsoluteRect.UpperLeftCorner.Y + (AbsoluteRect.getHeight() - h) / 2;
		box.LowerRightCorner.X = box.UpperLeftCorner.X + h;
		box.LowerRightCorner.Y = box.UpperLeftCorner.Y + h;
		const video::SColor face = skin->getColor(Pressed || !IsEnabled ? EGDC_3D_FACE : EGDC_ACTIVE_CAPTION);
		skin->draw3DSunkenPane(this, face, false, true, box, &AbsoluteClippingRect);
		if (Checked)
			skin->drawIcon(this, EGDI_CHECK_BOX_CHECKED,
						   core::position2d<s32>((box.UpperLeftCorner.X + box.LowerRightCorner.X) / 2,
												 (box.UpperLeftCorner.Y + box.LowerRightCorner.Y) / 2),
						   CheckTime, os::Timer::getTime(), false, &AbsoluteClippingRect);
		if (!Text.empty())
		{
			core::rect<s32> r = AbsoluteRect;
			// The text starts 5 pixels right of the square, so 21 pixels in for a size of 16.
			r.UpperLeftCorner.X = AbsoluteRect.UpperLeftCorner.X + h + 5;
			if (IGUIFont* font = skin->getFont())
				font->draw(Text.c_str(), r, skin->getColor(EGDC_BUTTON_TEXT), false, true, &AbsoluteClippingRect);
		}
	}
	IGUIElement::draw();
}

void CGUICheckBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUICheckBox::serializeAttributes(out, options);
	out->addBool("Checked", Checked);
}

void CGUICheckBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// Set directly, so loading reports no change to the parent.
	Checked = in->getBool("Checked");
	IGUICheckBox::deserializeAttributes(in, options);
}

} // namespace gui
} // namespace pelune
