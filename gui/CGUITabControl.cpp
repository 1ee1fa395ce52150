/*
 * Draws a strip of tab buttons along the top or bottom edge of a set of pages and shows the page
 * of the active one. Tabs holds one counted reference per page. A click runs through onEvent to
 * selectTab and setActiveTab, which switches page visibility and tells the parent. Changes to the
 * tabs, the sizes or the scroll index end in recalculateScrollBar, which decides whether the two
 * arrows show. Measuring, hit testing and drawing start 2 pixels from the left edge and use
 * tabWidth, so they must change together.
 */
#include "gui/CGUITabControl.h"

#include "core/attributes/IAttributes.h"
#include "gui/CGUITab.h"
#include "gui/GUIEvent.h"
#include "gui/GUIRect.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "video/material/C2DDriver.h"

namespace pelune
{
namespace gui
{

// TabHeight must be set and both arrows must exist before setTabVerticalAlignment runs, because it
// places the arrows from that height and calls methods on them. Without a skin the height stays
// 32.
CGUITabControl::CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<s32>& rectangle,
							   bool fillbackground, bool border, s32 id)
	: IGUITabControl(environment, parent, id, rectangle), ActiveTab(-1), Border(border),
	  FillBackground(fillbackground), ScrollControl(false), TabHeight(32), VerticalAlignment(EGA_UPPER_LEFT),
	  UpButton(nullptr), DownButton(nullptr), TabMaxWidth(0), CurrentScrollTabIndex(0), TabExtraWidth(20)
{
	IGUISkin* skin = Environment->getSkin();
	video::SColor color(255, 255, 255, 255);
	if (skin)
	{
		TabHeight = skin->getSize(EGDS_BUTTON_HEIGHT) + 2;
		color = skin->getColor(EGDC_WINDOW_SYMBOL);
	}
	UpButton = makeArrow(EGDI_CURSOR_LEFT, color);
	DownButton = makeArrow(EGDI_CURSOR_RIGHT, color);
	setTabVerticalAlignment(EGA_UPPER_LEFT);
}

// The 10 by 10 rectangle is a placeholder that setTabVerticalAlignment replaces. The arrow stays
// hidden until recalculateScrollBar finds that the tabs do not fit.
IGUIButton* CGUITabControl::makeArrow(EGUI_DEFAULT_ICON icon, video::SColor color)
{
	IGUISkin* skin = Environment->getSkin();
	IGUIButton* button = Environment->addButton(core::rect<s32>(0, 0, 10, 10), this, -1, L"");
	if (skin)
	{
		button->setSpriteBank(skin->getSpriteBank());
		button->setSprite(EGBS_BUTTON_UP, static_cast<s32>(skin->getIcon(icon)), color);
		button->setSprite(EGBS_BUTTON_DOWN, static_cast<s32>(skin->getIcon(icon)), color);
	}
	button->setVisible(false);
	button->setSubElement(true);
	button->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
	button->setOverrideFont(Environment->getBuiltInFont());
	// This reference belongs to UpButton or DownButton and is given back in the destructor.
	button->grab();
	return button;
}

CGUITabControl::~CGUITabControl()
{
	for (CGUITab* tab : Tabs)
		tab->drop();
	UpButton->drop();
	DownButton->drop();
}

// The reference from new is the one Tabs keeps, so there is no grab here, unlike in the overload
// for loaded tabs. Returns nullptr without a skin.
IGUITab* CGUITabControl::addTab(const wchar_t* caption, s32 id)
{
	if (!Environment->getSkin())
		return nullptr;
	const s32 w = AbsoluteRect.getWidth();
	const s32 h = AbsoluteRect.getHeight();
	// With a 200 by 100 control and a TabHeight of 32 the page is (1, 32, 199, 99) under a top
	// strip and (1, 1, 199, 68) over a bottom one.
	const core::rect<s32> r = VerticalAlignment == EGA_UPPER_LEFT ? core::rect<s32>(1, TabHeight, w - 1, h - 1)
																  : core::rect<s32>(1, 1, w - 1, h - TabHeight);
	CGUITab* tab = new CGUITab(static_cast<s32>(Tabs.size()), Environment, this, r, id);
	tab->setText(caption);
	tab->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
	tab->setVisible(false);
	Tabs.push_back(tab);
	// The first tab becomes active without an EGEK_TAB_CHANGED report, since setActiveTab is
	// bypassed.
	if (ActiveTab == -1)
	{
		ActiveTab = 0;
		tab->setVisible(true);
	}
	recalculateScrollBar();
	return tab;
}

void CGUITabControl::addTab(CGUITab* tab)
{
	if (!tab)
		return;
	for (const CGUITab* t : Tabs)
		if (t == tab)
			return;
	tab->grab();
	// A number from a file is capped at the end of the list, so no slot is ever empty.
	const s32 count = static_cast<s32>(Tabs.size());
	if (tab->getNumber() < 0 || tab->getNumber() >= count)
	{
		tab->setNumber(count);
		Tabs.push_back(tab);
	}
	else
	{
		// With A and B in the list, a loaded tab numbered 0 gives tab, B, A, and A is renumbered
		// from 0 to 2. A number of 7 would have become 2 above.
		CGUITab* moved = Tabs[tab->getNumber()];
		moved->setNumber(count);
		Tabs[tab->getNumber()] = tab;
		Tabs.push_back(moved);
	}
	// ActiveTab is set before setActiveTab is called, so that call sees no change and updates page
	// visibility without a report. It also runs when the new tab took over the active slot, which
	// hides the page that moved away.
	if (ActiveTab == -1)
		ActiveTab = tab->getNumber();
	if (tab->getNumber() == ActiveTab)
		setActiveTab(ActiveTab);
	recalculateScrollBar();
}

IGUITab* CGUITabControl::getTab(s32 idx) const
{
	// The cast turns a negative index into a large one, so one comparison covers both ends; -1
	// becomes 4294967295.
	return static_cast<u32>(idx) < Tabs.size() ? Tabs[idx] : nullptr;
}

// An index out of range leaves the current tab alone. Visibility is written even when the index is
// unchanged, which addTab relies on.
bool CGUITabControl::setActiveTab(s32 idx)
{
	if (static_cast<u32>(idx) >= Tabs.size())
		return false;
	const bool changed = idx != ActiveTab;
	ActiveTab = idx;
	for (std::size_t i = 0; i < Tabs.size(); ++i)
		Tabs[i]->setVisible(static_cast<s32>(i) == idx);
	// Sent after the switch, so a handler that asks for the active tab gets the new one.
	if (changed)
		reportToParent(this, EGEK_TAB_CHANGED);
	return true;
}

bool CGUITabControl::setActiveTab(IGUIElement* tab)
{
	for (std::size_t i = 0; i < Tabs.size(); ++i)
		if (Tabs[i] == tab)
			return setActiveTab(static_cast<s32>(i));
	return false;
}

void CGUITabControl::setTabHeight(s32 height)
{
	TabHeight = height < 0 ? 0 : height;
	// TabMaxWidth is the room kept free for the two arrows, not a limit on a tab's width.
	TabMaxWidth = 2 * TabHeight;
	recalculateScrollBar();
}

void CGUITabControl::setTabExtraWidth(s32 extraWidth)
{
	TabExtraWidth = extraWidth < 0 ? 0 : extraWidth;
	recalculateScrollBar();
}

void CGUITabControl::setTabVerticalAlignment(EGUI_ALIGNMENT alignment)
{
	VerticalAlignment = alignment;
	IGUISkin* skin = Environment->getSkin();
	s32 s = 16;
	if (skin)
	{
		s = skin->getSize(EGDS_WINDOW_BUTTON_WIDTH);
		s = s < TabHeight ? s : TabHeight;
	}
	// With s at 16 the arrows get 40 pixels. In a control 200 wide, x is 159, so the left arrow
	// covers 159 to 175 and the right one 176 to 192. With a TabHeight of 32 they start at y 8 in
	// a top strip.
	TabMaxWidth = static_cast<s32>(2.5f * static_cast<f32>(s));
	const s32 x = RelativeRect.getWidth() - 1 - TabMaxWidth;
	s32 y;
	if (alignment == EGA_UPPER_LEFT)
	{
		y = TabHeight / 2 - s / 2;
		UpButton->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
		DownButton->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_UPPER_LEFT);
	}
	else
	{
		y = RelativeRect.getHeight() - TabHeight / 2 - s / 2;
		UpButton->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT);
		DownButton->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_LOWER_RIGHT);
	}
	UpButton->setRelativePosition(core::rect<s32>(x, y, x + s, y + s));
	DownButton->setRelativePosition(core::rect<s32>(x + s + 1, y, x + 2 * s + 1, y + s));
	recalculateScrollBar();
}

