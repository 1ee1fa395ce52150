#ifndef PELUNE_GUI_IGUIWINDOW_H
#define PELUNE_GUI_IGUIWINDOW_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

class IGUIButton;

//! A movable frame with a title bar and a close button.
class IGUIWindow : public IGUIElement
{
public:
	IGUIWindow(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_WINDOW, environment, parent, id, rectangle)
	{
	}

	virtual IGUIButton* getCloseButton() const = 0;
	virtual IGUIButton* getMinimizeButton() const = 0;
	virtual IGUIButton* getMaximizeButton() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
