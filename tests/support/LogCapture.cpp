#include "tests/support/LogCapture.h"

#include <cstdio>

#include "core/os.h"

namespace pelune
{
namespace test
{

LogCapture::LogCapture() : Previous(os::Printer::getLogger())
{
	os::Printer::setLogger(this);
}

LogCapture::~LogCapture()
{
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
	va_list copy;
	va_copy(copy, args);
	const int n = std::vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
	if (n > 0)
		std::vsnprintf(&s[0], s.size() + 1, format, args);
	Lines.push_back({s, level});
}

} // namespace test
} // namespace pelune
