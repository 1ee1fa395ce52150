/*
 * Declares the list box with its items, the sizes derived from them and the state of input in
 * progress. The public methods and the event handlers work on the same Selected index and Items
 * vector, while private recalculations keep row height, icon width and scroll bar in step. Indices
 * passed in from outside may lie beyond the list; the methods check them and do not require it of
 * the caller.
 */
#ifndef PELUNE_GUI_CGUILISTBOX_H
#define PELUNE_GUI_CGUILISTBOX_H

#include <vector>

#include "core/String.h"
#include "gui/IGUIListBox.h"

namespace pelune
{
namespace gui
{

class IGUIFont;
class IGUIScrollBar;

//! A sunken list with a vertical scroll bar while the items do not fit. Taps, navigation
//! keys and typed first letters select; a second tap within 500 ms reports "selected again".
class CGUIListBox : public IGUIListBox
{
public:
	CGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle,
				bool clip = true, bool drawBack = false, bool moveOverSelect = false);
	~CGUIListBox() override;

	bool onEvent(const SEvent& event) override;
	void updateAbsolutePosition() override;
	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	u32 getItemCount() const override { return static_cast<u32>(Items.size()); }
	const wchar_t* getListItem(u32 index) const override;
	// Icon -1 means the row has none.
	u32 addItem(const wchar_t* text) override { return addItem(text, -1); }
	u32 addItem(const wchar_t* text, s32 icon) override;
	void removeItem(u32 index) override;
	s32 getIcon(u32 index) const override;
	void setSpriteBank(IGUISpriteBank* bank) override;
	void clear() override;
	s32 getSelected() const override { return Selected; }
	void setSelected(s32 index) override;
	void setAutoScrollEnabled(bool scroll) override { AutoScroll = scroll; }
	bool isAutoScrollEnabled() const override { return AutoScroll; }
	void setItemOverrideColor(u32 index, video::SColor color) override;
	void setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind, video::SColor color) override;
	void clearItemOverrideColor(u32 index) override;
	void clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) override;
	bool hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const override;
	video::SColor getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const override;
	video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const override;
	void setItem(u32 index, const wchar_t* text, s32 icon) override;
	s32 insertItem(u32 index, const wchar_t* text, s32 icon) override;
	void swapItems(u32 index1, u32 index2) override;

	// Lends the bar out; the list keeps its own reference until it is destroyed.
	IGUIScrollBar* getScrollBar() const { return ScrollBar; }
	s32 getItemHeight() const { return ItemHeight; }

private:
	struct ListItem
	{
		// A colour that replaces the skin's for one kind, in force only while Use is set. Clearing
		// it turns off the flag and leaves Color as it was.
		struct Override
		{
			bool Use = false;
			video::SColor Color;
		};
		core::stringw Text;
		s32 Icon = -1;
		Override Colors[EGUI_LBC_COUNT];
	};

	void recalculateItemHeight();
	//! Attribute index of a stored list, when it is one of an item's.
	void readItemAttribute(io::IAttributes* in, s32 index);
	void recalculateIconWidth(s32 icon);
	void recalculateScrollPosition();
	void selectNew(s32 y, bool onlyHover);
	bool onKeyDown(const SEvent& event);
	bool searchTypedLetters(wchar_t character);
	bool onMouse(const SEvent& event);
	void reportChanged(s32 oldSelected);
	video::SColor itemColor(const ListItem& item, EGUI_LISTBOX_COLOR kind) const;
	void drawItem(const ListItem& item, bool selected, const core::rect<s32>& row, const core::rect<s32>& clip);

	std::vector<ListItem> Items;
	// -1 for none, otherwise an index into Items. Key handling may overstep for a moment but
	// clamps before it scrolls or reports.
	s32 Selected;
	s32 ItemHeight;
	// In pixels, ItemHeight times the number of items; it can exceed the element's height.
	s32 TotalItemHeight;
	// Width of the widest icon met since the last clear, so it does not shrink when an item is
	// removed.
	s32 ItemsIconWidth;
	// Counted by hand: the list holds a reference and drops it on a change of font and in the
	// destructor.
	IGUIFont* Font;
	IGUISpriteBank* IconBank;
	IGUIScrollBar* ScrollBar;
	// True from pressing the left button until its release or the loss of focus.
	bool Selecting;
	bool DrawBack;
	bool MoveOverSelect;
	// Time of the latest selection; it decides on a repeated tap and starts the selected icon's
	// animation.
	u32 SelectTime;
	bool AutoScroll;
	// Letters typed so far in the current search; LastKeyTime tells when they go stale.
	core::stringw KeyBuffer;
	u32 LastKeyTime;
};

} // namespace gui
} // namespace pelune

#endif
