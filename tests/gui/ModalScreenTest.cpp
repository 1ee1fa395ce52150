/*
 * Tests a modal screen that holds one button: how it keeps the focus, flashes the button's outline
 * and disappears with its last child. The screen is added without a parent and so sits beside
 * Parent, which serves as the element outside it. Flashing is observed by setting the clock,
 * drawing once and counting matching rectangles.
 */
#include <gtest/gtest.h>

#include "core/os.h"
#include "gui/IGUIButton.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

class ModalScreen : public test::WidgetFixture
{
protected:
	void SetUp() override
	{
		WidgetFixture::SetUp();
		Screen = Environment->addModalScreen(nullptr);
		Child = Environment->addButton(core::rect<s32>(100, 100, 200, 130), Screen);
	}
	//! Outline rectangles drawn at the time: the child's rectangle grown by one.
	int outlinesAt(u32 time)
	{
		os::Timer::setTime(time);
		Driver->Rectangles.clear();
		Environment->drawAll();
		int n = 0;
		for (const test::SRecordedRectangle& r : Driver->Rectangles)
			n += r.Destination == core::rect<s32>(99, 99, 201, 131) ? 1 : 0;
		return n;
	}
	IGUIElement* Screen = nullptr;
	IGUIButton* Child = nullptr;
};

} // namespace

TEST_F(ModalScreen, CoversItsParentAndGivesItsChildTheFocus)
{
	EXPECT_EQ(EGUIET_MODAL_SCREEN, Screen->getType());
	EXPECT_EQ(core::rect<s32>(0, 0, 1024, 600), Screen->getAbsolutePosition());
	EXPECT_EQ(Child, Environment->getFocus());
	// Nothing outside it takes the focus.
	EXPECT_FALSE(Environment->setFocus(Parent));
	EXPECT_EQ(Child, Environment->getFocus());
}

TEST_F(ModalScreen, APressBesideTheChildFlashesItsOutlineInSeventyMillisecondSteps)
{
	os::Timer::setTime(1000);
	EXPECT_TRUE(press(500, 500));
	IGUIElement* focus = Environment->getFocus();
	EXPECT_TRUE(focus == Child || focus == Screen);
	// The steps follow the clock, not the time since the press: 1050 / 70 = 15 is odd and shows
	// the outline, 1120 / 70 = 16 is even and hides it. 1330 / 70 = 19 is odd too, but by then 330
	// ms have passed and the flash is over.
	const struct
	{
		u32 Time;
		int Outlines;
	} frames[] = {{1000, 0}, {1050, 1}, {1120, 0}, {1190, 1}, {1260, 0}, {1299, 0}, {1330, 0}, {1400, 0}};
	for (const auto& f : frames)
		EXPECT_EQ(f.Outlines, outlinesAt(f.Time)) << f.Time;
}

TEST_F(ModalScreen, RemovingTheFocusFromItIsRefused)
{
	Environment->setFocus(Screen);
	ASSERT_EQ(Screen, Environment->getFocus());
	os::Timer::setTime(2000);
	EXPECT_FALSE(Environment->removeFocus(Screen));
	// Refusing the removal starts the same flash: 2070 / 70 = 29 is odd, and only 70 ms have
	// passed.
	EXPECT_EQ(1, outlinesAt(2010 + 60));
}

TEST_F(ModalScreen, ClosingTheOnlyChildRemovesItAtOnce)
{
	Environment->removeFocus(Child);
	// The two children are Parent and Screen, so the single one left after the removal must be
	// Parent.
	ASSERT_EQ(2u, Environment->getChildren().size());
	Child->remove();
	EXPECT_EQ(1u, Environment->getChildren().size());
	EXPECT_EQ(Parent, Environment->getChildren().front());
}
