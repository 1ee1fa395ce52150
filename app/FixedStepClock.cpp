/*
 * Keeps one millisecond counter and installs it as the time source of the engine timer, the Flash
 * timer and the sound thread. Time moves only through advance(), so all three agree within a
 * frame.
 */
#include "app/FixedStepClock.h"

#include <atomic>

#include "auvra/AuvraThread.h"
#include "core/os.h"
#include "swfrt/base/kx_timer.h"

using namespace pelune;

namespace
{

// The first reading: a clock at 0 reads to some code as "never set".
const u32 FscFirstReading = 1000;

std::atomic<u32> s_Now{FscFirstReading};
u32 s_Step = 0;

namespace fixedclock
{

swfrt::kx_timer::clock_reading flashReading()
{
	// Loaded once so both parts come from the same reading: 1250 gives 1 and 250000.
	const u32 ms = s_Now.load();
	return swfrt::kx_timer::clock_reading{ms / 1000u, (ms % 1000u) * 1000u};
}

double soundSeconds() { return static_cast<double>(s_Now.load()) / 1000.0; }

} // namespace fixedclock

} // namespace

void FixedStepClock::start(u32 stepMs)
{
	// Step and counter are set before the sources are installed, so their first reading is 1000.
	s_Step = stepMs;
	s_Now.store(FscFirstReading);
	os::Timer::setRealTimeSource(&FixedStepClock::now);
	swfrt::kx_timer::set_clock_source(&fixedclock::flashReading);
	auvra::AuvraThread::SetTimeSource(&fixedclock::soundSeconds);
}

void FixedStepClock::stop()
{
	os::Timer::setRealTimeSource(nullptr);
	swfrt::kx_timer::set_clock_source(nullptr);
	auvra::AuvraThread::SetTimeSource(nullptr);
	s_Step = 0;
}

bool FixedStepClock::isRunning() { return s_Step > 0; }

void FixedStepClock::advance() { s_Now.fetch_add(s_Step); }

u32 FixedStepClock::now() { return s_Now.load(); }
