/*
 * Keeps a list of text rows with optional icons and colours, and turns taps, keys and typed
 * letters into a selected index. The input paths change Selected, bring its row into view and
 * report to the parent; the draw then paints the rows shifted by the scroll bar's position. Row
 * height comes from the skin's font, and the sizes derived from it must be refreshed whenever the
 * items, the font or the element's rectangle change. Programmatic calls such as setSelected change
 * the same state without reporting.
 */
#include "gui/CGUIListBox.h"

#include <utility>

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "core/wcsicmp.h"
#include "gui/CGUIScrollBar.h"
#include "gui/GUIEvent.h"
#include "gui/GUIIndexedName.h"
#include "gui/GUIItemCount.h"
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

// The three tables are indexed by EGUI_LISTBOX_COLOR, so their order must follow that enum. The
// labels are also the attribute names of stored lists; renaming one makes older stored lists lose
// that colour.
const char* const ListBoxUseColorLabels[EGUI_LBC_COUNT] = {"UseColText", "UseColTextHl", "UseColIcon",
															"UseColIconHl"};
const char* const ListBoxColorLabels[EGUI_LBC_COUNT] = {"ColText", "ColTextHl", "ColIcon", "ColIconHl"};
const EGUI_DEFAULT_COLOR ListBoxSkinColors[EGUI_LBC_COUNT] = {EGDC_BUTTON_TEXT, EGDC_HIGH_LIGHT_TEXT, EGDC_ICON,
															   EGDC_ICON_HIGH_LIGHT};
// Serves two purposes: the window for a repeated tap and the pause after which typed letters start
// a new search.
const u32 ListBoxAgainMs = 500;

// The cast turns a negative value into a huge one, so one comparison rejects both ends.
bool listBoxKindValid(EGUI_LISTBOX_COLOR kind) { return static_cast<u32>(kind) < EGUI_LBC_COUNT; }

// With 5 items, -1 becomes 0 and 7 becomes 4; an empty list gives -1, the mark for no selection.
s32 listBoxClamp(s32 index, s32 count) { return count == 0 ? -1 : (index < 0 ? 0 : (index >= count ? count - 1 : index)); }

} // namespace

CGUIListBox::CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle,
						 bool clip, bool drawBack, bool moveOverSelect)
	: IGUIListBox(environment, parent, id, rectangle), Selected(-1), ItemHeight(0), TotalItemHeight(0),
	  ItemsIconWidth(0), Font(nullptr), IconBank(nullptr), ScrollBar(nullptr), Selecting(false), DrawBack(drawBack),
	  MoveOverSelect(moveOverSelect), SelectTime(0), AutoScroll(true), LastKeyTime(0)
{
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	const s32 s = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 16;
	const s32 w = rectangle.getWidth();
	// The bar takes the rightmost strip: in a list 200 wide with a bar size of 16 it spans x from
	// 184 to 200.
	ScrollBar = new CGUIScrollBar(false, Environment, this, 0, core::rect<s32>(w - s, 0, w, rectangle.getHeight()),
								  !clip);
	ScrollBar->setSubElement(true);
	ScrollBar->setTabStop(false);
	ScrollBar->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
	ScrollBar->setVisible(false);
	ScrollBar->setPos(0);
	setNotClipped(!clip);
	setTabStop(true);
	assignTabOrder(-1);
	// Comes last because this class's version goes on to set the range and visibility of the
	// scroll bar, which must exist by then.
	updateAbsolutePosition();
}

// Gives back the three references held here: the bar from its creation, the font taken in
// recalculateItemHeight and the bank taken in setSpriteBank.
CGUIListBox::~CGUIListBox()
{
	if (ScrollBar)
		ScrollBar->drop();
	if (Font)
		Font->drop();
	if (IconBank)
		IconBank->drop();
}

// The pointer leads into the stored item, so adding, removing or changing items can leave it
// dangling. An index past the end gives null.
const wchar_t* CGUIListBox::getListItem(u32 index) const
{
	return index < Items.size() ? Items[index].Text.c_str() : nullptr;
}

