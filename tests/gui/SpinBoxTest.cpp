/*
 * Exercises the spin box through its text, value, range and arrow buttons. Text put into the inner
 * edit box is parsed when the value is read, while values set on the box are clamped and written
 * back as fixed-point text. The last tests load extreme settings from attributes and build the box
 * without a skin.
 */
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "core/attributes/IAttributes.h"
#include "core/io/IFileSystem.h"
#include "gui/CGUISpinBox.h"
#include "gui/IGUIButton.h"
#include "gui/IGUIEditBox.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class SpinBox : public test::WidgetFixture
{
protected:
	CGUISpinBox* spin(const wchar_t* text = L"0.0")
	{
		return static_cast<CGUISpinBox*>(Environment->addSpinBox(text, core::rect<s32>(10, 10, 110, 30), Parent));
	}
};

} // namespace

TEST_F(SpinBox, TheTextIsReadUpToTheFirstCharacterThatFitsNoNumber)
{
	// An exponent counts only after a decimal point: "1e5" stops at the e and gives 1, while
	// "1.5e2" gives 150. A leading plus already ends the reading, so "+3" gives 0.
	const struct
	{
		const wchar_t* Text;
		f32 Value;
	} cases[] = {{L"1e5", 1.0f},	{L"1.5e2", 150.0f}, {L"3,5", 3.0f},	 {L"-2.25", -2.25f},
				 {L"+3", 0.0f},		{L"abc", 0.0f},		{L"12abc", 12.0f}, {L"0.5e-1", 0.05f},
				 {L"", 0.0f},		{L"7.", 7.0f}};
	CGUISpinBox* box = spin();
	for (const auto& c : cases)
	{
		box->getEditBox()->setText(c.Text);
		EXPECT_FLOAT_EQ(c.Value, box->getValue()) << std::wstring(c.Text).size();
	}
}

TEST_F(SpinBox, FormatsOnFirstUseAndKeepsToTheRange)
{
	CGUISpinBox* box = spin(L"1.5");
	EXPECT_STREQ(L"1.5", box->getText());
	box->setValue(1.5f);
	EXPECT_STREQ(L"1.500000", box->getText());
	box->setDecimalPlaces(2);
	EXPECT_STREQ(L"1.50", box->getText());

	// The minimum is tested first, so a minimum above the maximum wins from below only.
	box->setRange(5.0f, 1.0f);
	EXPECT_STREQ(L"5.00", box->getText());
	box->setValue(7.0f);
	EXPECT_STREQ(L"7.00", box->getText());

	box->setRange(0.0f, 2.0f);
	box->setStepSize(1.5f);
	box->setValue(1.0f);
	Parent->clear();
	// 1.0 + 1.5 would be 2.5 and is held at the maximum of 2; the next click goes down from there
	// to 0.50.
	box->onEvent(test::makeClick(box->getUpButton()));
	EXPECT_STREQ(L"2.00", box->getText());
	EXPECT_EQ(1, Parent->count(EGEK_SPINBOX_CHANGED));
	box->onEvent(test::makeClick(box->getDownButton()));
	EXPECT_STREQ(L"0.50", box->getText());
	EXPECT_EQ(2, Parent->count(EGEK_SPINBOX_CHANGED));
}

TEST_F(SpinBox, DecimalPlacesFromAFileAreCappedAndTheTextStaysWhole)
{
	CGUISpinBox* box = spin();
	io::IAttributes* attributes = FileSystem->createEmptyAttributes();
	box->serializeAttributes(attributes);
	attributes->setAttribute("DecimalPlaces", 200);
	// The wide range keeps the huge value set below from being clamped.
	attributes->setAttribute("Min", -1.0e30f);
	attributes->setAttribute("Max", 1.0e30f);
	box->deserializeAttributes(attributes);
	attributes->drop();
	EXPECT_EQ(CGUISpinBox::MaxDecimalPlaces, box->getDecimalPlaces());
	box->setValue(-1.0e30f);
	const std::wstring text(box->getText());
	EXPECT_EQ(L'-', text.front());
	// Counts the digits after the point; text cut short by a small buffer would have too few.
	EXPECT_EQ(static_cast<size_t>(CGUISpinBox::MaxDecimalPlaces), text.size() - text.find(L'.') - 1);
	EXPECT_FLOAT_EQ(-1.0e30f, box->getValue());
}

TEST_F(SpinBox, WithoutASkinTheButtonsAreSixteenWideAndLabelled)
{
	// Has to precede spin(), because the buttons are laid out when the box is created.
	Environment->setSkin(nullptr);
	CGUISpinBox* box = spin();
	// Relative to the box, which is 100 by 20: 100 - 16 = 84, with a one-pixel gap between the two
	// buttons.
	EXPECT_EQ(core::rect<s32>(84, 0, 100, 10), box->getUpButton()->getRelativePosition());
	EXPECT_EQ(core::rect<s32>(84, 11, 100, 20), box->getDownButton()->getRelativePosition());
	EXPECT_STREQ(L"+", box->getUpButton()->getText());
	EXPECT_STREQ(L"-", box->getDownButton()->getText());
}
