#ifndef PELUNE_CORE_OS_H
#define PELUNE_CORE_OS_H

#include <cstdarg>

#include "core/ILogger.h"
#include "core/Types.h"

namespace pelune
{
namespace os
{

//! Static facade for log lines (to the installed logger) and console output.
class Printer
{
public:
	static void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION);
	static void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION);
	static void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION);
	static void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
	static void logf(ELOG_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));

	//! Forwards to the logger; without one getLogLevel() is ELL_NONE.
	static void setLogLevel(ELOG_LEVEL level);
	static ELOG_LEVEL getLogLevel();

	//! Formats to standard output followed by a newline, bypassing the logger.
	static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
	static void vprint(const char* format, va_list args);

	//! The process-wide logger; not owned here (the device grabs and drops it).
	static void setLogger(ILogger* logger);
	static ILogger* getLogger();

	static ILogger* Logger;
};

//! Engine clock: a real millisecond clock and a virtual clock that moves only at tick().
class Timer
{
public:
	//! Source of real time in milliseconds; the wall clock when none is set.
	typedef u32 (*RealTimeSource)();

	static u32 getRealTime();
	static u64 getMicroSeconds();

	static void initTimer();
	static void initVirtualTimer();
	static void tick();

	static u32 getTime();
	static void setTime(u32 time);
	static void setSpeed(f32 speed);
	static f32 getSpeed();
	static bool isStopped();
	static void stopTimer();
	static void startTimer();
	static u32 getTickCount();

	//! Replaces the real-time source (null restores the wall clock).
	static void setRealTimeSource(RealTimeSource source);

	//! Puts the clock back to its load-time state (speed 1, running, time 0, wall clock).
	static void reset();
};

//! The engine's pseudo-random generator (Park-Miller, Schrage's method).
class Randomizer
{
public:
	//! Next value, in 1 to 2147483398.
	static s32 rand();
	//! Seed back to its load-time value 0x0F0F0F0F.
	static void reset();
	//! Sets the seed (tests and reproducible runs).
	static void setSeed(s32 seed);
};

//! The C library's rand() cut to 15 bits (0 to 32767), as code written for a 15-bit rand() expects.
s32 rand15();

} // namespace os
} // namespace pelune

#endif
