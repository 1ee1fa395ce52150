/*
 * Implements a pop-up menu whose items can hold further menus of the same class, forming a tree.
 * recalculateSize gives each item its row and places the submenus; it runs after changes to the
 * items' texts, number or submenus and when the font changes. Mouse moves go through highlight,
 * which opens and closes submenus and sets HighLighted; a release goes through sendClick, which
 * acts on that stored index. Both ask the open submenu first. A menu with AllowFocus removes
 * itself once the focus goes outside its tree.
 */
#include "gui/CGUIContextMenu.h"

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/GUIIndexedName.h"
#include "gui/GUIItemCount.h"
#include "gui/GUIRect.h"
#include "gui/GUIStoredGeometry.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "gui/IGUISpriteBank.h"

namespace pelune
{
namespace gui
{

// Pos keeps the corner passed in and is what gets saved as the position, while recalculateSize
// works on the element's current rectangle.
CGUIContextMenu::CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle,
								 bool getFocus, bool allowFocus)
	: IGUIContextMenu(EGUIET_CONTEXT_MENU, environment, parent, id, rectangle), HighLighted(-1),
	  Pos(rectangle.UpperLeftCorner), ChangeTime(0), EventParent(nullptr), AllowFocus(allowFocus), LastFont(nullptr)
{
	recalculateSize();
	if (getFocus)
		Environment->setFocus(this);
	setNotClipped(true);
}

CGUIContextMenu::~CGUIContextMenu()
{
	// Each item holds one reference to its submenu, either from its creation in addItem or from
	// the grab in setSubMenu; every place that gives up an item or its submenu has to drop it.
	for (SItem& item : Items)
		if (item.SubMenu)
			item.SubMenu->drop();
	if (LastFont)
		LastFont->drop();
}

u32 CGUIContextMenu::addItem(const wchar_t* text, s32 commandId, bool enabled, bool hasSubMenu, bool checked)
{
	SItem item;
	// A null text makes a separator, which is how addSeparator works; an empty string makes a
	// normal item.
	item.IsSeparator = text == nullptr;
	item.Text = text ? text : L"";
	item.Enabled = enabled;
	item.Checked = checked;
	item.CommandId = commandId;
	if (hasSubMenu)
	{
		// The 100 x 100 rectangle is provisional, as the submenu sizes itself and recalculateSize
		// moves it beside its item. It is created without AllowFocus, so it does not remove itself
		// when the focus is lost.
		item.SubMenu = new CGUIContextMenu(Environment, this, commandId, core::rect<s32>(0, 0, 100, 100), false, false);
		item.SubMenu->setVisible(false);
	}
	Items.push_back(item);
	recalculateSize();
	return static_cast<u32>(Items.size() - 1);
}

u32 CGUIContextMenu::addSeparator() { return addItem(nullptr, -1, true, false, false); }

const wchar_t* CGUIContextMenu::getItemText(u32 index) const
{
	return index < Items.size() ? Items[index].Text.c_str() : nullptr;
}

void CGUIContextMenu::setItemText(u32 index, const wchar_t* text)
{
	if (index >= Items.size())
		return;
	Items[index].Text = text ? text : L"";
	recalculateSize();
}

bool CGUIContextMenu::isItemEnabled(u32 index) const { return index < Items.size() && Items[index].Enabled; }

void CGUIContextMenu::setItemEnabled(u32 index, bool enabled)
{
	if (index < Items.size())
		Items[index].Enabled = enabled;
}

bool CGUIContextMenu::isItemChecked(u32 index) const { return index < Items.size() && Items[index].Checked; }

void CGUIContextMenu::setItemChecked(u32 index, bool checked)
{
	if (index < Items.size())
		Items[index].Checked = checked;
}

s32 CGUIContextMenu::getItemCommandId(u32 index) const { return index < Items.size() ? Items[index].CommandId : -1; }

void CGUIContextMenu::setItemCommandId(u32 index, s32 id)
{
	if (index < Items.size())
		Items[index].CommandId = id;
}

IGUIContextMenu* CGUIContextMenu::getSubMenu(u32 index) const
{
	return index < Items.size() ? Items[index].SubMenu : nullptr;
}

core::dimension2d<s32> CGUIContextMenu::getItemSize(u32 index) const
{
	return index < Items.size() ? Items[index].Dim : core::dimension2d<s32>(0, 0);
}

void CGUIContextMenu::removeItem(u32 index)
{
	if (index >= Items.size())
		return;
	if (Items[index].SubMenu)
		Items[index].SubMenu->drop();
	Items.erase(Items.begin() + index);
	recalculateSize();
}

void CGUIContextMenu::removeAllItems()
{
	for (SItem& item : Items)
		if (item.SubMenu)
			item.SubMenu->drop();
	Items.clear();
	recalculateSize();
}

void CGUIContextMenu::setSubMenu(u32 index, CGUIContextMenu* menu)
{
	if (index >= Items.size())
		return;
	if (menu)
	{
		// The new menu is grabbed before the old one is dropped, so setting the same menu again
		// does not destroy it. A null menu just clears the item.
		menu->grab();
		menu->setVisible(false);
		menu->AllowFocus = false;
		// Mouse moves are followed only by the menu that has the focus, so the focus passes from
		// the new submenu to this one.
		if (Environment->getFocus() == menu)
			Environment->setFocus(this);
	}
	if (Items[index].SubMenu)
		Items[index].SubMenu->drop();
	Items[index].SubMenu = menu;
	recalculateSize();
}

// Sets the receiver that sendClick falls back on when a menu has no Parent, for this menu and
// everything below it.
void CGUIContextMenu::setEventParent(IGUIElement* parent)
{
	EventParent = parent;
	for (SItem& item : Items)
		if (item.SubMenu)
			item.SubMenu->setEventParent(parent);
}

bool CGUIContextMenu::hasOpenSubMenu() const
{
	for (const SItem& item : Items)
		if (item.SubMenu && item.SubMenu->isVisible())
			return true;
	return false;
}

void CGUIContextMenu::closeAllSubMenus()
{
	for (SItem& item : Items)
		if (item.SubMenu)
			item.SubMenu->setVisible(false);
}

void CGUIContextMenu::setVisible(bool visible)
{
	// Showing and hiding both start afresh, with nothing highlighted. Each submenu's own
	// setVisible closes the next level, so the whole branch is hidden.
	HighLighted = -1;
	ChangeTime = os::Timer::getTime();
	closeAllSubMenus();
	IGUIElement::setVisible(visible);
}

void CGUIContextMenu::recalculateSize()
{
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont(EGDF_MENU) : nullptr;
	// Without a font the old layout stays; refreshFont repeats the calculation when draw first
	// finds one.
	if (!font)
		return;
	// Rows start 3 pixels down and 5 are added below. Two texts 16 high with a separator between
	// them get PosY 3, 19 and 29 and a height of 50; an empty menu comes to 8 and is raised to 10.
	s32 height = 3;
	s32 width = 100;
	for (SItem& item : Items)
	{
		if (item.IsSeparator)
			item.Dim = core::dimension2d<s32>(100, 10);
		else
		{
			item.Dim = font->getDimension(item.Text.c_str());
			// Leaves 20 pixels on the left for the check mark, as getRect does, and 20 on the
			// right for the submenu arrow. A text 90 wide makes the menu 130 wide.
			item.Dim.Width += 40;
			if (item.Dim.Width > width)
				width = item.Dim.Width;
		}
		item.PosY = height;
		height += item.Dim.Height;
	}
	height += 5;
	if (height < 10)
		height = 10;
	const core::position2d<s32> corner = RelativeRect.UpperLeftCorner;
	setRelativePosition(core::rect<s32>(corner.X, corner.Y, corner.X + width, corner.Y + height));
	for (SItem& item : Items)
		if (item.SubMenu)
		{
			// A submenu keeps its size and is moved level with its item, overlapping this menu by
			// 5 pixels. This has to be redone whenever the width or the rows change.
			const core::rect<s32>& sub = item.SubMenu->getAbsolutePosition();
			item.SubMenu->setRelativePosition(core::rect<s32>(width - 5, item.PosY, width - 5 + sub.getWidth(),
															  item.PosY + sub.getHeight()));
		}
}

core::rect<s32> CGUIContextMenu::getHRect(const SItem& item, const core::rect<s32>& absolute) const
{
	core::rect<s32> r = absolute;
	r.UpperLeftCorner.Y += item.PosY;
	r.LowerRightCorner.Y = r.UpperLeftCorner.Y + item.Dim.Height;
	return r;
}

core::rect<s32> CGUIContextMenu::getRect(const SItem& item, const core::rect<s32>& absolute) const
{
	core::rect<s32> r = getHRect(item, absolute);
	r.UpperLeftCorner.X += 20;
	return r;
}

// Finds the item under p, working from the open submenu outwards, and returns whether any menu in
// the branch was hit. ChangeTime restarts the icon animation.
bool CGUIContextMenu::highlight(const core::position2d<s32>& p, bool canOpenSubMenu)
{
	s32 fallback = -1;
	for (std::size_t i = 0; i < Items.size(); ++i)
		if (Items[i].SubMenu && Items[i].SubMenu->isVisible())
		{
			// While the pointer is in the open submenu, its item here stays lit and the submenu
			// stays open, although p is outside this menu's own row.
			if (Items[i].SubMenu->highlight(p, canOpenSubMenu))
			{
				HighLighted = static_cast<s32>(i);
				ChangeTime = os::Timer::getTime();
				return true;
			}
			fallback = static_cast<s32>(i);
			break;
		}
	for (std::size_t i = 0; i < Items.size(); ++i)
	{
		if (!containsInclusive(getHRect(Items[i], AbsoluteRect), p))
			continue;
		HighLighted = static_cast<s32>(i);
		ChangeTime = os::Timer::getTime();
		for (std::size_t j = 0; j < Items.size(); ++j)
			if (Items[j].SubMenu)
			{
				// Reaching another row closes the other submenus, so only one branch is open at a
				// time. Showing a submenu that is already open resets its highlight and closes its
				// deeper levels.
				if (j != i)
					Items[j].SubMenu->setVisible(false);
				else if (canOpenSubMenu)
					Items[j].SubMenu->setVisible(true);
			}
		return true;
	}
	// Off all rows, the item whose submenu is open stays lit, or none if there is no open submenu.
	HighLighted = fallback;
	return false;
}

// Returns 0 if the click hit nothing, 1 if an item was selected and reported, and 2 if it hit an
// item that cannot be chosen. onEvent closes the menu on 0 and 1 and keeps it open on 2.
u32 CGUIContextMenu::sendClick(const core::position2d<s32>& p)
{
	for (SItem& item : Items)
		if (item.SubMenu && item.SubMenu->isVisible())
		{
			const u32 t = item.SubMenu->sendClick(p);
			if (t != 0)
				return t;
			break;
		}
	// The row comes from the last highlight, not from p. Removing items does not reset
	// HighLighted, so it can lie past the end and needs the upper test.
	if (!isPointInside(p) || HighLighted < 0 || HighLighted >= static_cast<s32>(Items.size()))
		return 0;
	const SItem& item = Items[HighLighted];
	if (!item.Enabled || item.IsSeparator || item.SubMenu)
		return 2;
	IGUIElement* receiver = Parent ? Parent : EventParent;
	if (receiver)
		receiver->onEvent(makeGUIEvent(this, nullptr, EGEK_MENU_ITEM_SELECTED));
	return 1;
}

bool CGUIContextMenu::isDescendant(const IGUIElement* element) const
{
	for (const IGUIElement* e = element ? element->getParent() : nullptr; e; e = e->getParent())
		if (e == this)
			return true;
	return false;
}

bool CGUIContextMenu::onEvent(const SEvent& event)
{
	if (!IsEnabled)
		return passToParent(this, event);
	if (event.EventType == EET_GUI_EVENT && event.GUIEvent.Caller == this)
	{
		// A null Element counts as outside, so simply removing the focus also closes the menu.
		// Moving the focus into a submenu does not.
		if (event.GUIEvent.EventType == EGEK_FOCUS_LOST && !isDescendant(event.GUIEvent.Element) && AllowFocus)
		{
			// Must come before remove, which detaches the menu from its Parent; afterwards
			// sendClick can still reach the receiver through EventParent.
			setEventParent(Parent);
			remove();
			return false;
		}
		if (event.GUIEvent.EventType == EGEK_FOCUSED && !AllowFocus)
			return true;
	}
	if (event.EventType == EET_MOUSE_INPUT_EVENT)
	{
		const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
		switch (event.MouseInput.Event)
		{
		case EMIE_LMOUSE_LEFT_UP:
		{
			// The receiver's handler may remove this menu, and so does the loss of focus below, so
			// an extra reference keeps the object alive until both are done.
			grab();
			const u32 t = sendClick(p);
			if ((t == 0 || t == 1) && Environment->hasFocus(this))
				Environment->removeFocus(this);
			drop();
			return true;
		}
		case EMIE_MOUSE_MOVED:
			// Only the focused menu tracks the pointer; it passes the position down to its
			// submenus through highlight.
			if (Environment->hasFocus(this))
				highlight(p, true);
			return true;
		case EMIE_LMOUSE_PRESSED_DOWN:
			return true;
		default:
			break;
		}
	}
	return passToParent(this, event);
}

bool CGUIContextMenu::refreshFont()
{
	// Needs a skin, which draw has checked before calling. The font is held by a reference so that
	// LastFont stays valid between frames.
	IGUIFont* font = Environment->getSkin()->getFont(EGDF_MENU);
	if (font == LastFont)
		return false;
	if (LastFont)
		LastFont->drop();
	LastFont = font;
	if (LastFont)
		LastFont->grab();
	recalculateSize();
	return true;
}

void CGUIContextMenu::drawItemIcons(const SItem& item, s32 index, const core::rect<s32>& r, video::SColor c)
{
	IGUISkin* skin = Environment->getSkin();
	IGUISpriteBank* sprites = skin->getSpriteBank();
	if (!sprites)
		return;
	const bool animated = index == HighLighted;
	// Icons of other items get time 0 and stand still, while the highlighted item's icons animate
	// from ChangeTime.
	const u32 start = animated ? ChangeTime : 0;
	const u32 now = animated ? os::Timer::getTime() : 0;
	const s32 y = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
	// For a row ending at x = 200 the arrow goes to (400 - 15) / 2 = 192. The check mark uses the
	// left edge, already shifted by 20, so in a menu at x = 0 it lands at 12, in the strip kept
	// free of text.
	if (item.SubMenu)
		sprites->draw2DSprite(skin->getIcon(EGDI_CURSOR_RIGHT),
							  core::position2d<s32>((2 * r.LowerRightCorner.X - 15) / 2, y), nullptr, c, start, now,
							  animated, true);
	if (item.Checked)
		sprites->draw2DSprite(skin->getIcon(EGDI_CHECK_BOX_CHECKED),
							  core::position2d<s32>((2 * r.UpperLeftCorner.X - 15) / 2, y), nullptr, c, start, now,
							  animated, true);
}

void CGUIContextMenu::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	if (!skin)
		return;
	refreshFont();
	skin->draw3DMenuPane(this, AbsoluteRect, nullptr);
	const core::rect<s32>& a = AbsoluteRect;
	for (std::size_t i = 0; i < Items.size(); ++i)
	{
		const SItem& item = Items[i];
		if (item.IsSeparator)
		{
			// Draws two lines of one pixel, dark above light, which look engraved. With the menu
			// at y = 100 and PosY 19 the dark one covers 122 to 123.
			core::rect<s32> line(a.UpperLeftCorner.X + 5, a.UpperLeftCorner.Y + item.PosY + 3,
								 a.LowerRightCorner.X - 5, a.UpperLeftCorner.Y + item.PosY + 4);
			skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), line, nullptr);
			line.UpperLeftCorner.Y += 1;
			line.LowerRightCorner.Y += 1;
			skin->draw2DRectangle(this, skin->getColor(EGDC_3D_HIGH_LIGHT), line, nullptr);
			continue;
		}
		const core::rect<s32> r = getRect(item, a);
		const bool lit = static_cast<s32>(i) == HighLighted;
		// A disabled item gets neither the bar nor the highlighted text colour, even under the
		// pointer.
		if (lit && item.Enabled)
			skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT),
								  core::rect<s32>(a.UpperLeftCorner.X + 5, r.UpperLeftCorner.Y,
												  a.LowerRightCorner.X - 5, r.LowerRightCorner.Y),
								  nullptr);
		const video::SColor c =
			skin->getColor(!item.Enabled ? EGDC_GRAY_TEXT : (lit ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
		if (LastFont)
			LastFont->draw(item.Text.c_str(), r, c, false, true, nullptr);
		drawItemIcons(item, static_cast<s32>(i), r, c);
	}
	// The submenus are children, so the visible one is drawn here, on top of this menu's items.
	IGUIElement::draw();
}