s32 CGUIListBox::getIcon(u32 index) const { return index < Items.size() ? Items[index].Icon : -1; }

u32 CGUIListBox::addItem(const wchar_t* text, s32 icon)
{
	ListItem item;
	// A null text is stored as an empty string, so the row still exists and takes its height.
	item.Text = text ? text : L"";
	item.Icon = icon;
	Items.push_back(item);
	recalculateItemHeight();
	recalculateIconWidth(icon);
	return static_cast<u32>(Items.size() - 1);
}

s32 CGUIListBox::insertItem(u32 index, const wchar_t* text, s32 icon)
{
	// An index past the end appends: 10 in a list of 3 becomes 3, and that real position is
	// returned.
	if (index > Items.size())
		index = static_cast<u32>(Items.size());
	ListItem item;
	item.Text = text ? text : L"";
	item.Icon = icon;
	Items.insert(Items.begin() + index, item);
	recalculateItemHeight();
	recalculateIconWidth(icon);
	return static_cast<s32>(index);
}

void CGUIListBox::setItem(u32 index, const wchar_t* text, s32 icon)
{
	if (index >= Items.size())
		return;
	Items[index].Text = text ? text : L"";
	Items[index].Icon = icon;
	recalculateItemHeight();
	recalculateIconWidth(icon);
}

void CGUIListBox::removeItem(u32 index)
{
	if (index >= Items.size())
		return;
	// Keeps the selection on the same item: with row 4 selected, removing row 1 moves Selected to
	// 3. Removing the selected row itself leaves no selection. This has to happen before the
	// erase, while both indices refer to the same list.
	if (static_cast<s32>(index) == Selected)
		Selected = -1;
	else if (static_cast<s32>(index) < Selected)
	{
		--Selected;
		SelectTime = os::Timer::getTime();
	}
	Items.erase(Items.begin() + index);
	recalculateItemHeight();
}

// Only the contents change places. Selected keeps its index, so the highlight stays on the row and
// not on the item.
void CGUIListBox::swapItems(u32 index1, u32 index2)
{
	if (index1 < Items.size() && index2 < Items.size())
		std::swap(Items[index1], Items[index2]);
}

void CGUIListBox::clear()
{
	Items.clear();
	// The one place where the icon column shrinks; elsewhere it only grows.
	ItemsIconWidth = 0;
	Selected = -1;
	if (ScrollBar)
		ScrollBar->setPos(0);
	// With no items the total height is 0, which hides the scroll bar.
	recalculateItemHeight();
}

void CGUIListBox::setSelected(s32 index)
{
	// An index outside the list clears the selection instead of being clamped. The parent gets no
	// event from this call.
	Selected = index >= 0 && index < static_cast<s32>(Items.size()) ? index : -1;
	SelectTime = os::Timer::getTime();
	recalculateScrollPosition();
}

void CGUIListBox::setSpriteBank(IGUISpriteBank* bank)
{
	// Grabbing before dropping matters when the same bank is set again: the drop could otherwise
	// release the last reference to it.
	if (bank)
		bank->grab();
	if (IconBank)
		IconBank->drop();
	IconBank = bank;
}

void CGUIListBox::setItemOverrideColor(u32 index, video::SColor color)
{
	for (u32 k = 0; k < EGUI_LBC_COUNT; ++k)
		setItemOverrideColor(index, static_cast<EGUI_LISTBOX_COLOR>(k), color);
}

void CGUIListBox::setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind, video::SColor color)
{
	if (index >= Items.size() || !listBoxKindValid(kind))
		return;
	Items[index].Colors[kind].Use = true;
	Items[index].Colors[kind].Color = color;
}

void CGUIListBox::clearItemOverrideColor(u32 index)
{
	for (u32 k = 0; k < EGUI_LBC_COUNT; ++k)
		clearItemOverrideColor(index, static_cast<EGUI_LISTBOX_COLOR>(k));
}

void CGUIListBox::clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind)
{
	if (index < Items.size() && listBoxKindValid(kind))
		Items[index].Colors[kind].Use = false;
}

bool CGUIListBox::hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const
{
	return index < Items.size() && listBoxKindValid(kind) && Items[index].Colors[kind].Use;
}

