#ifndef PELUNE_GUI_IGUICONTEXTMENU_H
#define PELUNE_GUI_IGUICONTEXTMENU_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A list of menu items: texts with command ids, separators and items opening a sub-menu.
class IGUIContextMenu : public IGUIElement
{
public:
	IGUIContextMenu(EGUI_ELEMENT_TYPE type, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
					const core::rect<s32>& rectangle)
		: IGUIElement(type, environment, parent, id, rectangle)
	{
	}

	virtual u32 getItemCount() const = 0;
	//! A null text makes a separator. Returns the new item's index.
	virtual u32 addItem(const wchar_t* text, s32 commandId = -1, bool enabled = true, bool hasSubMenu = false,
						bool checked = false) = 0;
	virtual u32 addSeparator() = 0;
	virtual const wchar_t* getItemText(u32 index) const = 0;
	virtual void setItemText(u32 index, const wchar_t* text) = 0;
	virtual bool isItemEnabled(u32 index) const = 0;
	virtual void setItemEnabled(u32 index, bool enabled) = 0;
	virtual void setItemChecked(u32 index, bool checked) = 0;
	virtual bool isItemChecked(u32 index) const = 0;
	virtual void removeItem(u32 index) = 0;
	virtual void removeAllItems() = 0;
	//! The highlighted item, -1 for none.
	virtual s32 getSelectedItem() const = 0;
	virtual s32 getItemCommandId(u32 index) const = 0;
	virtual void setItemCommandId(u32 index, s32 id) = 0;
	virtual IGUIContextMenu* getSubMenu(u32 index) const = 0;
};

} // namespace gui
} // namespace pelune

#endif
