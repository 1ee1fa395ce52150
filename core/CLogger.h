#ifndef PELUNE_CORE_CLOGGER_H
#define PELUNE_CORE_CLOGGER_H

#include "core/ILogger.h"

namespace pelune
{

class IEventReceiver;

//! Logger that offers each line to an event receiver as a log-text event and prints it to
//! standard output when the receiver does not absorb it. Loggers that keep lines elsewhere
//! derive from it and override the narrow log and vlogf: the hint and wide forms go through
//! those two.
class CLogger : public ILogger
{
public:
	explicit CLogger(IEventReceiver* receiver = nullptr);

	ELOG_LEVEL getLogLevel() const override;
	void setLogLevel(ELOG_LEVEL level) override;
	void log(const char* text, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const char* text, const char* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const wchar_t* text, const wchar_t* hint, ELOG_LEVEL level = ELL_INFORMATION) override;
	void log(const wchar_t* text, ELOG_LEVEL level = ELL_INFORMATION) override;
	void vlogf(ELOG_LEVEL level, const char* format, va_list args) override;

	void setReceiver(IEventReceiver* receiver);

private:
	bool offer(const char* text, ELOG_LEVEL level);

	ELOG_LEVEL LogLevel;
	IEventReceiver* Receiver;
};

} // namespace pelune

#endif
