/*
 * Writes printf-style diagnostics: trace lines to standard output behind one atomic switch, error
 * lines to standard error regardless of it.
 */
#include "auvra/AuvraTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace auvra
{

namespace
{

std::atomic<bool> g_traceEnabled(false);

} // namespace

void SetTraceEnabled(bool enabled)
{
	// Relaxed order is enough, since the flag guards no other data.
	g_traceEnabled.store(enabled, std::memory_order_relaxed);
}

bool IsTraceEnabled()
{
	return g_traceEnabled.load(std::memory_order_relaxed);
}

void Trace(const char* format, ...)
{
	if (!IsTraceEnabled())
		return;
	va_list args;
	va_start(args, format);
	std::vprintf(format, args);
	va_end(args);
}

void LogError(const char* format, ...)
{
	// Longer messages are cut to 511 characters.
	char text[512];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	std::fprintf(stderr, "[auvra] %s\n", text);
}

} // namespace auvra