// For a valid index and kind this returns the stored colour even while its Use flag is off;
// hasItemOverrideColor tells whether it is in force.
video::SColor CGUIListBox::getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const
{
	if (index >= Items.size() || !listBoxKindValid(kind))
		return getItemDefaultColor(kind);
	return Items[index].Colors[kind].Color;
}

video::SColor CGUIListBox::getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const
{
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	if (!skin || !listBoxKindValid(kind))
		return video::SColor(255, 0, 0, 0);
	return skin->getColor(ListBoxSkinColors[kind]);
}

video::SColor CGUIListBox::itemColor(const ListItem& item, EGUI_LISTBOX_COLOR kind) const
{
	return item.Colors[kind].Use ? item.Colors[kind].Color : getItemDefaultColor(kind);
}

// Brings the font, the row height and the scroll bar in line with the skin and the item count. The
// text is measured only when the font pointer changes, which keeps the call cheap enough for every
// draw. Without a font ItemHeight is 0, and the code that divides by it has to test for that.
void CGUIListBox::recalculateItemHeight()
{
	IGUISkin* skin = Environment ? Environment->getSkin() : nullptr;
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	if (font != Font)
	{
		if (Font)
			Font->drop();
		Font = font;
		ItemHeight = 0;
		if (Font)
		{
			Font->grab();
			ItemHeight = Font->getDimension(L"A").Height + 4;
		}
	}
	TotalItemHeight = ItemHeight * static_cast<s32>(Items.size());
	// The range is the part that does not fit: 10 rows of 20 in a list 120 high make 200, so the
	// maximum is 80 and the bar shows.
	ScrollBar->setMax(TotalItemHeight - AbsoluteRect.getHeight());
	ScrollBar->setVisible(TotalItemHeight > AbsoluteRect.getHeight());
}

// Widens the icon column to the first frame of the icon if that is wider. Each lookup is checked,
// from the sprite to its frame to its rectangle, and a miss leaves the width as it was.
void CGUIListBox::recalculateIconWidth(s32 icon)
{
	if (!IconBank || icon < 0 || static_cast<u32>(icon) >= IconBank->getSprites().size())
		return;
	const SGUISprite& sprite = IconBank->getSprites()[icon];
	if (sprite.Frames.empty())
		return;
	const u32 rectNumber = sprite.Frames[0].rectNumber;
	if (rectNumber >= IconBank->getPositions().size())
		return;
	const s32 w = IconBank->getPositions()[rectNumber].getWidth();
	if (w > ItemsIconWidth)
		ItemsIconWidth = w;
}

void CGUIListBox::recalculateScrollPosition()
{
	if (!AutoScroll)
		return;
	const s32 pos = ScrollBar->getPos();
	// The top of the selected row measured from the visible top; without a selection the end of
	// the list is the target. For row 7 of height 20 in a list 100 high at position 0 it is 140,
	// more than 80, so the position becomes 140 - 100 + 20 = 60 and the row sits at the bottom
	// edge.
	const s32 target = (Selected == -1 ? TotalItemHeight : Selected * ItemHeight) - pos;
	if (target < 0)
		ScrollBar->setPos(pos + target);
	else if (target > AbsoluteRect.getHeight() - ItemHeight)
		ScrollBar->setPos(pos + target - AbsoluteRect.getHeight() + ItemHeight);
}

void CGUIListBox::updateAbsolutePosition()
{
	// The base call comes first because the bar's range is computed from the new AbsoluteRect.
	IGUIElement::updateAbsolutePosition();
	if (ScrollBar)
		recalculateItemHeight();
}

// Reports a change made by key. It stays silent while the left button is held or the list selects
// by hovering; there the release of the button reports.
void CGUIListBox::reportChanged(s32 oldSelected)
{
	if (Selected != oldSelected && Parent && !Selecting && !MoveOverSelect)
		reportToParent(this, EGEK_LISTBOX_CHANGED);
}

