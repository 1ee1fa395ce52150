#ifndef PELUNE_GUI_IGUICOLORSELECTDIALOG_H
#define PELUNE_GUI_IGUICOLORSELECTDIALOG_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A dialog with a hue ring and value rows; callers read the rows' edit boxes.
class IGUIColorSelectDialog : public IGUIElement
{
public:
	IGUIColorSelectDialog(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_COLOR_SELECT_DIALOG, environment, parent, id, rectangle)
	{
	}
};

} // namespace gui
} // namespace pelune

#endif