void CGUIContextMenu::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIContextMenu::serializeAttributes(out, options);
	out->addPosition2d("Position", Pos);
	if (Parent && (Parent->getType() == EGUIET_CONTEXT_MENU || Parent->getType() == EGUIET_MENU))
	{
		const CGUIContextMenu* menu = static_cast<const CGUIContextMenu*>(Parent);
		u32 i = 0;
		// If no item holds this menu, the count itself is written: with 4 items that is 4, which
		// setSubMenu ignores on loading because it is out of range.
		while (i < menu->Items.size() && menu->Items[i].SubMenu != this)
			++i;
		out->addInt("ParentItem", static_cast<s32>(i));
	}
	out->addInt("ItemCount", static_cast<s32>(Items.size()));
	for (u32 i = 0; i < Items.size(); ++i)
	{
		const SItem& item = Items[i];
		out->addBool(indexedName("IsSeparator", i).c_str(), item.IsSeparator);
		if (item.IsSeparator)
			continue;
		out->addString(indexedName("Text", i).c_str(), item.Text.c_str());
		out->addInt(indexedName("CommandID", i).c_str(), item.CommandId);
		out->addBool(indexedName("Enabled", i).c_str(), item.Enabled);
		out->addBool(indexedName("Checked", i).c_str(), item.Checked);
	}
}