void CGUIListBox::selectNew(s32 y, bool onlyHover)
{
	const u32 now = os::Timer::getTime();
	const s32 old = Selected;
	if (ItemHeight != 0)
		Selected = (y - AbsoluteRect.UpperLeftCorner.Y - 1 + ScrollBar->getPos()) / ItemHeight;
	Selected = listBoxClamp(Selected, static_cast<s32>(Items.size()));
	recalculateScrollPosition();
	// The same row chosen again within 500 ms is a confirmation, anything else a change. Hovering
	// refreshes SelectTime as well but sends nothing.
	if (!onlyHover && Parent)
		reportToParent(this, Selected == old && now < SelectTime + ListBoxAgainMs ? EGEK_LISTBOX_SELECTED_AGAIN
																				   : EGEK_LISTBOX_CHANGED);
	SelectTime = now;
}

bool CGUIListBox::searchTypedLetters(wchar_t character)
{
	const u32 now = os::Timer::getTime();
	// Letters typed within 500 ms of each other build a prefix: b then a searches for "ba". The
	// same single letter repeated leaves the buffer at one letter, so it steps through the items
	// that begin with it. The unsigned subtraction stays right when the timer wraps.
	if (now - LastKeyTime >= ListBoxAgainMs)
		KeyBuffer.assign(1, character);
	else if (!(KeyBuffer.size() == 1 && KeyBuffer[0] == character))
		KeyBuffer += character;
	LastKeyTime = now;

	const std::size_t n = KeyBuffer.size();
	auto matches = [&](s32 i) {
		const core::stringw& text = Items[i].Text;
		return text.size() >= n && core::wcsicmp(text.substr(0, n).c_str(), KeyBuffer.c_str()) == 0;
	};
	// A longer prefix that still fits the selected row keeps it, so typing on does not jump to the
	// next match.
	if (Selected >= 0 && n > 1 && matches(Selected))
		return true;
	const s32 count = static_cast<s32>(Items.size());
	s32 found = -1;
	// Looks after the selection first, then wraps from the top up to and including it. Without a
	// selection the first loop already covers the whole list.
	for (s32 i = Selected + 1; i < count && found < 0; ++i)
		if (matches(i))
			found = i;
	for (s32 i = 0; Selected >= 0 && i <= Selected && found < 0; ++i)
		if (matches(i))
			found = i;
	if (found >= 0)
	{
		if (Parent && found != Selected && !Selecting && !MoveOverSelect)
		{
			// Set before the report so that a parent asking for the selection gets the new row;
			// setSelected then adds the time stamp and the scrolling.
			Selected = found;
			reportToParent(this, EGEK_LISTBOX_CHANGED);
		}
		setSelected(found);
	}
	// Letters are consumed even when nothing matches.
	return true;
}

bool CGUIListBox::onKeyDown(const SEvent& event)
{
	const EKEY_CODE key = event.KeyInput.Key;
	const s32 old = Selected;
	// Counts whole rows only: a height of 100 with rows of 30 pages by 3.
	const s32 page = ItemHeight != 0 ? AbsoluteRect.getHeight() / ItemHeight : 0;
	switch (key)
	{
	case KEY_UP:
		--Selected;
		break;
	case KEY_DOWN:
		++Selected;
		break;
	case KEY_HOME:
		Selected = 0;
		break;
	case KEY_END:
		Selected = static_cast<s32>(Items.size()) - 1;
		break;
	case KEY_NEXT:
		Selected += page;
		break;
	case KEY_PRIOR:
		Selected -= page;
		break;
	default:
		if (event.KeyInput.Char)
			return searchTypedLetters(event.KeyInput.Char);
		return passToParent(this, event);
	}
	// The cases above may step outside the list, for example to -1 with KEY_UP on row 0; the clamp
	// brings that back to 0, or to -1 in an empty list.
	Selected = listBoxClamp(Selected, static_cast<s32>(Items.size()));
	recalculateScrollPosition();
	reportChanged(old);
	return true;
}

