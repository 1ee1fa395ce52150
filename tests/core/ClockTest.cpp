/*
 * Drives the engine's static timer with a fake real-time clock and checks the virtual time after
 * every step. Each case is a table of operations that one parameterised test plays back, so new
 * behaviour is covered by adding rows. Two further tests cover the CTimer object, which works on
 * the same static state, and the real wall clock. Because that state is shared, each test resets
 * the timer before use.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/CTimer.h"
#include "core/os.h"

using namespace pelune;
using os::Timer;

namespace
{

// Stands in for the real clock in milliseconds; it moves only when a test changes it.
u32 FakeNow = 0;
u32 fakeClock() { return FakeNow; }

enum EOp
{
	Advance, // the real clock moves on by Arg ms (no tick)
	Tick,
	SetTime,
	Stop,
	Start,
	Speed, // Arg / 100
	Expect
};

// One operation with the state expected right after it. Arg is ignored by Tick, Stop, Start and
// Expect.
struct SStep
{
	EOp Op;
	s64 Arg;
	u32 Time;     // expected getTime() after the step
	bool Stopped; // expected isStopped() after the step
};

struct SCase
{
	const char* Name;
	std::vector<SStep> Steps;
};

class Clock : public ::testing::TestWithParam<SCase>
{
protected:
	void SetUp() override
	{
		// The reset clears what an earlier test left, and the fake source is installed before
		// initTimer so that the timer starts from 5000 rather than from the wall clock.
		Timer::reset();
		FakeNow = 5000;
		Timer::setRealTimeSource(fakeClock);
		Timer::initTimer();
	}
	void TearDown() override { Timer::reset(); }
};

TEST_P(Clock, FollowsTheInjectedRealTime)
{
	int i = 0;
	for (const SStep& s : GetParam().Steps)
	{
		switch (s.Op)
		{
		case Advance: FakeNow += static_cast<u32>(s.Arg); break;
		case Tick: Timer::tick(); break;
		case SetTime: Timer::setTime(static_cast<u32>(s.Arg)); break;
		case Stop: Timer::stopTimer(); break;
		case Start: Timer::startTimer(); break;
		case Speed: Timer::setSpeed(s.Arg / 100.f); break;
		case Expect: break;
		}
		EXPECT_EQ(Timer::getTime(), s.Time) << GetParam().Name << ", step " << i;
		EXPECT_EQ(Timer::isStopped(), s.Stopped) << GetParam().Name << ", step " << i;
		++i;
	}
}

// Virtual time grows by the real time passed times the speed: at 200, 250 ms turn 1000 into 1500.
// A surplus start counts as stopped until a stop balances it, and that stop takes in the waiting
// 30 ms at once, giving 100 from 70. In the wrap case the real clock reaches 0xFFFFFF9C, and 200
// ms later reads 100; the unsigned difference is still 200, so 500 becomes 700.
const SCase Cases[] = {
	{"virtual time moves only at ticks",
		{{SetTime, 1000, 1000, false}, {Advance, 250, 1000, false}, {Tick, 0, 1250, false}, {Advance, 100, 1250, false},
			{Tick, 0, 1350, false}}},
	{"double speed",
		{{SetTime, 1000, 1000, false}, {Speed, 200, 1000, false}, {Advance, 250, 1000, false}, {Tick, 0, 1500, false}}},
	{"speed change keeps the current time",
		{{SetTime, 0, 0, false}, {Advance, 100, 0, false}, {Tick, 0, 100, false}, {Speed, 50, 100, false},
			{Advance, 100, 100, false}, {Tick, 0, 150, false}}},
	{"negative speed stands still",
		{{SetTime, 300, 300, false}, {Speed, -100, 300, false}, {Advance, 500, 300, false}, {Tick, 0, 300, false}}},
	{"stop skips the stopped interval",
		{{SetTime, 1000, 1000, false}, {Advance, 100, 1000, false}, {Tick, 0, 1100, false}, {Stop, 0, 1100, true},
			{Advance, 250, 1100, true}, {Tick, 0, 1100, true}, {Advance, 250, 1100, true}, {Tick, 0, 1100, true},
			{Start, 0, 1100, false}, {Advance, 40, 1100, false}, {Tick, 0, 1140, false}}},
	{"stops nest",
		{{SetTime, 10, 10, false}, {Stop, 0, 10, true}, {Stop, 0, 10, true}, {Start, 0, 10, true},
			{Advance, 20, 10, true}, {Tick, 0, 10, true}, {Start, 0, 10, false}, {Advance, 5, 10, false},
			{Tick, 0, 15, false}}},
	{"start without stop counts as stopped",
		{{SetTime, 70, 70, false}, {Start, 0, 70, true}, {Advance, 30, 70, true}, {Tick, 0, 70, true},
			{Stop, 0, 100, false}, {Advance, 30, 100, false}, {Tick, 0, 130, false}}},
	{"real clock wraps",
		{{Advance, 0xFFFFFFFFll - 5000 - 99, 0, false}, {SetTime, 500, 500, false}, {Advance, 200, 500, false},
			{Tick, 0, 700, false}}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Clock, ::testing::ValuesIn(Cases));

TEST(ClockFace, TimerObjectDrivesTheSameClock)
{
	Timer::reset();
	FakeNow = 100;
	Timer::setRealTimeSource(fakeClock);
	CTimer* timer = new CTimer;
	timer->setTime(40);
	timer->setSpeed(3.f);
	FakeNow += 10;
	timer->tick();
	// Ten real milliseconds at triple speed add 30 to the 40 set above, while the real time simply
	// reads 110.
	EXPECT_EQ(timer->getTime(), 70u);
	EXPECT_EQ(timer->getRealTime(), 110u);
	EXPECT_FLOAT_EQ(timer->getSpeed(), 3.f);
	timer->stop();
	EXPECT_TRUE(timer->isStopped());
	timer->start();
	EXPECT_FALSE(timer->isStopped());
	EXPECT_EQ(Timer::getTickCount(), 1u);
	timer->drop();
	Timer::reset();
}

TEST(ClockFace, WallClockAdvancesInMilliseconds)
{
	Timer::reset();
	// Held against the standard clock read around it, so that a slow machine, which
	// stretches the sleep, stretches both alike.
	const auto outerStart = std::chrono::steady_clock::now();
	const u32 before = Timer::getRealTime();
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	const u32 elapsed = Timer::getRealTime() - before;
	const auto outer = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - outerStart);
	// One millisecond of slack on each side allows for readings cut to whole milliseconds.
	EXPECT_GE(elapsed, 29u);
	EXPECT_LE(elapsed, static_cast<u32>(outer.count()) + 1);
}

} // namespace
