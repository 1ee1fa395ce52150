#ifndef PELUNE_GUI_CGUIMENU_H
#define PELUNE_GUI_CGUIMENU_H

#include "gui/CGUIContextMenu.h"

namespace pelune
{
namespace gui
{

//! The menu bar: a context menu's items side by side along the top of the parent, each
//! opening its sub-menu below it. A click opens or closes; moving along the bar while a
//! sub-menu is open switches to the neighbour's.
class CGUIMenu : public CGUIContextMenu
{
public:
	CGUIMenu(IGUIEnvironment* environment, IGUIElement* parent, s32 id, core::rect<s32> rectangle);

	bool onEvent(const SEvent& event) override;
	void updateAbsolutePosition() override;
	void draw() override;
	void recalculateSize() override;

protected:
	core::rect<s32> getHRect(const SItem& item, const core::rect<s32>& absolute) const override;
	core::rect<s32> getRect(const SItem& item, const core::rect<s32>& absolute) const override;

private:
	bool onRelease(const core::position2d<s32>& p);
};

} // namespace gui
} // namespace pelune

#endif