bool CGUIListBox::onMouse(const SEvent& event)
{
	const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
	switch (event.MouseInput.Event)
	{
	case EMIE_MOUSE_WHEEL:
		// One wheel step moves the content by ten pixels, and a positive wheel value scrolls
		// towards the top.
		ScrollBar->setPos(ScrollBar->getPos() + static_cast<s32>(event.MouseInput.Wheel) * -10);
		return true;
	case EMIE_LMOUSE_PRESSED_DOWN:
		// Pressing only arms the list. The choice falls at the release, so sliding off before
		// letting go reports nothing.
		Selecting = true;
		return true;
	case EMIE_LMOUSE_LEFT_UP:
		Selecting = false;
		if (isPointInside(p))
			selectNew(p.Y, false);
		return true;
	case EMIE_MOUSE_MOVED:
		// Dragging with the button held previews rows just as hovering does when MoveOverSelect is
		// on.
		if ((Selecting || MoveOverSelect) && isPointInside(p))
		{
			selectNew(p.Y, true);
			return true;
		}
		break;
	default:
		break;
	}
	return passToParent(this, event);
}

bool CGUIListBox::onEvent(const SEvent& event)
{
	if (!IsEnabled)
		return passToParent(this, event);
	switch (event.EventType)
	{
	case EET_KEY_INPUT_EVENT:
		if (event.KeyInput.PressedDown)
			return onKeyDown(event);
		// Confirming by key happens when the key is let go, not when it goes down.
		if (event.KeyInput.Key == KEY_SPACE || event.KeyInput.Key == KEY_RETURN)
		{
			reportToParent(this, EGEK_LISTBOX_SELECTED_AGAIN);
			return true;
		}
		break;
	case EET_GUI_EVENT:
		// The bar's news ends here: draw reads the position itself, so no further step is needed.
		if (event.GUIEvent.EventType == EGEK_SCROLL_BAR_CHANGED && event.GUIEvent.Caller == ScrollBar)
			return true;
		// The release may never arrive once focus is gone, so the held state is cleared. The event
		// still goes on to the parent.
		if (event.GUIEvent.EventType == EGEK_FOCUS_LOST && event.GUIEvent.Caller == this)
			Selecting = false;
		break;
	case EET_MOUSE_INPUT_EVENT:
		return onMouse(event);
	default:
		break;
	}
	return passToParent(this, event);
}

// Paints one row's icon and text. The caller must have checked that Font is not null.
void CGUIListBox::drawItem(const ListItem& item, bool selected, const core::rect<s32>& row,
						   const core::rect<s32>& clip)
{
	if (IconBank && item.Icon > -1)
	{
		// Icons are centred in a column as wide as the widest one. With a width of 16 the centre
		// lies 11 pixels into the row and the text begins at 22, so all texts line up.
		const core::position2d<s32> centre(row.UpperLeftCorner.X + 3 + ItemsIconWidth / 2,
										   row.UpperLeftCorner.Y + row.getHeight() / 2);
		if (selected)
			IconBank->draw2DSprite(static_cast<u32>(item.Icon), centre, &clip, itemColor(item, EGUI_LBC_ICON_HIGHLIGHT),
								   SelectTime, os::Timer::getTime(), false, true);
		else
			IconBank->draw2DSprite(static_cast<u32>(item.Icon), centre, &clip, itemColor(item, EGUI_LBC_ICON), 0, 0,
								   false, true);
	}
	core::rect<s32> text = row;
	text.UpperLeftCorner.X += 6 + ItemsIconWidth;
	Font->draw(item.Text.c_str(), text, itemColor(item, selected ? EGUI_LBC_TEXT_HIGHLIGHT : EGUI_LBC_TEXT), false,
			   true, &clip);
}

