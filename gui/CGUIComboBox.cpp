/*
 * Shows the selected item in a static text with a button beside it, and creates a list box as a
 * child each time the menu opens, removing it on closing. A non-null ListBox is what marks the
 * menu as open. Keys, the wheel and picks in the list all end in setSelected, which checks the
 * index and updates the text but reports nothing; the input handlers send the change event
 * themselves. Focus decides when an open list closes on its own and how the text is coloured.
 */
#include "gui/CGUIComboBox.h"

#include <cstring>

#include "core/attributes/IAttributes.h"
#include "gui/CGUIListBox.h"
#include "gui/GUIEvent.h"
#include "gui/GUIIndexedName.h"
#include "gui/GUIItemCount.h"
#include "gui/GUIRect.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUIFont.h"
#include "gui/IGUISkin.h"
#include "gui/IGUIStaticText.h"

namespace pelune
{
namespace gui
{

namespace
{
const s32 ComboBoxMaxRows = 5;
}

CGUIComboBox::CGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle)
	: IGUIComboBox(environment, parent, id, rectangle), ListButton(nullptr), SelectedText(nullptr), ListBox(nullptr),
	  Selected(-1), HasFocus(false), LastFocus(nullptr), HAlign(EGA_UPPER_LEFT), VAlign(EGA_CENTER)
{
	// With a width of 100 and no skin, b is 15: the button spans x from 83 to 98 and the text ends
	// at 83.
	IGUISkin* skin = Environment->getSkin();
	const s32 b = skin ? skin->getSize(EGDS_WINDOW_BUTTON_WIDTH) : 15;
	const s32 w = rectangle.getWidth();
	const s32 h = rectangle.getHeight();
	ListButton = Environment->addButton(core::rect<s32>(w - 2 - b, 2, w - 2, h - 2), this, -1, L"");
	if (skin && skin->getSpriteBank())
	{
		ListButton->setSpriteBank(skin->getSpriteBank());
		const s32 icon = static_cast<s32>(skin->getIcon(EGDI_CURSOR_DOWN));
		ListButton->setSprite(EGBS_BUTTON_UP, icon, skin->getColor(EGDC_WINDOW_SYMBOL));
		ListButton->setSprite(EGBS_BUTTON_DOWN, icon, skin->getColor(EGDC_WINDOW_SYMBOL));
	}
	ListButton->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
	ListButton->setSubElement(true);
	ListButton->setTabStop(false);

	SelectedText = Environment->addStaticText(
		L"", core::rect<s32>(2, 2, w - 2 - ListButton->getAbsolutePosition().getWidth(), h - 2), false, false, this,
		-1, false);
	SelectedText->setSubElement(true);
	SelectedText->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
	SelectedText->setTextAlignment(EGA_UPPER_LEFT, EGA_CENTER);
	SelectedText->enableOverrideColor(true);

	// The list hangs below this element's own rectangle, so clipping must not cut it off.
	setNotClipped(true);
	setTabStop(true);
	assignTabOrder(-1);
}

const wchar_t* CGUIComboBox::getItem(u32 index) const
{
	return index < Items.size() ? Items[index].c_str() : nullptr;
}

// Without a selection, -1 becomes the largest u32, which getItem rejects, so the result is null.
const wchar_t* CGUIComboBox::getText() const { return getItem(static_cast<u32>(Selected)); }

u32 CGUIComboBox::addItem(const wchar_t* text)
{
	// A null text is stored as an empty one. If nothing was selected, item 0 becomes selected,
	// which need not be the item just added.
	Items.push_back(text ? text : L"");
	if (Selected == -1)
		setSelected(0);
	return static_cast<u32>(Items.size() - 1);
}

void CGUIComboBox::removeItem(u32 index)
{
	if (index >= Items.size())
		return;
	// Removing the selected item leaves no selection. Removing an earlier one shifts the index, so
	// with 3 selected, removing 1 gives 2 and the shown text stays right.
	if (static_cast<s32>(index) == Selected)
		setSelected(-1);
	else if (static_cast<s32>(index) < Selected)
		--Selected;
	Items.erase(Items.begin() + index);
}

void CGUIComboBox::clear()
{
	Items.clear();
	setSelected(-1);
}

void CGUIComboBox::setSelected(s32 index)
{
	// -1 means no selection and is accepted; any other index outside the list is ignored and the
	// old selection stays.
	if (index < -1 || index >= static_cast<s32>(Items.size()))
		return;
	Selected = index;
	SelectedText->setText(index == -1 ? L"" : Items[index].c_str());
}

void CGUIComboBox::setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical)
{
	HAlign = horizontal;
	VAlign = vertical;
	SelectedText->setTextAlignment(horizontal, vertical);
}

