#ifndef SWFRT_BASE_PROFILER_H
#define SWFRT_BASE_PROFILER_H

namespace swfrt
{
namespace profiler
{

// The player's profiling hooks, inert: nothing is measured or kept.
void set_enabled(bool enabled);
void begin_event(const char* name);
void end_event();
void dump();

} // namespace profiler
} // namespace swfrt

#endif
