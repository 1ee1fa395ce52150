// The swap pacer of a real window: swaps at the panel's rate without drift, late frames unheld.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/FramePacer.h"

using pelune::platform::FramePacer;

TEST(FramePacer, SwapsAreHeldAPeriodApartWithoutDriftAndALateFrameStartsTheSlotsAgain)
{
	struct Step
	{
		std::int64_t now;   // when the swap returned
		std::int64_t wait;  // the wait the pacer asks for
	};
	// A period of 100: a quick frame waits for the end of its slot; one that ends at it or after
	// waits nothing and the slots start from it.
	const std::vector<Step> steps = {
		{1000, 0},    // the first swap: its slot ends at 1100
		{1030, 70},   // a fast frame waits for its slot; the next ends at 1200
		{1110, 90},   // 1200, not 1110 + 100: no drift; the next ends at 1300
		{1300, 0},    // exactly at the slot's end: no wait; the next ends at 1400
		{1450, 0},    // late: no wait, and the slots start from it (1550)
		{1460, 90},
		{1649, 1},
		{1750, 0}};
	FramePacer pacer(100);
	for (const Step& s : steps)
		EXPECT_EQ(s.wait, pacer.delayAfterSwap(s.now)) << "a swap at " << s.now;
}

TEST(FramePacer, ThePanelRateIsSixtyAndAZeroPeriodHoldsNothing)
{
	EXPECT_EQ(16666666, FramePacer::PanelPeriodNs);
	FramePacer none(0);
	for (std::int64_t now : {0, 1, 2, 1000})
		EXPECT_EQ(0, none.delayAfterSwap(now));
	// Sixty frames drawn in no time are held to one second.
	FramePacer panel(FramePacer::PanelPeriodNs);
	std::int64_t waited = 0;
	for (int frame = 0; frame < 61; ++frame)
		waited += panel.delayAfterSwap(waited);
	EXPECT_EQ(60 * FramePacer::PanelPeriodNs, waited);
}
