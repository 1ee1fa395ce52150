/*
 * Declares a numeric field whose value lives as text in a child edit box, with the range, step and
 * format kept beside it.
 */
#ifndef PELUNE_GUI_CGUISPINBOX_H
#define PELUNE_GUI_CGUISPINBOX_H

#include "gui/IGUISpinBox.h"

namespace pelune
{
namespace gui
{

class IGUIButton;

class CGUISpinBox : public IGUISpinBox
{
public:
	//! The most decimal places a format asks for; the text buffer holds 99 characters.
	static constexpr s32 MaxDecimalPlaces = 40;

	CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
				const core::rect<s32>& rectangle);
	~CGUISpinBox() override;

	bool onEvent(const SEvent& event) override;
	void setText(const wchar_t* text) override;
	const wchar_t* getText() const override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	IGUIEditBox* getEditBox() const override { return EditBox; }
	// The value is rounded by the format and clamped to the range, so getValue may return
	// something else than what was passed.
	void setValue(f32 value) override;
	f32 getValue() const override;
	void setRange(f32 min, f32 max) override;
	f32 getMin() const override { return RangeMin; }
	f32 getMax() const override { return RangeMax; }
	void setStepSize(f32 step = 1.0f) override { StepSize = step; }
	void setDecimalPlaces(s32 places) override;
	f32 getStepSize() const override { return StepSize; }
	// Needed after the edit box's text has been changed directly, because such a change bypasses
	// the range.
	void verifyValueRange();

	IGUIButton* getUpButton() const { return ButtonSpinUp; }
	IGUIButton* getDownButton() const { return ButtonSpinDown; }
	s32 getDecimalPlaces() const { return DecimalPlaces; }

private:
	//! The value as text in the current format, unchecked.
	void formatValue(f32 value);

	// One reference is held to each child from the constructor on; the getters lend the pointers
	// without adding another.
	IGUIEditBox* EditBox;
	IGUIButton* ButtonSpinUp;
	IGUIButton* ButtonSpinDown;
	f32 StepSize;
	// Both limits are inclusive, and they start at the full range of a float, which leaves the
	// value unrestricted.
	f32 RangeMin;
	f32 RangeMax;
	// A printf format for one number, rebuilt whenever DecimalPlaces changes; the two must stay in
	// step.
	core::stringw FormatString;
	s32 DecimalPlaces;
};

} // namespace gui
} // namespace pelune

#endif
