/*
 * Lays out the items of a context menu side by side as a bar across the top of its parent. The
 * layout gives each item an offset and a size, and drawing as well as the placing of sub-menus
 * rely on those, so recalculateSize has to run before either. Mouse releases take focus and open
 * or close sub-menus; moves only shift the highlight while the bar has focus.
 */
#include "gui/CGUIMenu.h"

#include "gui/GUIEvent.h"
#include "gui/GUIRect.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUIMenu::CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: CGUIContextMenu(environment, parent, id, rectangle, false, true)
{
	Type = EGUIET_MENU;
	setNotClipped(false);
	// The bar works out its own rectangle, so the one passed in does not last once a font is
	// available.
	recalculateSize();
}

void CGUIMenu::recalculateSize()
{
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont(EGDF_MENU) : nullptr;
	if (!font)
	{
		// Without a font the items cannot be measured; only the bar's own rectangle is set, with
		// the height the skin gives.
		if (Parent && skin)
			RelativeRect = core::rect<s32>(0, 0, Parent->getAbsolutePosition().LowerRightCorner.X,
										   skin->getSize(EGDS_MENU_HEIGHT));
		return;
	}
	const s32 height = font->getDimension(L"A").Height + 5;
	s32 x = 0;
	for (SItem& item : Items)
	{
		// A separator takes no width in a bar, so its neighbours touch.
		if (item.IsSeparator)
			item.Dim = core::dimension2d<s32>(0, height);
		else
		{
			item.Dim = font->getDimension(item.Text.c_str());
			item.Dim.Width += 20;
		}
		// PosY holds the horizontal offset in this class. Texts 30 and 50 wide become 50 and 70
		// with the padding of 20, so the items start at 0 and 50 and end at 120.
		item.PosY = x;
		x += item.Dim.Width;
	}
	setRelativePosition(core::rect<s32>(0, 0, Parent ? Parent->getAbsolutePosition().getWidth() : x, height));
	// A sub-menu keeps the width it laid itself out with.
	for (SItem& item : Items)
		if (item.SubMenu)
		{
			const core::rect<s32>& sub = item.SubMenu->getRelativePosition();
			// Hangs the sub-menu directly below its item.
			item.SubMenu->setRelativePosition(
				core::rect<s32>(item.PosY, height, item.PosY + sub.getWidth(), height + sub.getHeight()));
		}
}

core::rect<s32> CGUIMenu::getHRect(const SItem& item, const core::rect<s32>& absolute) const
{
	core::rect<s32> r = absolute;
	// With the bar at x = 10, an item at offset 50 and 70 wide covers 60 to 130, over the bar's
	// full height.
	r.UpperLeftCorner.X += item.PosY;
	r.LowerRightCorner.X = r.UpperLeftCorner.X + item.Dim.Width;
	return r;
}

core::rect<s32> CGUIMenu::getRect(const SItem& item, const core::rect<s32>& absolute) const
{
	return getHRect(item, absolute);
}

void CGUIMenu::updateAbsolutePosition()
{
	if (Parent)
		DesiredRect.LowerRightCorner.X = Parent->getAbsolutePosition().getWidth();
	IGUIElement::updateAbsolutePosition();
}

bool CGUIMenu::onRelease(const core::position2d<s32>& p)
{
	if (!Environment->hasFocus(this))
		Environment->setFocus(this);
	if (Parent)
		Parent->bringToFront(this);
	// Asked before highlight, which may open a sub-menu itself. Only one that was open before this
	// release makes the click close the menus.
	bool close = hasOpenSubMenu();
	if (!containsInclusive(AbsoluteClippingRect, p))
	{
		const u32 t = sendClick(p);
		if ((t == 0 || t == 1) && Environment->hasFocus(this))
			Environment->removeFocus(this);
		close = false;
	}
	highlight(p, true);
	if (close)
		closeAllSubMenus();
	return true;
}

bool CGUIMenu::onEvent(const SEvent& event)
{
	if (!IsEnabled)
		return passToParent(this, event);
	if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
	{
		// Focus moving to one of the menu's own descendants keeps the menus open.
		if (event.GUIEvent.EventType == EGEK_FOCUS_LOST && !isDescendant(event.GUIEvent.Element))
		{
			closeAllSubMenus();
			HighLighted = -1;
		}
		else if (event.GUIEvent.EventType == EGEK_FOCUSED)
		{
			if (!Parent)
				return false;
			Parent->bringToFront(this);
		}
	}
	else if (event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
		if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
		{
			// Handling the click may lead to the menu's removal; the extra reference keeps the
			// object alive until onRelease has returned.
			grab();
			onRelease(p);
			drop();
			return true;
		}
		if (event.MouseInput.Event == EMIE_MOUSE_MOVED)
		{
			if (Environment->hasFocus(this))
				highlight(p, hasOpenSubMenu());
			return true;
		}
	}
	return passToParent(this, event);
}

void CGUIMenu::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	refreshFont();
	skin->draw3DToolBar(this, AbsoluteRect, &AbsoluteClippingRect);
	for (std::size_t i = 0; i < Items.size(); ++i)
	{
		const SItem& item = Items[i];
		if (item.IsSeparator)
			continue;
		const core::rect<s32> r = getRect(item, AbsoluteRect);
		const bool lit = static_cast<s32>(i) == HighLighted;
		// A disabled item gets no sunken pane under the pointer and keeps its grey text.
		if (lit && item.Enabled)
			skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_DARK_SHADOW), true, true, r, &AbsoluteClippingRect);
		const video::SColor c =
			skin->getColor(!item.Enabled ? EGDC_GRAY_TEXT : (lit ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
		if (LastFont)
			LastFont->draw(item.Text.c_str(), r, c, true, true, &AbsoluteClippingRect);
	}
	IGUIElement::draw();
}

} // namespace gui
} // namespace pelune
