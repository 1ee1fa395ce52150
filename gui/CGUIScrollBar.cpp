/*
 * Keeps a value between 0 and Max and converts it to and from a place along the bar. setPos()
 * clamps the value and derives DrawPos, draw() turns that into SliderRect, and mouse presses are
 * tested against the SliderRect last drawn. Holding the track only records DesiredPos; the steps
 * toward it are taken in repeatTray(), which draw() calls, so a bar that is not drawn does not
 * step. setPos() itself is silent, and the input handlers report to the parent.
 */
#include "gui/CGUIScrollBar.h"

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/CGUIButton.h"
#include "gui/GUIEvent.h"
#include "gui/GUIRect.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUIScrollBar::CGUIScrollBar(bool horizontal, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
							 core::rect<s32> rectangle, bool noclip)
	: IGUIScrollBar(environment, parent, id, rectangle), UpButton(nullptr), DownButton(nullptr), Dragging(false),
	  Horizontal(horizontal), DraggedBySlider(false), TrayClick(false), Pos(0), DrawPos(0), DrawHeight(0), Max(100),
	  SmallStep(10), LargeStep(50), DesiredPos(0), LastChange(0)
{
	refreshControls();
	setNotClipped(noclip);
	setTabStop(true);
	assignTabOrder(-1);
	// Fills in DrawPos and DrawHeight from the actual rectangle.
	setPos(0);
}

CGUIScrollBar::~CGUIScrollBar()
{
	if (UpButton)
		UpButton->drop();
	if (DownButton)
		DownButton->drop();
}

// The size across the bar is also the side of the square arrow buttons and the length of the
// thumb.
s32 CGUIScrollBar::thickness() const { return Horizontal ? RelativeRect.getHeight() : RelativeRect.getWidth(); }

s32 CGUIScrollBar::length() const { return Horizontal ? RelativeRect.getWidth() : RelativeRect.getHeight(); }

void CGUIScrollBar::setPos(s32 pos)
{
	Pos = pos < 0 ? 0 : (pos > Max ? Max : pos);
	const s32 t = thickness();
	// The two arrows and the thumb take 3 * t of the length, and the rest is travel. With length
	// 200, t = 20 and Max = 100, step is 1.4, so Pos 50 gives DrawPos 10 + 70 = 80, and draw()
	// puts the thumb from 90 to 110. A Max of 0 would divide by zero, hence the check.
	const f32 step = Max != 0 ? static_cast<f32>(length() - 3 * t) / static_cast<f32>(Max) : 0.0f;
	DrawPos = static_cast<s32>(static_cast<f32>(t) * 0.5f + static_cast<f32>(Pos) * step);
	DrawHeight = t;
}

void CGUIScrollBar::setMax(s32 max)
{
	Max = max > 0 ? max : 0;
	const bool enable = Max != 0;
	if (UpButton)
		UpButton->setEnabled(enable);
	if (DownButton)
		DownButton->setEnabled(enable);
	// Clamps the value again when the range shrinks: 80 becomes 50 under a new Max of 50. The
	// parent is not told.
	setPos(Pos);
}

s32 CGUIScrollBar::getPosFromMousePos(s32 x, s32 y) const
{
	const s32 t = thickness();
	const s32 room = length() - 3 * t;
	if (room <= 0)
		return 0;
	// The inverse of setPos(): 1.5 * t skips the arrow and half the thumb, so the pointer stands
	// for the thumb's centre. With length 200, t = 20 and Max = 100, 100 pixels along gives 70 /
	// 140 * 100 = 50. Callers rely on setPos() to clamp the result.
	const s32 along = Horizontal ? x - AbsoluteRect.UpperLeftCorner.X : y - AbsoluteRect.UpperLeftCorner.Y;
	return static_cast<s32>((static_cast<f32>(along) - 1.5f * static_cast<f32>(t)) / static_cast<f32>(room) *
							static_cast<f32>(Max));
}

