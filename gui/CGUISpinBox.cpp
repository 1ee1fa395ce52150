/*
 * Joins an edit box and two buttons into a number field. The edit box's text is the only place the
 * value is kept: getValue parses it, and setValue formats a number into it and then clamps it to
 * the range. The current format therefore limits the precision, and 1.26 set with one decimal
 * place reads back as 1.3. Button clicks and the enter key arrive in onEvent, which adjusts the
 * text and then tells the parent.
 */
#include "gui/CGUISpinBox.h"

#include <cfloat>
#include <cwchar>

#include "core/StringConversions.h"
#include "core/attributes/IAttributes.h"
#include "core/fast_atof.h"
#include "core/os.h"
#include "gui/GUIEvent.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEditBox.h"
#include "gui/IGUIEnvironment.h"
#include "gui/IGUISkin.h"

namespace pelune
{
namespace gui
{

CGUISpinBox::CGUISpinBox(const wchar_t* text, IGUIEnvironment* environment, IGUIElement* parent, s32 id,
						 const core::rect<s32>& rectangle)
	: IGUISpinBox(environment, parent, id, rectangle), EditBox(nullptr), ButtonSpinUp(nullptr),
	  ButtonSpinDown(nullptr), StepSize(1.0f), RangeMin(-FLT_MAX), RangeMax(FLT_MAX), FormatString(L"%f"),
	  DecimalPlaces(-1)
{
	// The buttons share a column of width b at the right and the edit box takes the rest less one
	// pixel. With a size of 100 by 20 and b at 16, up is (84, 0, 100, 10), down is (84, 11, 100,
	// 20) and the edit box is (0, 0, 83, 20).
	const s32 w = rectangle.getWidth();
	const s32 h = rectangle.getHeight();
	IGUISkin* skin = Environment->getSkin();
	const s32 b = skin ? skin->getSize(EGDS_SCROLLBAR_SIZE) : 16;
	IGUISpriteBank* sprites = skin ? skin->getSpriteBank() : nullptr;

	ButtonSpinDown = Environment->addButton(core::rect<s32>(w - b, h / 2 + 1, w, h), this);
	// The spin box keeps its own reference to each of the three children, so the pointers stay
	// valid until the destructor drops them.
	ButtonSpinDown->grab();
	ButtonSpinDown->setSubElement(true);
	ButtonSpinDown->setTabStop(false);
	ButtonSpinDown->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_CENTER, EGA_LOWER_RIGHT);

	ButtonSpinUp = Environment->addButton(core::rect<s32>(w - b, 0, w, h / 2), this);
	ButtonSpinUp->grab();
	ButtonSpinUp->setSubElement(true);
	ButtonSpinUp->setTabStop(false);
	ButtonSpinUp->setEdgeAlignment(EGA_LOWER_RIGHT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_CENTER);

	if (sprites)
	{
		const video::SColor color = skin->getColor(EGDC_WINDOW_SYMBOL);
		const s32 down = static_cast<s32>(skin->getIcon(EGDI_SMALL_CURSOR_DOWN));
		const s32 up = static_cast<s32>(skin->getIcon(EGDI_SMALL_CURSOR_UP));
		ButtonSpinDown->setSpriteBank(sprites);
		ButtonSpinDown->setSprite(EGBS_BUTTON_UP, down, color);
		// Both button states use the same sprite, so the arrow itself does not change when
		// pressed.
		ButtonSpinDown->setSprite(EGBS_BUTTON_DOWN, down, color);
		ButtonSpinUp->setSpriteBank(sprites);
		ButtonSpinUp->setSprite(EGBS_BUTTON_UP, up, color);
		ButtonSpinUp->setSprite(EGBS_BUTTON_DOWN, up, color);
	}
	else
	{
		ButtonSpinDown->setText(L"-");
		ButtonSpinUp->setText(L"+");
	}

