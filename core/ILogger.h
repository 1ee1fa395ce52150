/*
 * Defines the log levels and the logger interface; logf() is the one method with a body and passes
 * its arguments as a va_list to vlogf(), which implementations supply.
 */
#ifndef PELUNE_CORE_ILOGGER_H
#define PELUNE_CORE_ILOGGER_H

#include <cstdarg>

#include "core/IReferenceCounted.h"

namespace pelune
{

//! A message is passed on when its level is at least the logger's level.
enum ELOG_LEVEL
{
	ELL_INFORMATION = 0,
	ELL_WARNING = 1,
	ELL_ERROR = 2,
	// As a logger's level it lies above the other three, so ELL_ERROR (2) no longer reaches it.
	ELL_NONE = 3
};

class ILogger : public IReferenceCounted
{
public:
	virtual ELOG_LEVEL getLogLevel() const = 0;
	virtual void setLogLevel(ELOG_LEVEL level) = 0;
	virtual void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) = 0;
	virtual void vlogf(ELOG_LEVEL level, const char* format, va_list args) = 0;

	// The implicit this is argument 1, which makes format the third and the first variadic value
	// the fourth.
	void logf(ELOG_LEVEL level, const char* format, ...) __attribute__((format(printf, 3, 4)))
	{
		va_list args;
		va_start(args, format);
		vlogf(level, format, args);
		va_end(args);
	}
};

} // namespace pelune

#endif
