/*
 * Reads the time through a replaceable function pointer and splits given times into local calendar
 * parts. The tick and system time functions call the current source on each use. The calendar
 * functions work only on their argument, each doing a full conversion and picking one field.
 */
#include "swfrt/base/kx_timer.h"

#include <ctime>
#include <sys/time.h>

namespace swfrt
{
namespace kx_timer
{

namespace
{

clock_reading system_clock()
{
	timeval now;
	gettimeofday(&now, nullptr);
	return clock_reading{static_cast<uint64_t>(now.tv_sec), static_cast<uint32_t>(now.tv_usec)};
}

clock_source s_clock = system_clock;

std::tm local_parts(uint64_t t)
{
	// Going through 32 bits drops the upper half of t before the conversion.
	const std::time_t value = static_cast<std::time_t>(static_cast<uint32_t>(t));
	std::tm parts{};
	localtime_r(&value, &parts);
	return parts;
}

} // namespace

void set_clock_source(clock_source source)
{
	s_clock = source ? source : system_clock;
}

uint64_t get_ticks()
{
	const clock_reading now = s_clock();
	// The arithmetic wraps in 32 bits before it is widened for the return. A reading of 5 seconds
	// and 250000 microseconds gives 5250.
	const uint32_t ms = static_cast<uint32_t>(now.seconds) * 1000u + now.microseconds / 1000u;
	return ms;
}

uint64_t get_systime()
{
	return s_clock().seconds;
}

uint64_t get_time(uint64_t t)
{
	// Turns seconds into milliseconds: 2 becomes 2000.
	return t * 1000;
}

int get_year(uint64_t t)
{
	// Counts from 1900, so 2024 gives 124.
	return local_parts(t).tm_year;
}

int get_fullyear(uint64_t t)
{
	return local_parts(t).tm_year + 1900;
}

int get_month(uint64_t t)
{
	// Months run from 0 for January to 11.
	return local_parts(t).tm_mon;
}

int get_date(uint64_t t)
{
	return local_parts(t).tm_mday;
}

int get_day(uint64_t t)
{
	// Weekdays run from 0 for Sunday to 6.
	return local_parts(t).tm_wday;
}

int get_hours(uint64_t t)
{
	return local_parts(t).tm_hour;
}

int get_minutes(uint64_t t)
{
	return local_parts(t).tm_min;
}

int get_seconds(uint64_t t)
{
	return local_parts(t).tm_sec;
}

int get_milli(uint64_t)
{
	return 0;
}

void sleep(int) {}

uint64_t get_profile_ticks()
{
	return 0;
}

double profile_ticks_to_seconds(uint64_t ticks)
{
	return static_cast<double>(ticks) / 1000000.0;
}

double profile_ticks_to_milliseconds(uint64_t ticks)
{
	return static_cast<double>(ticks) / 1000.0;
}

double ticks_to_seconds(uint64_t ticks)
{
	return static_cast<double>(ticks) / 1000000.0;
}

} // namespace kx_timer
} // namespace swfrt
