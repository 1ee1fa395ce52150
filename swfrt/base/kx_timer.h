#ifndef SWFRT_BASE_KX_TIMER_H
#define SWFRT_BASE_KX_TIMER_H

#include <cstdint>

namespace swfrt
{
namespace kx_timer
{

//! A wall-clock reading: seconds since 1970 and the microseconds within the second.
struct clock_reading
{
	uint64_t seconds;
	uint32_t microseconds;
};

typedef clock_reading (*clock_source)();

//! Replaces the clock that get_ticks and get_systime read (tests); null restores the system's.
void set_clock_source(clock_source source);

//! Milliseconds that wrap every 2^32: only differences of two readings are meaningful.
uint64_t get_ticks();
//! Seconds since 1970.
uint64_t get_systime();

// Calendar parts of a time t in seconds since 1970, in local time; the low 32 bits are used.
uint64_t get_time(uint64_t t);
int get_year(uint64_t t);
int get_fullyear(uint64_t t);
int get_month(uint64_t t);
int get_date(uint64_t t);
int get_day(uint64_t t);
int get_hours(uint64_t t);
int get_minutes(uint64_t t);
int get_seconds(uint64_t t);
//! Always 0: times carry no milliseconds.
int get_milli(uint64_t t);

//! Does nothing: the player never blocks its thread.
void sleep(int milliseconds);

// No profiling clock: its ticks are always 0.
uint64_t get_profile_ticks();
double profile_ticks_to_seconds(uint64_t ticks);
double profile_ticks_to_milliseconds(uint64_t ticks);
double ticks_to_seconds(uint64_t ticks);

} // namespace kx_timer
} // namespace swfrt

#endif
