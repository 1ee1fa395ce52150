#ifndef AUVRA_AUVRATRACE_H
#define AUVRA_AUVRATRACE_H

namespace auvra
{

//! The library's "[qdr]" trace lines go to standard output only while the switch is on
//! (off by default: several of them sit on per-open and per-lookup paths).
void SetTraceEnabled(bool enabled);
bool IsTraceEnabled();

//! One trace line (printf format), written only while the switch is on.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! One error line on standard error, always written: "[auvra] <text>\n".
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace auvra

#endif
