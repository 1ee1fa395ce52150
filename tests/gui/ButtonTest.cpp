/*
 * Drives a button with mouse, keyboard and focus steps and checks its pressed state, the clicks
 * its parent records and what it draws. The sequence test names its steps by an enum, which the
 * fixture turns into real events, so each case is one table row. The drawing tests clear the
 * driver's recorded rectangles, draw the whole environment once and look at what was recorded.
 * Counts add up in the shared parent, so they must be cleared before a sequence starts.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/CGUIButton.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

enum class EButtonStep
{
	PressIn,
	ReleaseIn,
	ReleaseOut,
	SpaceDown,
	SpaceUp,
	EscapeDown,
	FocusAway
};

class Button : public test::WidgetFixture
{
protected:
	// Turns one step into input. The point 50,20 lies inside the buttons made at 10,10 to 110,40,
	// and 500,500 lies outside them.
	void step(IGUIElement* element, EButtonStep s)
	{
		switch (s)
		{
		case EButtonStep::PressIn:
			press(50, 20);
			break;
		case EButtonStep::ReleaseIn:
			release(50, 20);
			break;
		case EButtonStep::ReleaseOut:
			release(500, 500);
			break;
		case EButtonStep::SpaceDown:
		case EButtonStep::SpaceUp:
			// Both halves of the key stroke set the focus first, so after Escape the release still
			// goes to the button and the case proves that the press itself was cancelled.
			Environment->setFocus(element);
			post(test::keyEvent(KEY_SPACE, s == EButtonStep::SpaceDown));
			break;
		case EButtonStep::EscapeDown:
			post(test::keyEvent(KEY_ESCAPE, true));
			break;
		case EButtonStep::FocusAway:
			Environment->setFocus(Parent);
			break;
		}
	}
};

} // namespace

TEST_F(Button, EventSequencesGiveThePressedStateAndTheClicks)
{
	const struct
	{
		const char* Name;
		bool Push;
		std::vector<EButtonStep> Steps;
		bool Pressed;
		// For a push button, mouse and Space differ: two mouse strokes give 2 clicks, while two
		// Space strokes give 1, because the stroke that pops the button up again is not reported.
		int Clicks;
	} cases[] = {
		{"press", false, {EButtonStep::PressIn}, true, 0},
		{"click", false, {EButtonStep::PressIn, EButtonStep::ReleaseIn}, false, 1},
		{"released outside", false, {EButtonStep::PressIn, EButtonStep::ReleaseOut}, false, 0},
		{"space", false, {EButtonStep::SpaceDown, EButtonStep::SpaceUp}, false, 1},
		{"escape", false, {EButtonStep::SpaceDown, EButtonStep::EscapeDown, EButtonStep::SpaceUp}, false, 0},
		{"focus lost", false, {EButtonStep::PressIn, EButtonStep::FocusAway}, false, 0},
		{"push once", true, {EButtonStep::PressIn, EButtonStep::ReleaseIn}, true, 1},
		{"push twice", true, {EButtonStep::PressIn, EButtonStep::ReleaseIn, EButtonStep::PressIn, EButtonStep::ReleaseIn}, false, 2},
		{"push outside", true, {EButtonStep::PressIn, EButtonStep::ReleaseOut}, false, 0},
		{"push space", true, {EButtonStep::SpaceDown, EButtonStep::SpaceUp}, true, 1},
		{"push space twice", true, {EButtonStep::SpaceDown, EButtonStep::SpaceUp, EButtonStep::SpaceDown, EButtonStep::SpaceUp}, false, 1},
		{"push keeps on focus loss", true, {EButtonStep::SpaceDown, EButtonStep::FocusAway}, true, 0},
	};
	for (const auto& c : cases)
	{
		IGUIButton* button = Environment->addButton(core::rect<s32>(10, 10, 110, 40), Parent, 7, L"OK");
		button->setIsPushButton(c.Push);
		Parent->clear();
		for (EButtonStep s : c.Steps)
			step(button, s);
		EXPECT_EQ(c.Pressed, button->isPressed()) << c.Name;
		EXPECT_EQ(c.Clicks, Parent->count(EGEK_BUTTON_CLICKED)) << c.Name;
		// Focus is given up before the button goes, so the next case does not start with the old
		// button focused.
		Environment->removeFocus(Environment->getFocus());
		button->remove();
	}
}

TEST_F(Button, APressOutsideWhileFocusedGivesUpTheFocusAndIsNotTaken)
{
	IGUIButton* button = Environment->addButton(core::rect<s32>(10, 10, 110, 40), Parent);
	Environment->setFocus(button);
	// Handed straight to the button, because 300,300 is outside it. False means that the button
	// did not consume the press.
	EXPECT_FALSE(button->onEvent(test::mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, 300, 300)));
	EXPECT_EQ(nullptr, Environment->getFocus());
	EXPECT_FALSE(button->isPressed());
}

TEST_F(Button, ADisabledButtonPassesEventsAndDrawsItsCaptionGrey)
{
	IGUIButton* button = Environment->addButton(core::rect<s32>(10, 10, 110, 40), Parent, -1, L"x");
	button->setEnabled(false);
	press(50, 20);
	release(50, 20);
	EXPECT_FALSE(button->isPressed());
	EXPECT_EQ(0, Parent->count(EGEK_BUTTON_CLICKED));
	// The press and the release both reach the parent, hence 2.
	EXPECT_EQ(2, Parent->Passed);
	Driver->Rectangles.clear();
	Environment->drawAll();
	ASSERT_FALSE(Driver->Rectangles.empty());
	EXPECT_EQ(Environment->getSkin()->getColor(EGDC_GRAY_TEXT), Driver->Rectangles.back().UpperLeft);
}

TEST_F(Button, OneImageSinksByAPixelWhenPressed)
{
	boost::intrusive_ptr<video::ITexture> picture = texture("gui_button_image", 20, 10);
	IGUIButton* button = Environment->addButton(core::rect<s32>(10, 10, 110, 40), Parent);
	button->setImage(picture);
	button->setDrawBorder(false);
	Driver->Rectangles.clear();
	Environment->drawAll();
	ASSERT_EQ(1u, Driver->Rectangles.size());
	// The 20 x 10 image is centred in the 100 x 30 button: the centre is 60,25, so it spans 50 to
	// 70 and 20 to 30.
	EXPECT_EQ(core::rect<s32>(50, 20, 70, 30), Driver->Rectangles[0].Destination);
	button->setPressed(true);
	Driver->Rectangles.clear();
	Environment->drawAll();
	ASSERT_EQ(1u, Driver->Rectangles.size());
	EXPECT_EQ(core::rect<s32>(51, 21, 71, 31), Driver->Rectangles[0].Destination);
	// A sprite set before the bank leaves the state without one.
	button->setSprite(EGBS_BUTTON_UP, 3);
	button->setSpriteBank(Environment->getSkin()->getSpriteBank());
	button->setPressed(false);
	Driver->Rectangles.clear();
	Environment->drawAll();
	// The image alone is drawn; a sprite for the up state would have added a second rectangle.
	EXPECT_EQ(1u, Driver->Rectangles.size());
}
