#ifndef PELUNE_GUI_IGUITABCONTROL_H
#define PELUNE_GUI_IGUITABCONTROL_H

#include "core/SColor.h"
#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! One page of a tab control; shown only while it is the active tab.
class IGUITab : public IGUIElement
{
public:
	IGUITab(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_TAB, environment, parent, id, rectangle)
	{
	}

	//! The index in its tab control, -1 while it belongs to none.
	virtual s32 getNumber() const = 0;
	virtual void setDrawBackground(bool draw = true) = 0;
	virtual void setBackgroundColor(video::SColor c) = 0;
	virtual bool isDrawingBackground() const = 0;
	virtual video::SColor getBackgroundColor() const = 0;
	virtual void setTextColor(video::SColor c) = 0;
	virtual video::SColor getTextColor() const = 0;
};

//! A strip of tab buttons over a body showing one page.
class IGUITabControl : public IGUIElement
{
public:
	IGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_TAB_CONTROL, environment, parent, id, rectangle)
	{
	}

	//! Null without a skin.
	virtual IGUITab* addTab(const wchar_t* caption, s32 id = -1) = 0;
	virtual s32 getTabCount() const = 0;
	virtual IGUITab* getTab(s32 idx) const = 0;
	virtual bool setActiveTab(s32 idx) = 0;
	virtual bool setActiveTab(IGUIElement* tab) = 0;
	virtual s32 getActiveTab() const = 0;
	virtual void setTabHeight(s32 height) = 0;
	virtual s32 getTabHeight() const = 0;
	virtual void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) = 0;
	virtual EGUI_ALIGNMENT getTabVerticalAlignment() const = 0;
	virtual void setTabExtraWidth(s32 extraWidth) = 0;
	virtual s32 getTabExtraWidth() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
