#ifndef PELUNE_GUI_CGUIWINDOW_H
#define PELUNE_GUI_CGUIWINDOW_H

#include "gui/GUIDrag.h"
#include "gui/IGUIWindow.h"

namespace pelune
{
namespace gui
{

//! Dragged inside its parent, brought to the front when it or a child takes the focus. Its
//! close button sends EGEK_CLOSED to the parent and removes the window unless absorbed;
//! the minimize and restore buttons stay hidden.
class CGUIWindow : public IGUIWindow
{
public:
	CGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);
	~CGUIWindow() override;

	bool onEvent(const SEvent& event) override;
	void draw() override;

	IGUIButton* getCloseButton() const override { return CloseButton; }
	IGUIButton* getMinimizeButton() const override { return MinButton; }
	IGUIButton* getMaximizeButton() const override { return RestoreButton; }

protected:
	bool isAncestorOf(const IGUIElement* element) const;
	bool onMouse(const SEvent& event);

	SWindowDrag Drag;
	IGUIButton* CloseButton;
	IGUIButton* MinButton;
	IGUIButton* RestoreButton;
};

} // namespace gui
} // namespace pelune

#endif
