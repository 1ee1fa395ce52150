#ifndef PELUNE_GUI_CGUICONTEXTMENU_H
#define PELUNE_GUI_CGUICONTEXTMENU_H

#include <vector>

#include "core/SColor.h"
#include "core/String.h"
#include "gui/IGUIContextMenu.h"

namespace pelune
{
namespace gui
{

class IGUIFont;

//! A vertical pop-up sized to its texts. It highlights the item under the pointer and opens
//! its sub-menu, reports a chosen item with EGEK_MENU_ITEM_SELECTED, and, when it takes the
//! focus, removes itself once the focus goes elsewhere.
class CGUIContextMenu : public IGUIContextMenu
{
public:
	CGUIContextMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle,
					bool getFocus = true, bool allowFocus = true);
	~CGUIContextMenu() override;

	bool onEvent(const SEvent& event) override;
	void draw() override;
	void setVisible(bool visible) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	u32 getItemCount() const override { return static_cast<u32>(Items.size()); }
	u32 addItem(const wchar_t* text, s32 commandId = -1, bool enabled = true, bool hasSubMenu = false,
				bool checked = false) override;
	u32 addSeparator() override;
	const wchar_t* getItemText(u32 index) const override;
	void setItemText(u32 index, const wchar_t* text) override;
	bool isItemEnabled(u32 index) const override;
	void setItemEnabled(u32 index, bool enabled) override;
	void setItemChecked(u32 index, bool checked) override;
	bool isItemChecked(u32 index) const override;
	void removeItem(u32 index) override;
	void removeAllItems() override;
	s32 getSelectedItem() const override { return HighLighted; }
	s32 getItemCommandId(u32 index) const override;
	void setItemCommandId(u32 index, s32 id) override;
	IGUIContextMenu* getSubMenu(u32 index) const override;

	virtual void setSubMenu(u32 index, CGUIContextMenu* menu);
	virtual void recalculateSize();
	//! True when an item (of this menu or an open sub-menu) lies under the point.
	virtual bool highlight(const core::position2d<s32>& p, bool canOpenSubMenu);
	//! 0 missed, 1 an item was chosen and reported, 2 an item that cannot be chosen.
	virtual u32 sendClick(const core::position2d<s32>& p);

	void setEventParent(IGUIElement* parent);
	bool hasOpenSubMenu() const;
	void closeAllSubMenus();
	//! The item's top (or, in a menu bar, its left) relative to the menu.
	s32 getItemOffset(u32 index) const { return index < Items.size() ? Items[index].PosY : 0; }
	core::dimension2d<s32> getItemSize(u32 index) const;

protected:
	struct SItem
	{
		core::stringw Text;
		bool IsSeparator = false;
		bool Enabled = true;
		bool Checked = false;
		core::dimension2d<s32> Dim;
		s32 PosY = 0;
		CGUIContextMenu* SubMenu = nullptr;
		s32 CommandId = -1;
	};

	virtual core::rect<s32> getHRect(const SItem& item, const core::rect<s32>& absolute) const;
	virtual core::rect<s32> getRect(const SItem& item, const core::rect<s32>& absolute) const;
	bool isDescendant(const IGUIElement* element) const;
	//! True when the skin's menu font changed since the last layout (and lays out again).
	bool refreshFont();
	void drawItemIcons(const SItem& item, s32 index, const core::rect<s32>& r, video::SColor c);
	//! Attribute index of a stored list, when it is one of an item's.
	void readItemAttribute(io::IAttributes* in, s32 index);

	s32 HighLighted;
	std::vector<SItem> Items;
	core::position2d<s32> Pos;
	u32 ChangeTime;
	IGUIElement* EventParent;
	bool AllowFocus;
	IGUIFont* LastFont;
};

} // namespace gui
} // namespace pelune

#endif
