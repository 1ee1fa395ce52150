// The timeline controller: absolute clock, loop and clamp, callbacks, scale, clips and ranges.
#include <vector>

#include <gtest/gtest.h>

#include "collada/animation/CTimelineController.h"

using namespace pelune;
using namespace pelune::collada;

namespace
{

// One counter serves every STimeline, and constructing one sets it to zero. A test with several
// timelines must check the count before it builds the next one.
int Calls = 0;

bool count(scene::ITimelineController*, void* data)
{
	++*static_cast<int*>(data);
	return true;
}

//! A controller over [start, end] with a counting callback.
struct STimeline
{
	STimeline(int start, int end, bool loop, float scale = 1.0f)
	{
		c->setRange(start, end, true);
		c->setLoop(loop);
		c->setScale(scale);
		// The counter is cleared after the setup calls, so a callback raised by them would not be
		// counted.
		c->setCallback(&count, &Calls);
		Calls = 0;
	}
	~STimeline() { c->drop(); }

	int at(int clock)
	{
		c->update(clock);
		return c->getCurrentTime();
	}

	// Allocated on the heap because it is reference counted; the drop in the destructor releases
	// the reference that creation gave.
	CTimelineController* c = new CTimelineController;
};

const SResolvedClip Clips[] = {{"Idle", 0, 1000}, {"Walk", 2000, 2600}};
// The count must match the length of Clips, as the library holds just a pointer to the array.
const SResolvedClipLibrary Library = {2, Clips};

} // namespace

TEST(Timeline, LoopWrapsOnceClampStopsOnce)
{
	STimeline loop(0, 1000, true);
	EXPECT_EQ(loop.at(0), 0);
	// 1200 is 200 past the end, so the time goes on from the start at 200.
	EXPECT_EQ(loop.at(1200), 200);
	EXPECT_EQ(Calls, 1);

	STimeline clamp(0, 1000, false);
	clamp.at(0);
	EXPECT_EQ(clamp.at(1200), 1000);
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(clamp.at(1500), 1000);
	EXPECT_EQ(Calls, 1) << "the end is reported once";
	clamp.c->jumpTo(100);
	// The first update after the jump only sets a new base. The next one moves 1000 ms from 100,
	// reaches the end again and is reported again.
	clamp.at(5000);
	EXPECT_EQ(clamp.at(6000), 1000);
	EXPECT_EQ(Calls, 2) << "a jump clears the end";
}

TEST(Timeline, LandingOnTheEndDoesNotWrap)
{
	STimeline t(0, 1000, true);
	t.at(3000);
	// The wrap needs a time beyond the end. Exactly 1000 stays 1000 and raises no callback.
	EXPECT_EQ(t.at(4000), 1000);
	EXPECT_EQ(Calls, 0);
}

TEST(Timeline, StepsAreMeasuredFromTheClockInSinglePrecisionSeconds)
{
	STimeline fast(0, 100000, true, 2.0f);
	fast.at(5000);
	// In single precision 5.1 is about 5.0999999, so 5.1 - 5.0 falls just short of 0.1. Doubled
	// and cut to whole milliseconds, that gives 199 and not 200.
	EXPECT_EQ(fast.at(5100), 199) << "0.2 s is not exact in single precision";
	STimeline doubled(0, 1000, true, 2.0f);
	doubled.at(0);
	EXPECT_EQ(doubled.at(250), 500);
	STimeline back(0, 1000, true, -1.0f);
	back.c->jumpTo(250);
	EXPECT_EQ(back.at(7000), 250) << "the first update after a jump does not move";
	// 250 - 500 = -250, and adding the length of 1000 gives 750.
	EXPECT_EQ(back.at(7500), 750) << "backwards past the start wraps to the end";
	EXPECT_EQ(Calls, 1);
	// The last step is positive although playback runs backwards, so it does not tell the
	// direction.
	EXPECT_FLOAT_EQ(back.c->getLastStep(), 0.5f);
}

TEST(Timeline, AZeroLengthRangeCallsAtEveryCrossing)
{
	STimeline t(500, 500, true);
	t.at(0);
	EXPECT_EQ(t.at(10), 500);
	EXPECT_EQ(t.at(20), 500);
	EXPECT_EQ(Calls, 2);
}

TEST(Timeline, ClipsByIndexAndByNameIgnoringCase)
{
	CTimelineController* c = new CTimelineController;
	c->setClipLibrary(&Library);
	EXPECT_EQ(c->getClipCount(), 2);
	EXPECT_EQ(c->setClip("wALK"), 1);
	EXPECT_EQ(c->getCurrentClipIndex(), 1);
	EXPECT_EQ(c->getCurrentTime(), 2000);
	EXPECT_EQ(c->getCurrentClipLength(), 600);
	EXPECT_EQ(c->setClip("Run"), -1);
	EXPECT_EQ(c->getCurrentClipIndex(), 1) << "an unknown name changes nothing";
	c->setRange(100, 200, true);
	EXPECT_EQ(c->getRangeStart(), 2000) << "with clips the range stays the clip's";
	EXPECT_EQ(c->getCurrentTime(), 2000);
	c->update(0);
	c->update(700);
	// The clip is 600 ms long, so 700 wraps to 100 past its start at 2000. setLoop was not called
	// here: looping is the default.
	EXPECT_EQ(c->getCurrentTime(), 2100);
	EXPECT_STREQ(c->getClipName(0), "Idle");
	c->drop();
	CTimelineController empty;
	EXPECT_EQ(empty.getClipCount(), 0);
	EXPECT_EQ(empty.getClipIndex("Idle"), -1);
}
