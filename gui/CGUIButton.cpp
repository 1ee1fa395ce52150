/*
 * Runs a button that either springs back or, as a push button, stays in the state it was switched
 * to. onEvent sorts input into onKey and onMouse, which change the state through setPressed and
 * report a click to the parent with sendClick; events they have no use for go on to the parent.
 * setPressed stamps ClickTime, from which draw animates the sprites. A sprite bank must be set
 * before the sprites, because setSprite clears the entry while there is none.
 */
#include "gui/CGUIButton.h"

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "gui/IGUISpriteBank.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

namespace
{

core::rect<s32> buttonTextureRect(const IGUIButton::TexturePtr& texture)
{
	return core::rect<s32>(0, 0, static_cast<s32>(texture->getWidth()), static_cast<s32>(texture->getHeight()));
}

} // namespace

CGUIButton::CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle,
					   bool noclip)
	: IGUIButton(environment, parent, id, rectangle), Pressed(false), PushButton(false), UseAlphaChannel(false),
	  DrawBorder(true), ClickTime(0), SpriteBank(nullptr), OverrideFont(nullptr), ImageRect(0, 0, 0, 0),
	  PressedImageRect(0, 0, 0, 0)
{
	for (ButtonSprite& s : ButtonSprites)
	{
		s.Index = -1;
		s.Loop = false;
	}
	setNotClipped(noclip);
	setTabStop(true);
	assignTabOrder(-1);
}

CGUIButton::~CGUIButton()
{
	if (OverrideFont)
		OverrideFont->drop();
	if (SpriteBank)
		SpriteBank->drop();
}

void CGUIButton::setOverrideFont(IGUIFont* font)
{
	if (OverrideFont)
		OverrideFont->drop();
	OverrideFont = font;
	if (OverrideFont)
		OverrideFont->grab();
}

void CGUIButton::setImage(const TexturePtr& image)
{
	Image = image;
	if (image)
		ImageRect = buttonTextureRect(image);
	// Without a pressed image the same picture serves both states. A later image does not replace
	// one already taken over: after setImage(A) and setImage(B), B is shown while up and A while
	// down.
	if (!PressedImage)
		setPressedImage(Image);
}

void CGUIButton::setImage(const TexturePtr& image, const core::rect<s32>& pos)
{
	Image = image;
	ImageRect = pos;
	if (!PressedImage)
		setPressedImage(Image, pos);
}

void CGUIButton::setPressedImage(const TexturePtr& image)
{
	PressedImage = image;
	if (image)
		PressedImageRect = buttonTextureRect(image);
}

void CGUIButton::setPressedImage(const TexturePtr& image, const core::rect<s32>& pos)
{
	PressedImage = image;
	PressedImageRect = pos;
}

void CGUIButton::setSpriteBank(IGUISpriteBank* bank)
{
	// The new bank is grabbed before the old one is dropped, so passing the current bank again
	// cannot destroy it.
	if (bank)
		bank->grab();
	if (SpriteBank)
		SpriteBank->drop();
	SpriteBank = bank;
}

void CGUIButton::setSprite(EGUI_BUTTON_STATE state, s32 index, video::SColor color, bool loop)
{
	if (static_cast<u32>(state) >= EGBS_COUNT)
		return;
	ButtonSprite& s = ButtonSprites[state];
	if (!SpriteBank)
	{
		s.Index = -1;
		return;
	}
	s.Index = index;
	s.Color = color;
	s.Loop = loop;
}

void CGUIButton::setPressed(bool pressed)
{
	// Repeated calls with the same state must not restart the sprite animation.
	if (Pressed == pressed)
		return;
	ClickTime = os::Timer::getTime();
	Pressed = pressed;
}

bool CGUIButton::passOn(const SEvent& event) { return passToParent(this, event); }

void CGUIButton::sendClick() { reportToParent(this, EGEK_BUTTON_CLICKED); }

bool CGUIButton::onEvent(const SEvent& event)
{
	if (!isEnabled())
		return passOn(event);
	switch (event.EventType)
	{
	case EET_KEY_INPUT_EVENT:
		return onKey(event);
	case EET_MOUSE_INPUT_EVENT:
		return onMouse(event);
	case EET_GUI_EVENT:
		// A springing button that loses the focus goes up without a click; a push button keeps its
		// state.
		if (event.GUIEvent.EventType == EGEK_FOCUS_LOST && event.GUIEvent.Caller == this && !PushButton)
			setPressed(false);
		return passOn(event);
	default:
		return passOn(event);
	}
}

bool CGUIButton::onKey(const SEvent& event)
{
	const EKEY_CODE key = event.KeyInput.Key;
	const bool confirm = key == KEY_SPACE || key == KEY_RETURN;
	if (event.KeyInput.PressedDown)
	{
		if (confirm)
		{
			setPressed(PushButton ? !Pressed : true);
			return true;
		}
		// Escape cancels a press before the confirming key goes up, so no click follows.
		if (Pressed && !PushButton && key == KEY_ESCAPE)
		{
			setPressed(false);
			return true;
		}
		return passOn(event);
	}
	if (Pressed && confirm)
	{
		// The state changes before the click is reported, so a handler that asks finds a springing
		// button up.
		if (!PushButton)
			setPressed(false);
		sendClick();
		return true;
	}
	return passOn(event);
}