void CGUIContextMenu::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIContextMenu::deserializeAttributes(in, options);
	Pos = readPosition(in, "Position");
	// A submenu attaches itself to its parent's item, so the parent must have read its own items
	// first.
	if (Parent && (Parent->getType() == EGUIET_CONTEXT_MENU || Parent->getType() == EGUIET_MENU))
		static_cast<CGUIContextMenu*>(Parent)->setSubMenu(static_cast<u32>(in->getInt("ParentItem")), this);
	// Drops the submenus as well; they return when they are read themselves and call setSubMenu.
	removeAllItems();
	// An item without its attributes reads as a lookup by name answers for missing names.
	SItem stored;
	stored.Enabled = false;
	stored.CommandId = 0;
	Items.assign(static_cast<std::size_t>(readItemCount(in, "ItemCount")), stored);
	// One pass over the list: the item attributes carry their indices in their names.
	for (s32 i = 0; i < in->getAttributeCount(); ++i)
		readItemAttribute(in, i);
	// A separator keeps none of the other item attributes, as addSeparator makes it.
	SItem separator;
	separator.IsSeparator = true;
	// Done after the pass because a separator flag may come later in the list than the item's
	// other attributes. No item has a submenu yet, so overwriting loses no reference.
	for (SItem& item : Items)
		if (item.IsSeparator)
			item = separator;
	recalculateSize();
}

void CGUIContextMenu::readItemAttribute(io::IAttributes* in, s32 index)
{
	const char* name = in->getAttributeName(index);
	u32 i = 0;
	// An index beyond the stored count fails its branch, and since the name does not fit the later
	// ones either, the attribute is ignored.
	if (isIndexedName(name, "IsSeparator", i) && i < Items.size())
		Items[i].IsSeparator = in->getBool(index);
	else if (isIndexedName(name, "Text", i) && i < Items.size())
		Items[i].Text = in->getStringW(index);
	else if (isIndexedName(name, "CommandID", i) && i < Items.size())
		Items[i].CommandId = in->getInt(index);
	else if (isIndexedName(name, "Enabled", i) && i < Items.size())
		Items[i].Enabled = in->getBool(index);
	else if (isIndexedName(name, "Checked", i) && i < Items.size())
		Items[i].Checked = in->getBool(index);
}

} // namespace gui
} // namespace pelune
