/*
 * Drives a scroll bar through its setters, synthetic input events and drawn frames, then reads
 * back its position, its thumb and arrow geometry, and the change reports its parent received.
 * Time comes from a global that replaces the engine's real-time clock, so the repeat steps of a
 * held press depend only on the times a test passes to drawAt(). The fixture installs that clock
 * after the base set-up and removes it before the base tear-down.
 */
#include <gtest/gtest.h>

#include "core/os.h"
#include "gui/CGUIScrollBar.h"
#include "gui/IGUIButton.h"
#include "tests/gui/WidgetFixture.h"

using namespace pelune;
using namespace pelune::gui;

namespace
{

// A global because the timer takes a plain function pointer, which can carry no state of its own.
u32 g_scrollBarRealTime = 0;

u32 scrollBarRealTime() { return g_scrollBarRealTime; }

class ScrollBar : public test::WidgetFixture
{
protected:
	void SetUp() override
	{
		WidgetFixture::SetUp();
		g_scrollBarRealTime = 0;
		os::Timer::setRealTimeSource(&scrollBarRealTime);
	}
	void TearDown() override
	{
		// Null takes the test clock out again, so later tests do not read a frozen time.
		os::Timer::setRealTimeSource(nullptr);
		WidgetFixture::TearDown();
	}
	//! Horizontal, 200 long and 20 thick, at (0, 0) of the screen.
	CGUIScrollBar* bar(const core::rect<s32>& r = core::rect<s32>(0, 0, 200, 20), bool horizontal = true)
	{
		return static_cast<CGUIScrollBar*>(Environment->addScrollBar(horizontal, r, Parent));
	}
	// The clock is set first, because a held press is advanced while the bar is being drawn.
	void drawAt(u32 realTime)
	{
		g_scrollBarRealTime = realTime;
		Environment->drawAll();
	}
};

} // namespace

TEST_F(ScrollBar, PositionsMaximaAndStepsAreClamped)
{
	CGUIScrollBar* b = bar();
	// The cases share one bar and run in order, each starting from what the last one left.
	// "smaller maximum" finds the position at 100 and pulls it down to 40, and "zero steps" first
	// has to raise the maximum from 0 back to 100.
	const struct
	{
		const char* Name;
		void (*Apply)(CGUIScrollBar*);
		s32 Pos, Max, Small, Large;
	} cases[] = {
		{"below 0", [](CGUIScrollBar* s) { s->setPos(-5); }, 0, 100, 10, 50},
		{"past the maximum", [](CGUIScrollBar* s) { s->setPos(101); }, 100, 100, 10, 50},
		{"smaller maximum", [](CGUIScrollBar* s) { s->setMax(40); }, 40, 40, 10, 50},
		{"negative maximum", [](CGUIScrollBar* s) { s->setMax(-1); }, 0, 0, 10, 50},
		{"zero steps", [](CGUIScrollBar* s) { s->setMax(100); s->setSmallStep(0); s->setLargeStep(-3); }, 0, 100, 10, 50},
		{"own steps", [](CGUIScrollBar* s) { s->setSmallStep(3); s->setLargeStep(7); }, 0, 100, 3, 7},
	};
	for (const auto& c : cases)
	{
		c.Apply(b);
		EXPECT_EQ(c.Pos, b->getPos()) << c.Name;
		EXPECT_EQ(c.Max, b->getMax()) << c.Name;
		EXPECT_EQ(c.Small, b->getSmallStep()) << c.Name;
		EXPECT_EQ(c.Large, b->getLargeStep()) << c.Name;
		// With a maximum of 0 there is nowhere to scroll, so the arrow is disabled.
		EXPECT_EQ(c.Max != 0, b->getUpButton()->isEnabled()) << c.Name;
	}
}

