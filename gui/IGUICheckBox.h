#ifndef PELUNE_GUI_IGUICHECKBOX_H
#define PELUNE_GUI_IGUICHECKBOX_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

//! A two-state box with its caption on the right.
class IGUICheckBox : public IGUIElement
{
public:
	IGUICheckBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_CHECK_BOX, environment, parent, id, rectangle)
	{
	}

	//! Sends nothing.
	virtual void setChecked(bool checked) = 0;
	virtual bool isChecked() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
