/*
 * Formats the player's printf-style messages into one shared buffer and hands the text, with an
 * error flag, to the single registered callback. Both public entry points test the callback before
 * formatting, because emit calls it unchecked. The verbosity switches are plain flags for callers
 * to test; nothing here filters by them.
 */
#include "swfrt/base/log.h"

#include <cstdarg>
#include <cstdio>

namespace swfrt
{

namespace
{

log_callback s_log_callback = standard_logger;
// One buffer for every log call: the player logs from the main thread only.
char s_buffer[500];
bool s_verbose_parse = false;
bool s_verbose_debug = false;
bool s_verbose_action = false;
bool s_verbose_dlist = false;

void emit(bool error, const char* format, va_list args)
{
	std::vsnprintf(s_buffer, sizeof(s_buffer), format, args);
	// The text lives in the shared buffer, so a callback that needs it after returning must copy
	// it.
	s_log_callback(error, s_buffer);
}

} // namespace

void register_log_callback(log_callback callback)
{
	s_log_callback = callback;
}

void log_msg(const char* format, ...)
{
	if (!s_log_callback)
		return;
	va_list args;
	va_start(args, format);
	emit(false, format, args);
	va_end(args);
}

void log_error(const char* format, ...)
{
	if (!s_log_callback)
		return;
	va_list args;
	va_start(args, format);
	emit(true, format, args);
	va_end(args);
}

void standard_logger(bool error, const char* text)
{
	std::fputs(text, error ? stderr : stdout);
}

bool get_verbose_parse() { return s_verbose_parse; }
bool get_verbose_debug() { return s_verbose_debug; }
bool get_verbose_action() { return s_verbose_action; }
bool get_verbose_dlist() { return s_verbose_dlist; }
void set_verbose_parse(bool on) { s_verbose_parse = on; }
void set_verbose_action(bool on) { s_verbose_action = on; }
void set_verbose_dlist(bool on) { s_verbose_dlist = on; }

} // namespace swfrt
