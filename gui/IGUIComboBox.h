#ifndef PELUNE_GUI_IGUICOMBOBOX_H
#define PELUNE_GUI_IGUICOMBOBOX_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A field showing the selected item, with a drop-down list of all items.
class IGUIComboBox : public IGUIElement
{
public:
	IGUIComboBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_COMBO_BOX, environment, parent, id, rectangle)
	{
	}

	virtual u32 getItemCount() const = 0;
	//! Null out of range.
	virtual const wchar_t* getItem(u32 index) const = 0;
	//! The first item added is selected.
	virtual u32 addItem(const wchar_t* text) = 0;
	virtual void removeItem(u32 index) = 0;
	virtual void clear() = 0;
	virtual s32 getSelected() const = 0;
	//! -1 clears; other values out of range are ignored. Reports nothing.
	virtual void setSelected(s32 index) = 0;
	virtual void setTextAlignment(EGUI_ALIGNMENT horizontal, EGUI_ALIGNMENT vertical) = 0;
};

} // namespace gui
} // namespace pelune

#endif