void CGUIListBox::draw()
{
	if (!IsVisible)
		return;
	// The skin or its font may have changed since the last frame, so the row height is checked
	// before it is used.
	recalculateItemHeight();
	IGUISkin* skin = Environment->getSkin();
	if (skin)
	{
		const s32 barWidth = ScrollBar->isVisible() ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 0;
		// Keeps rows inside the frame and off the scroll bar.
		core::rect<s32> clip(AbsoluteRect.UpperLeftCorner.X + 1, AbsoluteRect.UpperLeftCorner.Y + 1,
							 AbsoluteRect.LowerRightCorner.X - barWidth, AbsoluteRect.LowerRightCorner.Y - 1);
		clip.clipAgainst(AbsoluteClippingRect);
		skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, DrawBack, AbsoluteRect, &clip);

		core::rect<s32> row(AbsoluteRect.UpperLeftCorner.X + 1, AbsoluteRect.UpperLeftCorner.Y - ScrollBar->getPos(),
							AbsoluteRect.LowerRightCorner.X - barWidth, 0);
		row.LowerRightCorner.Y = row.UpperLeftCorner.Y + ItemHeight;
		for (std::size_t i = 0; i < Items.size(); ++i)
		{
			// Rows entirely outside the list are not painted, but the rectangle still advances for
			// them to keep later rows in place.
			if (row.LowerRightCorner.Y >= AbsoluteRect.UpperLeftCorner.Y &&
				row.UpperLeftCorner.Y <= AbsoluteRect.LowerRightCorner.Y)
			{
				const bool selected = static_cast<s32>(i) == Selected;
				if (selected)
					skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), row, &clip);
				if (Font)
					drawItem(Items[i], selected, row, clip);
			}
			row.UpperLeftCorner.Y += ItemHeight;
			row.LowerRightCorner.Y += ItemHeight;
		}
	}
	IGUIElement::draw();
}

void CGUIListBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIListBox::serializeAttributes(out, options);
	out->addBool("DrawBack", DrawBack);
	out->addBool("MoveOverSelect", MoveOverSelect);
	out->addBool("AutoScroll", AutoScroll);
	out->addInt("ItemCount", static_cast<s32>(Items.size()));
	for (u32 i = 0; i < Items.size(); ++i)
	{
		out->addString(indexedName("text", i).c_str(), Items[i].Text.c_str());
		for (u32 k = 0; k < EGUI_LBC_COUNT; ++k)
		{
			out->addBool(indexedName(ListBoxUseColorLabels[k], i).c_str(), Items[i].Colors[k].Use);
			// A colour is written only with its flag set, while the flag itself is written for
			// each kind.
			if (Items[i].Colors[k].Use)
				out->addColor(indexedName(ListBoxColorLabels[k], i).c_str(), Items[i].Colors[k].Color);
		}
	}
}

void CGUIListBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// Starting from an empty list also resets the selection, the scroll position and the icon
	// width. The attributes hold no icons, so loaded items have icon -1.
	clear();
	DrawBack = in->getBool("DrawBack");
	MoveOverSelect = in->getBool("MoveOverSelect");
	AutoScroll = in->getBool("AutoScroll");
	IGUIListBox::deserializeAttributes(in, options);
	// The items must exist before the pass below, since it fills them by index and ignores indices
	// past the end.
	Items.assign(static_cast<std::size_t>(readItemCount(in, "ItemCount")), ListItem());
	// One pass over the list: the item attributes carry their indices in their names.
	for (s32 i = 0; i < in->getAttributeCount(); ++i)
		readItemAttribute(in, i);
	// A colour counts only with its flag set, as it is stored.
	for (ListItem& item : Items)
		for (ListItem::Override& o : item.Colors)
			if (!o.Use)
				o.Color = ListItem::Override().Color;
	recalculateItemHeight();
}

// Matches one attribute name against the item labels and stores its value. Names that fit none are
// left alone, and flag and colour may come in either order.
void CGUIListBox::readItemAttribute(io::IAttributes* in, s32 index)
{
	const char* name = in->getAttributeName(index);
	u32 i = 0;
	if (isIndexedName(name, "text", i))
	{
		if (i < Items.size())
			Items[i].Text = in->getStringW(index);
		return;
	}
	for (u32 k = 0; k < EGUI_LBC_COUNT; ++k)
	{
		if (isIndexedName(name, ListBoxUseColorLabels[k], i) && i < Items.size())
			Items[i].Colors[k].Use = in->getBool(index);
		else if (isIndexedName(name, ListBoxColorLabels[k], i) && i < Items.size())
			Items[i].Colors[k].Color = in->getColor(index);
	}
}

} // namespace gui
} // namespace pelune