void CGUIComboBox::sendSelectionChangedEvent() { reportToParent(this, EGEK_COMBO_BOX_CHANGED); }

void CGUIComboBox::openCloseMenu()
{
	if (ListBox)
	{
		// The focus moves here while ListBox is still set; the focus test in onGUI lets this
		// element pass as the next one, so it does not close the menu a second time. ListBox is
		// cleared before remove, so events raised by the removal find the menu closed.
		Environment->setFocus(this);
		IGUIListBox* list = ListBox;
		ListBox = nullptr;
		list->remove();
		return;
	}
	if (Parent)
		Parent->bringToFront(this);
	s32 rows = static_cast<s32>(Items.size());
	// Between one and five rows are shown: no items still give 1, twelve give 5. With a font 16
	// high, five rows take 5 * (16 + 4) = 100 pixels.
	rows = rows > ComboBoxMaxRows ? ComboBoxMaxRows : (rows < 1 ? 1 : rows);
	IGUISkin* skin = Environment->getSkin();
	IGUIFont* font = skin ? skin->getFont() : nullptr;
	const s32 listHeight = font ? rows * (font->getDimension(L"A").Height + 4) : rows;
	const s32 w = AbsoluteRect.getWidth();
	const s32 h = AbsoluteRect.getHeight();
	ListBox = new CGUIListBox(Environment, this, -1, core::rect<s32>(0, h, w, h + listHeight), false, true, true);
	ListBox->setSubElement(true);
	// Gives up the creation reference: the list belongs to this element as its child, and ListBox
	// is a plain pointer.
	ListBox->drop();
	for (const core::stringw& item : Items)
		ListBox->addItem(item.c_str());
	ListBox->setSelected(Selected);
	Environment->setFocus(ListBox);
}

// Repairs the selection after a step and reports only a real change from old. Going up from item 0
// first gives -1, which is set back to 0 here, so no event is sent. An empty list stays at -1.
void CGUIComboBox::keepSelectionInRange(s32 old)
{
	if (Selected < 0)
		setSelected(0);
	if (Selected >= static_cast<s32>(Items.size()))
		setSelected(static_cast<s32>(Items.size()) - 1);
	if (Selected != old)
		sendSelectionChangedEvent();
}

bool CGUIComboBox::onKey(const SEvent& event)
{
	const EKEY_CODE key = event.KeyInput.Key;
	if (event.KeyInput.PressedDown && key == KEY_ESCAPE && ListBox)
	{
		openCloseMenu();
		return true;
	}
	if (key == KEY_SPACE || key == KEY_RETURN)
	{
		// The menu toggles on release; a press while it is closed only shows the button as
		// pressed.
		if (!event.KeyInput.PressedDown)
			openCloseMenu();
		ListButton->setPressed(ListBox == nullptr);
		return true;
	}
	if (!event.KeyInput.PressedDown)
		return passToParent(this, event);
	const s32 old = Selected;
	bool handled = true;
	switch (key)
	{
	case KEY_PRIOR:
	case KEY_HOME:
		setSelected(0);
		break;
	case KEY_NEXT:
	case KEY_END:
		setSelected(static_cast<s32>(Items.size()) - 1);
		break;
	case KEY_UP:
		setSelected(Selected - 1);
		break;
	case KEY_DOWN:
		setSelected(Selected + 1);
		break;
	default:
		handled = false;
		break;
	}
	keepSelectionInRange(old);
	return handled ? true : passToParent(this, event);
}

bool CGUIComboBox::onMouse(const SEvent& event)
{
	const core::position2d<s32> p(event.MouseInput.X, event.MouseInput.Y);
	switch (event.MouseInput.Event)
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		if (ListBox && ListBox->isPointInside(p))
			ListBox->onEvent(event);
		return true;
	case EMIE_LMOUSE_LEFT_UP:
		// A release that the open list accepts leaves the menu alone; any other release toggles
		// it.
		if (!(ListBox && containsInclusive(ListBox->getAbsolutePosition(), p) && ListBox->onEvent(event)))
			openCloseMenu();
		return true;
	case EMIE_MOUSE_WHEEL:
	{
		const s32 old = Selected;
		// A negative wheel value moves down the list, so 2 becomes 3. The event reaches the parent
		// even when it changed the selection.
		setSelected(Selected + (event.MouseInput.Wheel < 0 ? 1 : -1));
		keepSelectionInRange(old);
		return passToParent(this, event);
	}
	default:
		return passToParent(this, event);
	}
}