bool CGUIButton::onMouse(const SEvent& event)
{
	const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
	if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
	{
		// A focused button that receives a press outside its area gives up the focus and leaves
		// the event unconsumed.
		if (Environment->hasFocus(this) && !isPointInside(p))
		{
			Environment->removeFocus(this);
			return false;
		}
		if (!PushButton)
			setPressed(true);
		Environment->setFocus(this);
		return true;
	}
	if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
	{
		// Kept because setPressed overwrites it. A springing button clicks only if it was down, so
		// a press begun elsewhere and released here does nothing; a push button flips and clicks
		// on a release inside.
		const bool was = Pressed;
		if (!isPointInside(p))
		{
			if (!PushButton)
				setPressed(false);
			return true;
		}
		if (!PushButton)
		{
			setPressed(false);
			if (was)
				sendClick();
		}
		else
		{
			setPressed(!was);
			if (Pressed != was)
				sendClick();
		}
		return true;
	}
	return passOn(event);
}

void CGUIButton::drawImage(const TexturePtr& image, const core::rect<s32>& source, core::position2d<s32> centre,
						   core::position2d<s32> sink)
{
	// Centres the source rectangle: centre (50, 20) and a 32 by 16 source give (34, 12), or (35,
	// 13) with a sink of (1, 1).
	const core::position2d<s32> at(centre.X - source.getWidth() / 2 + sink.X,
								   centre.Y - source.getHeight() / 2 + sink.Y);
	video::C2DDriver::draw2DImage(Environment->getVideoDriver(), image, at, source, &AbsoluteClippingRect,
								  video::SColor(255, 255, 255, 255), UseAlphaChannel);
}

void CGUIButton::drawSprite(EGUI_BUTTON_STATE state, core::position2d<s32> centre)
{
	const ButtonSprite& s = ButtonSprites[state];
	if (SpriteBank && s.Index != -1)
		SpriteBank->draw2DSprite(static_cast<u32>(s.Index), centre, &AbsoluteClippingRect, s.Color, ClickTime,
								 os::Timer::getTime(), s.Loop, true);
}

void CGUIButton::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	// The button's own font wins over the skin's, but without a skin no text is drawn, as its
	// colour comes from there.
	IGUIFont* font = OverrideFont ? OverrideFont : (skin ? skin->getFont(EGDF_BUTTON) : nullptr);
	const core::position2d<s32> centre((AbsoluteRect.UpperLeftCorner.X + AbsoluteRect.LowerRightCorner.X) / 2,
									   (AbsoluteRect.UpperLeftCorner.Y + AbsoluteRect.LowerRightCorner.Y) / 2);
	if (!Pressed)
	{
		if (DrawBorder && skin)
			skin->draw3DButtonPaneStandard(this, AbsoluteRect, &AbsoluteClippingRect);
		if (Image)
			drawImage(Image, ImageRect, centre, core::position2d<s32>(0, 0));
		drawSprite(EGBS_BUTTON_UP, centre);
	}
	else
	{
		if (DrawBorder && skin)
			skin->draw3DButtonPanePressed(this, AbsoluteRect, &AbsoluteClippingRect);
		if (PressedImage)
		{
			// A picture shared by both states moves one pixel right and down to show the press; a
			// separate pressed picture is drawn in place.
			const bool sinks = PressedImage == Image && PressedImageRect == ImageRect;
			drawImage(PressedImage, PressedImageRect, centre, core::position2d<s32>(sinks ? 1 : 0, sinks ? 1 : 0));
		}
		drawSprite(EGBS_BUTTON_DOWN, centre);
	}
	if (!Text.empty() && font && skin)
	{
		core::rect<s32> r = AbsoluteRect;
		// Lowering only the top edge by 2 moves the middle of the rectangle down by 1, in step
		// with the image.
		if (Pressed)
			r.UpperLeftCorner.Y += 2;
		font->draw(Text.c_str(), r, skin->getColor(IsEnabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), true, true,
				   &AbsoluteClippingRect);
	}
	IGUIElement::draw();
}

void CGUIButton::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIButton::serializeAttributes(out, options);
	out->addBool("PushButton", PushButton);
	// Only a push button has a lasting state worth storing.
	if (PushButton)
		out->addBool("Pressed", Pressed);
	out->addTexture("Image", Image);
	out->addRect("ImageRect", ImageRect);
	out->addTexture("PressedImage", PressedImage);
	out->addRect("PressedImageRect", PressedImageRect);
	out->addBool("Border", DrawBorder);
	out->addBool("UseAlphaChannel", UseAlphaChannel);
}

void CGUIButton::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIButton::deserializeAttributes(in, options);
	// Must be read before Pressed, which is taken from the input only for a push button.
	PushButton = in->getBool("PushButton");
	Pressed = PushButton ? in->getBool("Pressed") : false;
	const core::rect<s32> r = readRect(in, "ImageRect");
	if (r.isValid())
		setImage(in->getTexture("Image"), r);
	else
		setImage(in->getTexture("Image"));
	// The pressed image comes second, so that the stored one overrides the copy setImage may have
	// made.
	const core::rect<s32> p = readRect(in, "PressedImageRect");
	if (p.isValid())
		setPressedImage(in->getTexture("PressedImage"), p);
	else
		setPressedImage(in->getTexture("PressedImage"));
	setDrawBorder(in->getBool("Border"));
	UseAlphaChannel = in->getBool("UseAlphaChannel");
	updateAbsolutePosition();
}

} // namespace gui
} // namespace pelune