	EditBox = Environment->addEditBox(text, core::rect<s32>(0, 0, w - b - 1, h), true, this, -1);
	EditBox->grab();
	EditBox->setSubElement(true);
	EditBox->setEdgeAlignment(EGA_UPPER_LEFT, EGA_LOWER_RIGHT, EGA_UPPER_LEFT, EGA_LOWER_RIGHT);
}

CGUISpinBox::~CGUISpinBox()
{
	ButtonSpinUp->drop();
	ButtonSpinDown->drop();
	EditBox->drop();
}

void CGUISpinBox::setValue(f32 value)
{
	formatValue(value);
	verifyValueRange();
}

void CGUISpinBox::formatValue(f32 value)
{
	wchar_t buffer[99];
	// A negative result means the text did not fit or could not be converted. The edit box then
	// keeps its previous text, and so the previous value.
	if (std::swprintf(buffer, 99, FormatString.c_str(), static_cast<double>(value)) < 0)
	{
		os::Printer::log("spin box: the value does not fit its text", ELL_WARNING);
		return;
	}
	EditBox->setText(buffer);
}

f32 CGUISpinBox::getValue() const
{
	const wchar_t* text = EditBox->getText();
	if (!text)
		return 0.0f;
	const core::stringc narrow = core::stringw2stringc(text);
	f32 value = 0.0f;
	core::fast_atof_move(narrow.c_str(), value);
	return value;
}

// The present value is checked at once, so narrowing the range can rewrite the text.
void CGUISpinBox::setRange(f32 min, f32 max)
{
	RangeMin = min;
	RangeMax = max;
	verifyValueRange();
}

void CGUISpinBox::verifyValueRange()
{
	// One pass: a formatted bound that reads back a little beyond itself is not chased, and
	// a maximum below the minimum never pulls a value down.
	const f32 v = getValue();
	if (v < RangeMin)
		formatValue(RangeMin);
	else if (v > RangeMax && RangeMax >= RangeMin)
		formatValue(RangeMax);
}

void CGUISpinBox::setDecimalPlaces(s32 places)
{
	// Any negative count selects plain %f. The upper limit keeps the longest text within the
	// buffer: a sign, 39 digits of the largest float, the point and 40 places make 81 characters.
	DecimalPlaces = places < 0 ? -1 : (places > MaxDecimalPlaces ? MaxDecimalPlaces : places);
	if (DecimalPlaces == -1)
		FormatString = L"%f";
	else
		FormatString = L"%." + core::stringc2stringw(std::to_string(DecimalPlaces).c_str()) + L"f";
	// Reformats the text already shown. Going to fewer places rounds the stored value for good,
	// since no more exact copy exists.
	setValue(getValue());
}

void CGUISpinBox::setText(const wchar_t* text)
{
	EditBox->setText(text);
	// Reading the text back and formatting it gives typed text the current format: "7" becomes
	// "7.000000" under %f.
	setValue(getValue());
	verifyValueRange();
}

const wchar_t* CGUISpinBox::getText() const { return EditBox->getText(); }

// Handles its own children's events and passes the rest up. The parent is told only after the
// value has been adjusted, so a handler that calls getValue sees the new one. Calls to setValue or
// setText from code report nothing.
bool CGUISpinBox::onEvent(const SEvent& event)
{
	if (!isEnabled() || event.EventType != EET_GUI_EVENT)
		return passToParent(this, event);
	bool changed = false;
	if (event.GUIEvent.EventType == EGEK_BUTTON_CLICKED && event.GUIEvent.Caller == ButtonSpinUp)
	{
		setValue(getValue() + StepSize);
		changed = true;
	}
	else if (event.GUIEvent.EventType == EGEK_BUTTON_CLICKED && event.GUIEvent.Caller == ButtonSpinDown)
	{
		setValue(getValue() - StepSize);
		changed = true;
	}
	else if (event.GUIEvent.EventType == EGEK_EDITBOX_ENTER && event.GUIEvent.Caller == EditBox)
	{
		// Only a value out of range is rewritten here. One within the range keeps the text exactly
		// as typed, without being reformatted.
		verifyValueRange();
		changed = true;
	}
	if (!changed)
		return passToParent(this, event);
	reportToParent(this, EGEK_SPINBOX_CHANGED);
	return true;
}

void CGUISpinBox::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IGUISpinBox::serializeAttributes(out, options);
	out->addFloat("Min", getMin());
	out->addFloat("Max", getMax());
	out->addFloat("Step", getStepSize());
	out->addInt("DecimalPlaces", DecimalPlaces);
}

void CGUISpinBox::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IGUISpinBox::deserializeAttributes(in, options);
	// The range and step come first, so that setDecimalPlaces, which reformats the value, checks
	// it against the new limits.
	setRange(in->getFloat("Min"), in->getFloat("Max"));
	setStepSize(in->getFloat("Step"));
	setDecimalPlaces(in->getInt("DecimalPlaces"));
}

} // namespace gui
} // namespace pelune
