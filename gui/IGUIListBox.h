#ifndef PELUNE_GUI_IGUILISTBOX_H
#define PELUNE_GUI_IGUILISTBOX_H

#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

class IGUISpriteBank;

//! The colours an item may override.
enum EGUI_LISTBOX_COLOR
{
	EGUI_LBC_TEXT = 0,
	EGUI_LBC_TEXT_HIGHLIGHT,
	EGUI_LBC_ICON,
	EGUI_LBC_ICON_HIGHLIGHT,
	EGUI_LBC_COUNT
};

//! A vertical list of text items with optional icons; one item may be selected.
class IGUIListBox : public IGUIElement
{
public:
	IGUIListBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_LIST_BOX, environment, parent, id, rectangle)
	{
	}

	virtual u32 getItemCount() const = 0;
	//! Null out of range.
	virtual const wchar_t* getListItem(u32 index) const = 0;
	virtual u32 addItem(const wchar_t* text) = 0;
	virtual u32 addItem(const wchar_t* text, s32 icon) = 0;
	virtual void removeItem(u32 index) = 0;
	//! -1 out of range.
	virtual s32 getIcon(u32 index) const = 0;
	virtual void setSpriteBank(IGUISpriteBank* bank) = 0;
	virtual void clear() = 0;
	virtual s32 getSelected() const = 0;
	//! Out of range clears the selection; reports nothing.
	virtual void setSelected(s32 index) = 0;
	virtual void setAutoScrollEnabled(bool scroll) = 0;
	virtual bool isAutoScrollEnabled() const = 0;
	virtual void setItemOverrideColor(u32 index, video::SColor color) = 0;
	virtual void setItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind, video::SColor color) = 0;
	virtual void clearItemOverrideColor(u32 index) = 0;
	virtual void clearItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) = 0;
	virtual bool hasItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const = 0;
	virtual video::SColor getItemOverrideColor(u32 index, EGUI_LISTBOX_COLOR kind) const = 0;
	virtual video::SColor getItemDefaultColor(EGUI_LISTBOX_COLOR kind) const = 0;
	virtual void setItem(u32 index, const wchar_t* text, s32 icon) = 0;
	//! An index past the end appends.
	virtual s32 insertItem(u32 index, const wchar_t* text, s32 icon) = 0;
	virtual void swapItems(u32 index1, u32 index2) = 0;
};

} // namespace gui
} // namespace pelune

#endif
