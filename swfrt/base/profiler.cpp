#include "swfrt/base/profiler.h"

namespace swfrt
{
namespace profiler
{

void set_enabled(bool) {}
void begin_event(const char*) {}
void end_event() {}
void dump() {}

} // namespace profiler
} // namespace swfrt