void CGUIScrollBar::refreshControls()
{
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	IGUISpriteBank* sprites = skin ? skin->getSpriteBank() : nullptr;
	const video::SColor color = skin ? skin->getColor(EGDC_WINDOW_SYMBOL) : video::SColor(255, 255, 255, 255);
	const s32 t = thickness();
	const s32 l = length();
	const core::rect<s32> upRect(0, 0, t, t);
	const core::rect<s32> downRect = Horizontal ? core::rect<s32>(l - t, 0, l, t) : core::rect<s32>(0, l - t, t, l);
	struct
	{
		// A reference to the member pointer, so creating a button in the loop below stores it in
		// UpButton or DownButton.
		IGUIButton*& Button;
		core::rect<s32> Rect;
		EGUI_DEFAULT_ICON Icon;
	} parts[] = {{UpButton, upRect, Horizontal ? EGDI_CURSOR_LEFT : EGDI_CURSOR_UP},
				 {DownButton, downRect, Horizontal ? EGDI_CURSOR_RIGHT : EGDI_CURSOR_DOWN}};
	for (auto& part : parts)
	{
		// Buttons are made once and only restyled and moved on later calls. The reference from new
		// belongs to the bar and is dropped in the destructor.
		if (!part.Button)
		{
			part.Button = new CGUIButton(Environment, this, -1, part.Rect, NoClip);
			part.Button->setSubElement(true);
			part.Button->setTabStop(false);
		}
		if (sprites)
		{
			part.Button->setSpriteBank(sprites);
			part.Button->setSprite(EGBS_BUTTON_UP, static_cast<s32>(skin->getIcon(part.Icon)), color);
			part.Button->setSprite(EGBS_BUTTON_DOWN, static_cast<s32>(skin->getIcon(part.Icon)), color);
		}
		part.Button->setRelativePosition(part.Rect);
	}
	// The up button stays at the near end and the down button at the far end, and both stretch
	// with the bar's thickness.
	if (Horizontal)
	{
		UpButton->setEdgeAlignment(EGA_UPPER_LEFT, EGA_UPPER_LEFT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
		DownButton->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
	}
	else
	{
		UpButton->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
		DownButton->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT);
	}
}

void CGUIScrollBar::updateAbsolutePosition()
{
	IGUIElement::updateAbsolutePosition();
	// A new size changes thickness and length, so the arrows and DrawPos are derived again once
	// the base class has settled the rectangle.
	refreshControls();
	setPos(Pos);
}

void CGUIScrollBar::reportChange() { reportToParent(this, EGEK_SCROLL_BAR_CHANGED); }

bool CGUIScrollBar::onEvent(const SEvent& event)
{
	if (!isEnabled())
		return passToParent(this, event);
	switch (event.EventType)
	{
	case EET_MOUSE_INPUT_EVENT:
		return onMouse(event);
	case EET_KEY_INPUT_EVENT:
		return onKey(event);
	case EET_GUI_EVENT:
		if (event.GUIEvent.EventType == EGEK_BUTTON_CLICKED &&
			(event.GUIEvent.Caller == UpButton || event.GUIEvent.Caller == DownButton))
		{
			// Clamped at the ends, yet reported even if the value did not move, unlike keys and
			// dragging.
			setPos(Pos + (event.GUIEvent.Caller == UpButton ? -SmallStep : SmallStep));
			reportChange();
			return true;
		}
		// Ends the drag, so later mouse moves are not taken for it.
		if (event.GUIEvent.EventType == EGEK_FOCUS_LOST && event.GUIEvent.Caller == this)
			Dragging = false;
		return passToParent(this, event);
	default:
		return passToParent(this, event);
	}
}

bool CGUIScrollBar::onMouse(const SEvent& event)
{
	const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
	const bool inside = isPointInside(p);
	switch (event.MouseInput.Event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		if (!inside)
			return passToParent(this, event);
		Dragging = true;
		DraggedBySlider = containsInclusive(SliderRect, p);
		TrayClick = !DraggedBySlider;
		// A press moves nothing by itself: a thumb drag waits for the next mouse event and a track
		// press for the next draw.
		DesiredPos = getPosFromMousePos(p.X, p.Y);
		return true;
	case EMIE_LMOUSE_LEFT_UP:
	case EMIE_MOUSE_MOVED:
	{
		if (!Dragging)
			return passToParent(this, event);
		// The release still runs through the code below as the last move of the drag.
		if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
			Dragging = false;
		const s32 old = Pos;
		const s32 newPos = getPosFromMousePos(p.X, p.Y);
		if (!DraggedBySlider)
		{
			if (!inside)
			{
				// Leaving the bar pauses the repeated steps, and coming back inside resumes them.
				TrayClick = false;
				if (event.MouseInput.Event == EMIE_MOUSE_MOVED)
					return true;
			}
			else
			{
				// Once the thumb lies under the pointer, the held press turns into a drag of the
				// thumb.
				DraggedBySlider = containsInclusive(SliderRect, p);
				TrayClick = !DraggedBySlider;
			}
		}
		if (DraggedBySlider)
			setPos(newPos);
		else
			DesiredPos = newPos;
		if (Pos != old)
			reportChange();
		return true;
	}
	case EMIE_MOUSE_WHEEL:
		if (!Environment->hasFocus(this))
			return passToParent(this, event);
		// A positive wheel turn goes toward the start: Wheel 1 with SmallStep 10 lowers the value
		// by 10.
		setPos(Pos + static_cast<s32>(event.MouseInput.Wheel) * -SmallStep);
		reportChange();
		return true;
	default:
		return passToParent(this, event);
	}
}

