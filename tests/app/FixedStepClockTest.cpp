// The fixed step: once started, every clock the game reads (the engine's real and virtual
// time, the Flash player's ticks, the sound's seconds) moves by the step a frame and by nothing
// else; stopped, they read the wall clock again.
#include <gtest/gtest.h>

#include <unistd.h>

#include "app/FixedStepClock.h"
#include "auvra/AuvraThread.h"
#include "core/os.h"
#include "swfrt/base/kx_timer.h"

using namespace pelune;

TEST(FixedStepClock, EveryClockMovesByTheStepAFrameAndByNothingElse)
{
	FixedStepClock::start(40);
	os::Timer::initVirtualTimer();
	const u32 real = os::Timer::getRealTime();
	const u32 virt = os::Timer::getTime();
	const u64 flash = swfrt::kx_timer::get_ticks();
	const double sound = auvra::AuvraThread::GetTime();
	// Wall time passing moves none of them.
	::usleep(30000);
	EXPECT_EQ(real, os::Timer::getRealTime());
	EXPECT_EQ(flash, swfrt::kx_timer::get_ticks());
	EXPECT_EQ(sound, auvra::AuvraThread::GetTime());
	for (int frame = 0; frame < 3; ++frame)
		FixedStepClock::advance();
	os::Timer::tick();
	EXPECT_EQ(real + 120, os::Timer::getRealTime());
	EXPECT_EQ(virt + 120, os::Timer::getTime());
	EXPECT_EQ(flash + 120, swfrt::kx_timer::get_ticks());
	EXPECT_NEAR(sound + 0.12, auvra::AuvraThread::GetTime(), 1e-9);
	FixedStepClock::stop();
	EXPECT_FALSE(FixedStepClock::isRunning());
	const u32 wall = os::Timer::getRealTime();
	::usleep(30000);
	EXPECT_GE(os::Timer::getRealTime() - wall, 20u) << "the wall clock again";
	os::Timer::reset();
}