s32 CGUITabControl::tabWidth(IGUIFont* font, const CGUITab* tab) const
{
	return font->getDimension(tab->getText()).Width + TabExtraWidth;
}

// Adds up tab widths from startIndex until they pass the right edge. In a control 200 wide at X 0,
// three tabs of 70 end at 72, 142 and 212, so they do not fit. withScrollControl moves the limit
// left by TabMaxWidth.
bool CGUITabControl::needScrollControl(s32 startIndex, bool withScrollControl) const
{
	const s32 count = static_cast<s32>(Tabs.size());
	if (startIndex >= count)
		--startIndex;
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	if (!font || Tabs.empty())
		return false;
	s32 x = AbsoluteRect.UpperLeftCorner.X + 2;
	const s32 right = AbsoluteRect.LowerRightCorner.X - (withScrollControl ? TabMaxWidth : 0);
	for (s32 i = startIndex < 0 ? 0 : startIndex; i < count; ++i)
	{
		x += tabWidth(font, Tabs[i]);
		if (x > right)
			return true;
	}
	return false;
}

void CGUITabControl::recalculateScrollBar()
{
	// Either arrow can still be null while the constructor is creating them.
	if (!UpButton || !DownButton)
		return;
	// Once scrolled, the arrows stay even if the tabs would now fit, or there would be no way back
	// to the first tab.
	ScrollControl = needScrollControl(0, false) || CurrentScrollTabIndex > 0;
	UpButton->setVisible(ScrollControl);
	DownButton->setVisible(ScrollControl);
	bringToFront(UpButton);
	bringToFront(DownButton);
}