bool CGUIScrollBar::onKey(const SEvent& event)
{
	if (!event.KeyInput.PressedDown)
		return passToParent(this, event);
	const s32 old = Pos;
	switch (event.KeyInput.Key)
	{
	case KEY_PRIOR:
		setPos(Pos - LargeStep);
		break;
	case KEY_NEXT:
		setPos(Pos + LargeStep);
		break;
	case KEY_END:
		setPos(Max);
		break;
	case KEY_HOME:
		setPos(0);
		break;
	case KEY_LEFT:
	case KEY_UP:
		setPos(Pos - SmallStep);
		break;
	case KEY_RIGHT:
	case KEY_DOWN:
		setPos(Pos + SmallStep);
		break;
	default:
		return passToParent(this, event);
	}
	// A key that changes nothing, such as Home at 0, is still consumed but not reported.
	if (Pos != old)
		reportChange();
	return true;
}

void CGUIScrollBar::repeatTray()
{
	const u32 now = os::Timer::getRealTime();
	if (!Dragging || DraggedBySlider || !TrayClick || now <= LastChange + 200)
		return;
	LastChange = now;
	const s32 old = Pos;
	// Takes whole large steps and then the remainder: with Max 200, LargeStep 50 and a target of
	// 120, the value goes 0, 50, 100, 120.
	if (DesiredPos >= Pos + LargeStep)
		setPos(Pos + LargeStep);
	else if (DesiredPos <= Pos - LargeStep)
		setPos(Pos - LargeStep);
	else
		setPos(DesiredPos);
	if (Pos != old)
		reportChange();
}

void CGUIScrollBar::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	// Runs before the thumb is placed, so a step shows in the same draw.
	repeatTray();
	// Starts as the whole bar to paint the track. Only the sides along the bar are then narrowed
	// to the thumb, which keeps the full thickness.
	SliderRect = AbsoluteRect;
	skin->draw2DRectangle(this, skin->getColor(EGDC_SCROLLBAR), SliderRect, &AbsoluteClippingRect);
	if (Max != 0)
	{
		const s32 t = thickness();
		if (Horizontal)
		{
			SliderRect.UpperLeftCorner.X = AbsoluteRect.UpperLeftCorner.X + DrawPos + t - DrawHeight / 2;
			SliderRect.LowerRightCorner.X = SliderRect.UpperLeftCorner.X + DrawHeight;
		}
		else
		{
			SliderRect.UpperLeftCorner.Y = AbsoluteRect.UpperLeftCorner.Y + DrawPos + t - DrawHeight / 2;
			SliderRect.LowerRightCorner.Y = SliderRect.UpperLeftCorner.Y + DrawHeight;
		}
		skin->draw3DButtonPaneStandard(this, SliderRect, &AbsoluteClippingRect);
	}
	IGUIElement::draw();
}

void CGUIScrollBar::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIScrollBar::serializeAttributes(out, options);
	out->addBool("Horizontal", Horizontal);
	out->addInt("Value", Pos);
	out->addInt("Max", Max);
	out->addInt("SmallStep", SmallStep);
	out->addInt("LargeStep", LargeStep);
}

void CGUIScrollBar::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIScrollBar::deserializeAttributes(in, options);
	Horizontal = in->getBool("Horizontal");
	// Max has to be read before Value, because setPos() clamps to it: a stored 300 would be cut to
	// 100 under the default range.
	setMax(readGeometry(in, "Max"));
	setPos(readGeometry(in, "Value"));
	setSmallStep(readGeometry(in, "SmallStep"));
	setLargeStep(readGeometry(in, "LargeStep"));
	// The orientation may have changed, so the arrows need new places, icons and alignment.
	refreshControls();
}

} // namespace gui
} // namespace pelune