bool CGUIComboBox::isInside(const IGUIElement* element, const IGUIElement* ancestor) const
{
	// The walk starts at the parent, so an element is not inside itself; callers compare for
	// equality separately.
	for (const IGUIElement* e = element ? element->getParent() : nullptr; e; e = e->getParent())
		if (e == ancestor)
			return true;
	return false;
}

bool CGUIComboBox::onGUI(const SEvent& event)
{
	const IGUIElement* caller = event.GUIEvent.Caller;
	switch (event.GUIEvent.EventType)
	{
	case EGEK_FOCUS_LOST:
	{
		const IGUIElement* next = event.GUIEvent.Element;
		// Closes the list when the focus leaves it for something outside this combo box. The
		// button is excepted because its click toggles the menu itself: closing here first would
		// make that click open it again.
		if (ListBox && (Environment->hasFocus(ListBox) || isInside(caller, ListBox)) && next != this &&
			next != ListButton && next != ListBox && !isInside(next, ListBox))
			openCloseMenu();
		break;
	}
	case EGEK_BUTTON_CLICKED:
		if (caller == ListButton)
		{
			openCloseMenu();
			return true;
		}
		break;
	case EGEK_LISTBOX_CHANGED:
	case EGEK_LISTBOX_SELECTED_AGAIN:
		if (ListBox && caller == ListBox)
		{
			// The index must be read before openCloseMenu removes the list. The event comes last,
			// so the parent sees the new selection and a closed menu; picking the same item again
			// is reported too.
			setSelected(ListBox->getSelected());
			if (Selected < 0 || Selected >= static_cast<s32>(Items.size()))
				setSelected(-1);
			openCloseMenu();
			sendSelectionChangedEvent();
		}
		return true;
	default:
		break;
	}
	return passToParent(this, event);
}

bool CGUIComboBox::onEvent(const SEvent& event)
{
	if (!IsEnabled)
		return passToParent(this, event);
	switch (event.EventType)
	{
	case EET_KEY_INPUT_EVENT:
		return onKey(event);
	case EET_MOUSE_INPUT_EVENT:
		return onMouse(event);
	case EET_GUI_EVENT:
		return onGUI(event);
	default:
		return passToParent(this, event);
	}
}

void CGUIComboBox::draw()
{
	if (!IsVisible)
		return;
	IGUISkin* skin = Environment->getSkin();
	IGUIElement* focus = Environment->getFocus();
	// The text colours are set only when the focused element changes, so new skin colours show up
	// after the next focus change. LastFocus is only compared, never dereferenced.
	if (focus != LastFocus)
	{
		HasFocus = focus == this || isInside(focus, this);
		LastFocus = focus;
		if (skin)
		{
			SelectedText->setBackgroundColor(skin->getColor(EGDC_HIGH_LIGHT));
			SelectedText->setOverrideColor(skin->getColor(HasFocus ? EGDC_HIGH_LIGHT_TEXT : EGDC_BUTTON_TEXT));
		}
		SelectedText->setDrawBackground(HasFocus);
	}
	if (skin)
		skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, true, AbsoluteRect,
							   &AbsoluteClippingRect);
	IGUIElement::draw();
}

void CGUIComboBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUIComboBox::serializeAttributes(out, options);
	out->addEnum("HTextAlign", HAlign, GUIAlignmentNames);
	out->addEnum("VTextAlign", VAlign, GUIAlignmentNames);
	out->addInt("Selected", Selected);
	out->addInt("ItemCount", static_cast<s32>(Items.size()));
	for (u32 i = 0; i < Items.size(); ++i)
		out->addString(indexedName("Item", i, "Text").c_str(), Items[i].c_str());
}

void CGUIComboBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUIComboBox::deserializeAttributes(in, options);
	setTextAlignment(readAlignmentAttribute(in, "HTextAlign"), readAlignmentAttribute(in, "VTextAlign"));
	clear();
	// All slots exist before the texts are read, so an item without a text stays empty and an
	// index beyond the count is skipped.
	Items.assign(static_cast<std::size_t>(readItemCount(in, "ItemCount")), core::stringw());
	// One pass over the list: the item texts carry their indices in their names.
	for (s32 i = 0; i < in->getAttributeCount(); ++i)
	{
		u32 item = 0;
		const char* tail = parseIndexedName(in->getAttributeName(i), "Item", item);
		if (tail && std::strcmp(tail, "Text") == 0 && item < Items.size())
			Items[item] = in->getStringW(i);
	}
	// The first item is selected as adding it selects it, unless the stored selection is valid.
	if (!Items.empty())
		setSelected(0);
	// Must follow the items, since setSelected checks against their number. With three items a
	// stored 7 is ignored and leaves item 0, while a stored -1 clears the selection.
	setSelected(in->getInt("Selected"));
}

} // namespace gui
} // namespace pelune
