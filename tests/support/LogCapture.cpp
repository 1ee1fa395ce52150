/*
 * Captures form a chain through the logger each one replaced, and the list of live ones lets a
 * capture leave from the middle. Recorded lines stay in arrival order, and both logging methods
 * drop those below the capture's level.
 */
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cstdio>

#include "core/os.h"

namespace pelune
{
namespace test
{

namespace
{
//! The live captures, so that one ending out of order is taken out of the chain of previous
//! loggers instead of being handed back later (unique_ptr::reset makes the new one first).
std::vector<LogCapture*>& liveCaptures()
{
	static std::vector<LogCapture*> live;
	return live;
}
} // namespace

LogCapture::LogCapture() : Previous(os::Printer::getLogger())
{
	liveCaptures().push_back(this);
	os::Printer::setLogger(this);
}

LogCapture::~LogCapture()
{
	std::vector<LogCapture*>& live = liveCaptures();
	live.erase(std::remove(live.begin(), live.end(), this), live.end());
	// With A made first and B second, B's Previous is A. If A ends first, B takes over A's
	// Previous, so B's own end does not bring back a destroyed logger.
	for (LogCapture* c : live)
		if (c->Previous == this)
			c->Previous = Previous;
	// A capture that ends under a newer logger leaves that one installed.
	if (os::Printer::getLogger() == this)
		os::Printer::setLogger(Previous);
}

bool LogCapture::contains(const std::string& text) const
{
	for (const SLine& l : Lines)
		if (l.Text.find(text) != std::string::npos)
			return true;
	return false;
}

bool LogCapture::contains(const std::string& text, ELOG_LEVEL level) const
{
	for (const SLine& l : Lines)
		if (l.Level == level && l.Text.find(text) != std::string::npos)
			return true;
	return false;
}

std::size_t LogCapture::count(ELOG_LEVEL level) const
{
	std::size_t n = 0;
	for (const SLine& l : Lines)
		n += l.Level == level;
	return n;
}

std::string LogCapture::text() const
{
	std::string all;
	for (const SLine& l : Lines)
		all += l.Text + "\n";
	return all;
}

void LogCapture::log(const char* text, ELOG_LEVEL level)
{
	if (level >= getLogLevel())
		Lines.push_back({text ? text : "", level});
}

void LogCapture::vlogf(ELOG_LEVEL level, const char* format, va_list args)
{
	if (level < getLogLevel() || !format)
		return;
	// Measuring uses up a va_list, so it runs on a copy and args stays fresh for the real
	// formatting.
	va_list copy;
	va_copy(copy, args);
	const int n = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	// An empty or failed format still records a line, with empty text.
	std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
	if (n > 0)
		std::vsnprintf(&s[0], s.size() + 1, format, args);
	Lines.push_back({s, level});
}

} // namespace test
} // namespace pelune
