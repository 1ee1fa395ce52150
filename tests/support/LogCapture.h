#ifndef KV_TESTS_SUPPORT_LOGCAPTURE_H
#define KV_TESTS_SUPPORT_LOGCAPTURE_H

#include <cstddef>
#include <string>
#include <vector>

#include "core/CLogger.h"

namespace pelune
{
namespace test
{

//! Installs itself as the process-wide logger (level 0) for its lifetime and records every
//! line that reaches it; the previous logger is restored on destruction.
class LogCapture : public CLogger
{
public:
	struct SLine
	{
		std::string Text;
		ELOG_LEVEL Level;
	};

	LogCapture();
	~LogCapture() override;

	const std::vector<SLine>& lines() const { return Lines; }
	//! True when some line contains the text (at the level, when one is given).
	bool contains(const std::string& text) const;
	bool contains(const std::string& text, ELOG_LEVEL level) const;
	//! Number of lines at the level.
	std::size_t count(ELOG_LEVEL level) const;
	//! All lines, one per row.
	std::string text() const;
	void clear() { Lines.clear(); }

	using CLogger::log;
	void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) override;
	void vlogf(ELOG_LEVEL level, const char* format, va_list args) override;

private:
	LogCapture(const LogCapture&) = delete;
	LogCapture& operator=(const LogCapture&) = delete;

	std::vector<SLine> Lines;
	ILogger* Previous;
};

} // namespace test
} // namespace pelune

#endif
