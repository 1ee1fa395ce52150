#ifndef PELUNE_GUI_IGUISPINBOX_H
#define PELUNE_GUI_IGUISPINBOX_H

#include "gui/IGUIElement.h"

namespace pelune
{
namespace gui
{

class IGUIEditBox;

//! A number kept as the text of an edit box, with up and down buttons and a range.
class IGUISpinBox : public IGUIElement
{
public:
	IGUISpinBox(IGUIEnvironment* environment, IGUIElement* parent, s32 id, const core::rect<s32>& rectangle)
		: IGUIElement(EGUIET_SPIN_BOX, environment, parent, id, rectangle)
	{
	}

	virtual IGUIEditBox* getEditBox() const = 0;
	virtual void setValue(f32 value) = 0;
	virtual f32 getValue() const = 0;
	//! No order check: the minimum is tested first, and a maximum below it pulls nothing down.
	virtual void setRange(f32 min, f32 max) = 0;
	virtual f32 getMin() const = 0;
	virtual f32 getMax() const = 0;
	virtual void setStepSize(f32 step = 1.0f) = 0;
	//! -1: the format's default precision. Larger counts are capped at MaxDecimalPlaces.
	virtual void setDecimalPlaces(s32 places) = 0;
	virtual f32 getStepSize() const = 0;
};

} // namespace gui
} // namespace pelune

#endif
