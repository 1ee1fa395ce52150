#ifndef PELUNE_GUI_CGUITABCONTROL_H
#define PELUNE_GUI_CGUITABCONTROL_H

#include <vector>

#include "gui/IGUISkin.h"
#include "gui/IGUITabControl.h"

namespace pelune
{
namespace gui
{

class CGUITab;
class IGUIButton;
class IGUIFont;

//! Tab buttons along the top or bottom edge; a tap activates a tab and reports
//! EGEK_TAB_CHANGED. Two arrow buttons scroll the strip while its tabs do not fit.
class CGUITabControl : public IGUITabControl
{
public:
	CGUITabControl(IGUIEnvironment* environment, IGUIElement* parent, const core::rect<s32>& rectangle,
				   bool fillbackground = true, bool border = true, s32 id = -1);
	~CGUITabControl() override;

	bool onEvent(const SEvent& event) override;
	void updateAbsolutePosition() override;
	void removeChild(IGUIElement* child) override;
	void draw() override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	IGUITab* addTab(const wchar_t* caption, s32 id = -1) override;
	//! A loaded tab: it takes its number's slot, capped at the end of the list, and a tab
	//! already there moves to the end.
	void addTab(CGUITab* tab);
	s32 getTabCount() const override { return static_cast<s32>(Tabs.size()); }
	IGUITab* getTab(s32 idx) const override;
	bool setActiveTab(s32 idx) override;
	bool setActiveTab(IGUIElement* tab) override;
	s32 getActiveTab() const override { return ActiveTab; }
	void setTabHeight(s32 height) override;
	s32 getTabHeight() const override { return TabHeight; }
	void setTabVerticalAlignment(EGUI_ALIGNMENT alignment) override;
	EGUI_ALIGNMENT getTabVerticalAlignment() const override { return VerticalAlignment; }
	void setTabExtraWidth(s32 extraWidth) override;
	s32 getTabExtraWidth() const override { return TabExtraWidth; }

	IGUIButton* getUpButton() const { return UpButton; }
	IGUIButton* getDownButton() const { return DownButton; }
	s32 getFirstVisibleTab() const { return CurrentScrollTabIndex; }

private:
	bool needScrollControl(s32 startIndex, bool withScrollControl) const;
	void recalculateScrollBar();
	bool selectTab(core::position2d<s32> p);
	void scrollLeft();
	void scrollRight();
	s32 tabWidth(IGUIFont* font, const CGUITab* tab) const;
	void drawTab(IGUIFont* font, const CGUITab* tab, bool active, const core::rect<s32>& r);
	void drawEdge(const core::rect<s32>* activeRect, s32 stripTop, s32 stripBottom);
	IGUIButton* makeArrow(EGUI_DEFAULT_ICON icon, video::SColor color);

	std::vector<CGUITab*> Tabs;
	s32 ActiveTab;
	bool Border;
	bool FillBackground;
	bool ScrollControl;
	s32 TabHeight;
	EGUI_ALIGNMENT VerticalAlignment;
	IGUIButton* UpButton;
	IGUIButton* DownButton;
	s32 TabMaxWidth;
	s32 CurrentScrollTabIndex;
	s32 TabExtraWidth;
};

} // namespace gui
} // namespace pelune

#endif