void CGUITabControl::scrollLeft()
{
	if (CurrentScrollTabIndex > 0)
		--CurrentScrollTabIndex;
	recalculateScrollBar();
}

void CGUITabControl::scrollRight()
{
	// Stops as soon as the remaining tabs fit beside the arrows. With three tabs of 70, a width of
	// 200 and 40 pixels for the arrows, index 0 needs 212 of 160 and scrolls; index 1 needs 142
	// and stays.
	if (CurrentScrollTabIndex < static_cast<s32>(Tabs.size()) - 1 && needScrollControl(CurrentScrollTabIndex, true))
		++CurrentScrollTabIndex;
	recalculateScrollBar();
}

void CGUITabControl::removeChild(IGUIElement* child)
{
	bool removed = false;
	// After an erase the next tab slides into slot i, so i advances only when nothing was removed.
	for (std::size_t i = 0; i < Tabs.size();)
		if (Tabs[i] == child)
		{
			Tabs[i]->drop();
			Tabs.erase(Tabs.begin() + i);
			removed = true;
		}
		else
			++i;
	// Closes the gap in the numbers, so that a tab's number is its index again.
	if (removed)
		for (std::size_t i = 0; i < Tabs.size(); ++i)
			Tabs[i]->setNumber(static_cast<s32>(i));
	IGUIElement::removeChild(child);
	recalculateScrollBar();
}

void CGUITabControl::updateAbsolutePosition()
{
	// The base class goes first because needScrollControl measures against the new AbsoluteRect.
	IGUIElement::updateAbsolutePosition();
	recalculateScrollBar();
}

bool CGUITabControl::selectTab(core::position2d<s32> p)
{
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	if (!font)
		return false;
	core::rect<s32> strip = AbsoluteRect;
	if (VerticalAlignment == EGA_UPPER_LEFT)
	{
		strip.UpperLeftCorner.Y += 2;
		strip.LowerRightCorner.Y = strip.UpperLeftCorner.Y + TabHeight;
	}
	else
		strip.UpperLeftCorner.Y = strip.LowerRightCorner.Y - TabHeight;
	if (!containsInclusive(strip, p))
		return false;
	s32 x = AbsoluteRect.UpperLeftCorner.X + 2;
	for (s32 i = CurrentScrollTabIndex; i < static_cast<s32>(Tabs.size()); ++i)
	{
		if (ScrollControl && x > AbsoluteRect.LowerRightCorner.X)
			return false;
		const s32 w = tabWidth(font, Tabs[i]);
		// Both ends count as a hit, so the pixel shared by two tabs goes to the left one, which is
		// tested first.
		if (p.X >= x && p.X <= x + w)
		{
			setActiveTab(i);
			return true;
		}
		x += w;
	}
	return false;
}

bool CGUITabControl::onEvent(const SEvent& event)
{
	if (IsEnabled)
	{
		if (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == EGEK_BUTTON_CLICKED)
		{
			if (event.GUIEvent.Caller == UpButton)
			{
				scrollLeft();
				return true;
			}
			if (event.GUIEvent.Caller == DownButton)
			{
				scrollRight();
				return true;
			}
		}
		if (event.EventType == EET_MOUSE_INPUT_EVENT)
		{
			// The press is consumed here and the tab switches on release. A release that hits no
			// tab goes on to the parent.
			if (event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
				return true;
			if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP &&
				selectTab(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y)))
				return true;
		}
	}
	return passToParent(this, event);
}

void CGUITabControl::drawTab(IGUIFont* font, const CGUITab* tab, bool active, const core::rect<s32>& r)
{
	IGUISkin* skin = Environment->getSkin();
	skin->draw3DTabButton(this, active, r, &AbsoluteClippingRect, VerticalAlignment);
	font->draw(tab->getText(), r, tab->getTextColor(), true, true, &AbsoluteClippingRect);
}