TEST_F(ScrollBar, WheelAndKeysMoveItWhileFocusedAndReportAsTheyShould)
{
	CGUIScrollBar* b = bar();
	// Without focus the wheel reaches the parent.
	EXPECT_FALSE(b->onEvent(test::mouseEvent(EMIE_MOUSE_WHEEL, 50, 10, 1.0f)));
	EXPECT_EQ(1, Parent->Passed);
	Environment->setFocus(b);
	Parent->clear();
	// At 0 a wheel turn up cannot move it and still reports.
	EXPECT_TRUE(b->onEvent(test::mouseEvent(EMIE_MOUSE_WHEEL, 50, 10, 1.0f)));
	EXPECT_EQ(1, Parent->count(EGEK_SCROLL_BAR_CHANGED));
	// Only whole notches count: -2.5 moves two small steps of 10, giving 20 and not 25.
	EXPECT_TRUE(b->onEvent(test::mouseEvent(EMIE_MOUSE_WHEEL, 50, 10, -2.5f)));
	EXPECT_EQ(20, b->getPos());
	// A key that cannot move it is absorbed without a report; a release is passed on.
	b->setPos(0);
	Parent->clear();
	EXPECT_TRUE(b->onEvent(test::keyEvent(KEY_HOME, true)));
	EXPECT_EQ(0, Parent->count(EGEK_SCROLL_BAR_CHANGED));
	EXPECT_FALSE(b->onEvent(test::keyEvent(KEY_HOME, false)));
	EXPECT_EQ(1, Parent->Passed);
	// Each key starts from the position the previous one left: from 0 to the end at 100, a large
	// step of 50 back to 50, a small step of 10 to 40, and so on. All six move the bar, hence six
	// reports.
	const struct
	{
		EKEY_CODE Key;
		s32 Pos;
	} keys[] = {{KEY_END, 100}, {KEY_PRIOR, 50}, {KEY_LEFT, 40}, {KEY_DOWN, 50}, {KEY_NEXT, 100}, {KEY_HOME, 0}};
	for (const auto& k : keys)
	{
		EXPECT_TRUE(b->onEvent(test::keyEvent(k.Key, true)));
		EXPECT_EQ(k.Pos, b->getPos()) << k.Key;
	}
	EXPECT_EQ(6, Parent->count(EGEK_SCROLL_BAR_CHANGED));
	// The arrows move by a small step and always report.
	b->onEvent(test::makeClick(b->getUpButton()));
	// The up arrow, clicked at 0, moved nothing yet made the seventh report; this click makes the
	// eighth.
	b->onEvent(test::makeClick(b->getDownButton()));
	EXPECT_EQ(10, b->getPos());
	EXPECT_EQ(8, Parent->count(EGEK_SCROLL_BAR_CHANGED));
}

TEST_F(ScrollBar, AHeldTrayPressStepsTowardThePointerAtMostEveryTwoHundredMilliseconds)
{
	CGUIScrollBar* b = bar();
	drawAt(0);
	// (150 - 30) / (200 - 60) x 100 = 85.7: the pointer stands for 85.
	ASSERT_EQ(85, b->getPosFromMousePos(150, 10));
	EXPECT_TRUE(press(150, 10));
	EXPECT_EQ(0, b->getPos());
	// A step needs more than 200 ms since the last one. The press came at 0, so 200 is too early
	// and 201 steps by 50; 401 is again exactly 200 later, and 402 steps. That step would reach
	// 100 but stops at the pointer's 85, where later frames neither move nor report.
	const struct
	{
		u32 Time;
		s32 Pos;
	} frames[] = {{200, 0}, {201, 50}, {400, 50}, {401, 50}, {402, 85}, {1000, 85}};
	for (const auto& f : frames)
	{
		drawAt(f.Time);
		EXPECT_EQ(f.Pos, b->getPos()) << f.Time;
	}
	EXPECT_EQ(2, Parent->count(EGEK_SCROLL_BAR_CHANGED));
	// Releasing ends the repeats.
	release(150, 10);
	b->setPos(0);
	drawAt(5000);
	EXPECT_EQ(0, b->getPos());
}

TEST_F(ScrollBar, ABarWithNoRoomForItsThumbStandsForPositionZero)
{
	// Length less three thicknesses is the thumb's travel: 0, -10 and -40 here. It is a divisor in
	// the position formula, so these sizes need an answer of their own.
	const struct
	{
		core::rect<s32> Rect;
		bool Horizontal;
	} cases[] = {{core::rect<s32>(0, 0, 60, 20), true}, {core::rect<s32>(0, 0, 20, 50), false},
				 {core::rect<s32>(0, 0, 20, 20), true}};
	for (const auto& c : cases)
	{
		CGUIScrollBar* b = bar(c.Rect, c.Horizontal);
		EXPECT_EQ(0, b->getPosFromMousePos(15, 15));
		EXPECT_EQ(0, b->getPosFromMousePos(0, 0));
		b->remove();
	}
}

TEST_F(ScrollBar, AfterAResizeTheArrowsSitAtTheNewEnds)
{
	CGUIScrollBar* b = bar();
	b->setPos(50);
	b->setRelativePosition(core::rect<s32>(0, 0, 300, 20));
	EXPECT_EQ(core::rect<s32>(0, 0, 20, 20), b->getUpButton()->getRelativePosition());
	// The arrows are squares of the bar's thickness, so the far one starts at 300 - 20 = 280.
	EXPECT_EQ(core::rect<s32>(280, 0, 300, 20), b->getDownButton()->getRelativePosition());
	drawAt(0);
	// The thumb's left edge: offset 10 + 50 x 240 / 100, plus the thickness, less half a thumb.
	EXPECT_EQ(10 + 120 + 20 - 10, b->getSliderRect().UpperLeftCorner.X);
}
