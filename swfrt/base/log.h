#ifndef SWFRT_BASE_LOG_H
#define SWFRT_BASE_LOG_H

namespace swfrt
{

//! Receives every diagnostic of the player: error true for log_error, false for log_msg.
typedef void (*log_callback)(bool error, const char* text);

//! Replaces the callback (standard_logger at start); null turns the player's logging off.
void register_log_callback(log_callback callback);

//! printf-style; the text is cut to 499 bytes. Without a callback nothing is formatted.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

//! Writes the text as it is (not as a format): errors to stderr, messages to stdout.
void standard_logger(bool error, const char* text);

// Process-wide verbosity switches for the host; false at start. Debug has no setter.
bool get_verbose_parse();
bool get_verbose_debug();
bool get_verbose_action();
bool get_verbose_dlist();
void set_verbose_parse(bool on);
void set_verbose_action(bool on);
void set_verbose_dlist(bool on);

} // namespace swfrt

#endif