// Draws the 1 pixel line between strip and pages, leaving a gap at the active tab so that it looks
// joined to its page. An active tab from 40 to 110 gives one line ending at 39 and one starting at
// 110. A null activeRect gives an unbroken line.
void CGUITabControl::drawEdge(const core::rect<s32>* activeRect, s32 stripTop, s32 stripBottom)
{
	IGUISkin* skin = Environment->getSkin();
	const bool top = VerticalAlignment == EGA_UPPER_LEFT;
	const video::SColor c = skin->getColor(top ? EGDC_3D_HIGH_LIGHT : EGDC_3D_DARK_SHADOW);
	const s32 y = top ? stripBottom - 1 : stripTop - 1;
	video::IVideoDriver* driver = Environment->getVideoDriver();
	const s32 left = AbsoluteRect.UpperLeftCorner.X;
	const s32 right = AbsoluteRect.LowerRightCorner.X;
	if (!activeRect)
	{
		video::C2DDriver::draw2DRectangle(driver, c, core::rect<s32>(left, y, right, y + 1), &AbsoluteClippingRect);
		return;
	}
	video::C2DDriver::draw2DRectangle(driver, c, core::rect<s32>(left, y, activeRect->UpperLeftCorner.X - 1, y + 1),
									  &AbsoluteClippingRect);
	video::C2DDriver::draw2DRectangle(driver, c, core::rect<s32>(activeRect->LowerRightCorner.X, y, right, y + 1),
									  &AbsoluteClippingRect);
}

void CGUITabControl::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	if (Tabs.empty())
		video::C2DDriver::draw2DRectangle(Environment->getVideoDriver(), skin->getColor(EGDC_3D_HIGH_LIGHT),
										  AbsoluteRect, &AbsoluteClippingRect);
	IGUIFont* font = skin->getFont();
	if (!font)
		return;
	const bool top = VerticalAlignment == EGA_UPPER_LEFT;
	const s32 stripTop = top ? AbsoluteRect.UpperLeftCorner.Y + 2 : AbsoluteRect.LowerRightCorner.Y - 1 - TabHeight;
	const s32 stripBottom = top ? stripTop + TabHeight : AbsoluteRect.LowerRightCorner.Y - 2;
	core::rect<s32> activeRect;
	const CGUITab* active = nullptr;
	s32 x = AbsoluteRect.UpperLeftCorner.X + 2;
	for (s32 i = CurrentScrollTabIndex; i < static_cast<s32>(Tabs.size()); ++i)
	{
		const core::rect<s32> r(x, stripTop, x + tabWidth(font, Tabs[i]), stripBottom);
		x = r.LowerRightCorner.X;
		if (i == ActiveTab)
		{
			active = Tabs[i];
			activeRect = r;
		}
		else
			drawTab(font, Tabs[i], false, r);
	}
	// The active tab is drawn after the others because it is widened over its neighbours: 72 to
	// 142 becomes 70 to 144. It stays null when that tab is scrolled out to the left.
	if (active)
	{
		activeRect.UpperLeftCorner.X -= 2;
		activeRect.LowerRightCorner.X += 2;
		if (top)
			activeRect.UpperLeftCorner.Y -= 2;
		else
			activeRect.LowerRightCorner.Y += 2;
		drawTab(font, active, true, activeRect);
	}
	drawEdge(active ? &activeRect : nullptr, stripTop, stripBottom);
	skin->draw3DTabBody(this, Border, FillBackground, AbsoluteRect, &AbsoluteClippingRect, TabHeight,
						VerticalAlignment);
	IGUIElement::draw();
}

void CGUITabControl::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUITabControl::serializeAttributes(out, options);
	out->addInt("ActiveTab", ActiveTab);
	out->addBool("Border", Border);
	out->addBool("FillBackground", FillBackground);
	out->addInt("TabHeight", TabHeight);
	out->addEnum("TabVerticalAlignment", VerticalAlignment, GUIAlignmentNames);
}

void CGUITabControl::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// TabHeight is read before the alignment is applied, since the arrows' size and position come
	// from it. ActiveTab is cleared first, so a stored index out of range leaves -1.
	Border = in->getBool("Border");
	FillBackground = in->getBool("FillBackground");
	ActiveTab = -1;
	setTabHeight(readGeometry(in, "TabHeight"));
	IGUITabControl::deserializeAttributes(in, options);
	setActiveTab(in->getInt("ActiveTab"));
	setTabVerticalAlignment(readAlignmentAttribute(in, "TabVerticalAlignment"));
}

} // namespace gui
} // namespace pelune
