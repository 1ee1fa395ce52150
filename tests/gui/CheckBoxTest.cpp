/*
 * Checks when a check box flips, how often it tells its parent, and how it behaves when disabled
 * or detached. Table rows of steps become mouse and key events through the fixture, and the parent
 * counts the change events. The detached case calls the box directly, since it is no longer in the
 * element tree.
 */
#include <vector>

#include <gtest/gtest.h>

#include "gui/IGUICheckBox.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

enum class ECheckStep
{
	Press,
	ReleaseIn,
	ReleaseOut,
	SpaceDown,
	SpaceUp,
	EscapeDown
};

class CheckBox : public test::WidgetFixture
{
protected:
	void step(IGUIElement* box, ECheckStep s)
	{
		switch (s)
		{
		case ECheckStep::Press:
			press(20, 20);
			break;
		case ECheckStep::ReleaseIn:
			release(20, 20);
			break;
		case ECheckStep::ReleaseOut:
			release(500, 500);
			break;
		case ECheckStep::SpaceDown:
		case ECheckStep::SpaceUp:
			// Set for the release too, so the Escape case fails only if the cancelled press still
			// counts.
			Environment->setFocus(box);
			post(test::keyEvent(KEY_SPACE, s == ECheckStep::SpaceDown));
			break;
		case ECheckStep::EscapeDown:
			post(test::keyEvent(KEY_ESCAPE, true));
			break;
		}
	}
};

} // namespace

TEST_F(CheckBox, OnlyTheMatchingReleaseFlipsItAndTellsTheParent)
{
	const struct
	{
		const char* Name;
		std::vector<ECheckStep> Steps;
		bool Checked;
	} cases[] = {
		{"click", {ECheckStep::Press, ECheckStep::ReleaseIn}, true},
		{"click twice", {ECheckStep::Press, ECheckStep::ReleaseIn, ECheckStep::Press, ECheckStep::ReleaseIn}, false},
		{"released outside", {ECheckStep::Press, ECheckStep::ReleaseOut}, false},
		{"space", {ECheckStep::SpaceDown, ECheckStep::SpaceUp}, true},
		{"escape", {ECheckStep::SpaceDown, ECheckStep::EscapeDown, ECheckStep::SpaceUp}, false},
		{"release alone", {ECheckStep::ReleaseIn}, false},
	};
	for (const auto& c : cases)
	{
		IGUICheckBox* box = Environment->addCheckBox(false, core::rect<s32>(10, 10, 110, 30), Parent, -1, L"c");
		Parent->clear();
		for (ECheckStep s : c.Steps)
			step(box, s);
		EXPECT_EQ(c.Checked, box->isChecked()) << c.Name;
		// The end state alone cannot give the count: two clicks finish unchecked but report 2
		// changes, whereas a cancelled press finishes unchecked with 0.
		const int flips = c.Name == std::string("click twice") ? 2 : (c.Checked ? 1 : 0);
		EXPECT_EQ(flips, Parent->count(EGEK_CHECKBOX_CHANGED)) << c.Name;
		Environment->removeFocus(Environment->getFocus());
		box->remove();
	}
}

TEST_F(CheckBox, WithoutAParentInputChangesNothingButSetCheckedDoes)
{
	IGUICheckBox* box = Environment->addCheckBox(false, core::rect<s32>(10, 10, 110, 30), Parent);
	// This extra reference keeps the box alive once remove() has detached it from its parent; the
	// drop at the end gives it back.
	box->grab();
	box->remove();
	box->onEvent(test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 20, 20));
	box->onEvent(test::mouseEvent(EMIE_LMOUSE_LEFT_UP, 20, 20));
	EXPECT_FALSE(box->isChecked());
	// Setting the state from code needs no parent, unlike the press and release above, which leave
	// the box unchecked.
	box->setChecked(true);
	EXPECT_TRUE(box->isChecked());
	box->drop();
}

TEST_F(CheckBox, ADisabledBoxDrawsItsSquareInTheFaceColourAndIgnoresInput)
{
	IGUICheckBox* box = Environment->addCheckBox(false, core::rect<s32>(10, 10, 110, 30), Parent);
	box->setEnabled(false);
	press(20, 20);
	release(20, 20);
	EXPECT_FALSE(box->isChecked());
	EXPECT_EQ(0, Parent->count(EGEK_CHECKBOX_CHANGED));
	Driver->Rectangles.clear();
	Environment->drawAll();
	// One rectangle in the face colour is enough, so the test does not depend on the order in
	// which the parts of the box are drawn.
	bool face = false;
	for (const test::SRecordedRectangle& r : Driver->Rectangles)
		face = face || r.UpperLeft == Environment->getSkin()->getColor(EGDC_3D_FACE);
	EXPECT_TRUE(face);
}
