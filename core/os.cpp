/*
 * Implements process-wide logging, timing and random numbers on plain static state, without
 * locking. Log calls go to the installed logger and are dropped when there is none. Virtual time
 * is a stored base plus the scaled real time between the last rebase and the last tick, so callers
 * see it move after tick() and not in between.
 */
#include "core/os.h"

#include <cstdio>
#include <cstdlib>
#include <sys/time.h>

namespace pelune
{
namespace os
{

// ---------------------------------------------------------------- Printer

ILogger* Printer::Logger = nullptr;

void Printer::log(const char* text, ELOG_LEVEL level)
{
	if (Logger)
		Logger->log(text, level);
}

void Printer::log(const char* text, const char* hint, ELOG_LEVEL level)
{
	if (Logger)
		Logger->log(text, hint, level);
}

void Printer::log(const wchar_t* text, ELOG_LEVEL level)
{
	if (Logger)
		Logger->log(text, level);
}

void Printer::logf(const char* format, ...)
{
	if (!Logger)
		return;
	va_list args;
	va_start(args, format);
	Logger->vlogf(ELL_INFORMATION, format, args);
	va_end(args);
}

void Printer::logf(ELOG_LEVEL level, const char* format, ...)
{
	if (!Logger)
		return;
	va_list args;
	va_start(args, format);
	Logger->vlogf(level, format, args);
	va_end(args);
}

void Printer::setLogLevel(ELOG_LEVEL level)
{
	if (Logger)
		Logger->setLogLevel(level);
}

ELOG_LEVEL Printer::getLogLevel() { return Logger ? Logger->getLogLevel() : ELL_NONE; }

void Printer::print(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	vprint(format, args);
	va_end(args);
}

void Printer::vprint(const char* format, va_list args)
{
	std::vprintf(format, args);
	std::putchar('\n');
}

void Printer::setLogger(ILogger* logger) { Logger = logger; }
ILogger* Printer::getLogger() { return Logger; }

// ---------------------------------------------------------------- Timer

namespace
{

u32 wallClock()
{
	timeval tv;
	gettimeofday(&tv, nullptr);
	// The u32 wraps after about 49.7 days of milliseconds; unsigned differences between two
	// readings stay right across one wrap.
	return static_cast<u32>(tv.tv_sec) * 1000u + static_cast<u32>(tv.tv_usec) / 1000u;
}

struct SClock
{
	Timer::RealTimeSource Source = nullptr;
	f32 Speed = 1.f;
	// Zero means running. Each stop takes one off and each start adds one, so two nested stops
	// need two starts.
	s32 StopCounter = 0;
	u32 LastVirtualTime = 0;
	u32 StaticTime = 0;
	u32 StartRealTime = 0;
	u32 TickCount = 0;
};

SClock Clock;

} // namespace

u32 Timer::getRealTime() { return Clock.Source ? Clock.Source() : wallClock(); }

u64 Timer::getMicroSeconds()
{
	timeval tv;
	gettimeofday(&tv, nullptr);
	return static_cast<u32>(tv.tv_sec) * 1000000u + static_cast<u32>(tv.tv_usec);
}

void Timer::initTimer() { initVirtualTimer(); }

void Timer::initVirtualTimer() { Clock.StaticTime = Clock.StartRealTime = getRealTime(); }

void Timer::tick()
{
	Clock.StaticTime = getRealTime();
	++Clock.TickCount;
}

u32 Timer::getTime()
{
	if (isStopped())
		return Clock.LastVirtualTime;
	// With base 1000, 100 ms between rebase and tick and speed 2, the result is 1200.
	const f32 elapsed = static_cast<f32>(Clock.StaticTime - Clock.StartRealTime) * Clock.Speed;
	// Saturate rather than convert an out-of-range float.
	const u32 advance = elapsed >= 4294967040.f ? 0xFFFFFF00u : static_cast<u32>(elapsed);
	return Clock.LastVirtualTime + advance;
}

void Timer::setTime(u32 time)
{
	Clock.StaticTime = Clock.StartRealTime = getRealTime();
	Clock.LastVirtualTime = time;
}

void Timer::setSpeed(f32 speed)
{
	// Folds the time gained at the old speed into the base first; otherwise the new speed would
	// rescale it and time would jump.
	setTime(getTime());
	Clock.Speed = speed < 0.f ? 0.f : speed;
}

f32 Timer::getSpeed() { return Clock.Speed; }

bool Timer::isStopped() { return Clock.StopCounter != 0; }

void Timer::stopTimer()
{
	// Must run before the counter changes, because getTime() returns the stored base once stopped.
	if (!isStopped())
		Clock.LastVirtualTime = getTime();
	--Clock.StopCounter;
}

void Timer::startTimer()
{
	++Clock.StopCounter;
	// Rebases on the current real time so that the stopped span is not counted.
	if (!isStopped())
		setTime(Clock.LastVirtualTime);
}

u32 Timer::getTickCount() { return Clock.TickCount; }

void Timer::setRealTimeSource(RealTimeSource source) { Clock.Source = source; }

void Timer::reset() { Clock = SClock(); }

// ---------------------------------------------------------------- Randomizer

namespace
{
const s32 InitialSeed = 0x0F0F0F0F;
s32 Seed = InitialSeed;
} // namespace

s32 Randomizer::rand()
{
	const s32 m = 2147483399; // a prime below 2^31
	const s32 a = 40692;
	const s32 q = m / a; // 52774
	const s32 r = m % a; // 3791
	// Computes a * Seed mod m without leaving 32 bits: the first product is at most 40692 * 52773,
	// below 2^31. Seed 52774 gives 0 - 3791, and adding m makes it 2147479608.
	Seed = a * (Seed % q) - r * (Seed / q);
	if (Seed < 0)
		Seed += m;
	return Seed;
}

void Randomizer::reset() { Seed = InitialSeed; }

// The seed should lie in 1 to 2147483398, since 0 maps to itself.
void Randomizer::setSeed(s32 seed) { Seed = seed; }

s32 rand15() { return std::rand() & 0x7FFF; }

} // namespace os
} // namespace pelune
