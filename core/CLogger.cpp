/*
 * Drops lines below the current level, then offers the rest to the receiver before printing them.
 * The level test sits only in the narrow log and vlogf, because the hint and wide forms end in one
 * of them.
 */
#include "core/CLogger.h"

#include <cstdio>

#include "core/IEventReceiver.h"
#include "core/String.h"
#include "core/os.h"

namespace pelune
{
namespace
{

// Each wide character is cut to its low byte.
core::stringc narrow(const wchar_t* text)
{
	core::stringc out;
	if (text)
		for (const wchar_t* c = text; *c; ++c)
			out += static_cast<char>(*c);
	return out;
}

// Counts the terminator, so a receiver sees at most 3997 characters of a formatted line; vsnprintf
// cuts the rest.
const std::size_t FormatLimit = 3998;

} // namespace

CLogger::CLogger(IEventReceiver* receiver) : LogLevel(ELL_INFORMATION), Receiver(receiver) {}

ELOG_LEVEL CLogger::getLogLevel() const { return LogLevel; }

void CLogger::setLogLevel(ELOG_LEVEL level) { LogLevel = level; }

void CLogger::setReceiver(IEventReceiver* receiver) { Receiver = receiver; }

bool CLogger::offer(const char* text, ELOG_LEVEL level)
{
	if (!Receiver)
		return false;
	SEvent event;
	event.EventType = EET_LOG_TEXT_EVENT;
	event.LogEvent.Text = text;
	event.LogEvent.Level = level;
	return Receiver->onEvent(event);
}

void CLogger::log(const char* text, ELOG_LEVEL level)
{
	if (level < LogLevel || !text)
		return;
	if (offer(text, level))
		return;
	std::fputs(text, stdout);
	std::putchar('\n');
}

void CLogger::log(const char* text, const char* hint, ELOG_LEVEL level)
{
	logf(level, "%s: %s", text ? text : "", hint ? hint : "");
}

void CLogger::log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level)
{
	// Both temporary strings live until logf returns, so their c_str() pointers stay valid
	// throughout the call.
	logf(level, "%s: %s", narrow(text).c_str(), narrow(hint).c_str());
}

void CLogger::log(const wchar_t* text, ELOG_LEVEL level)
{
	log(narrow(text).c_str(), level);
}

void CLogger::vlogf(ELOG_LEVEL level, const char* format, va_list args)
{
	if (level < LogLevel || !format)
		return;
	if (Receiver)
	{
		char buffer[FormatLimit];
		// Formatting consumes an argument list, so the buffer is filled from a copy and args stays
		// usable for vprint when the receiver declines.
		va_list copy;
		va_copy(copy, args);
		std::vsnprintf(buffer, sizeof(buffer), format, copy);
		va_end(copy);
		if (offer(buffer, level))
			return;
	}
	os::Printer::vprint(format, args);
}

} // namespace pelune
