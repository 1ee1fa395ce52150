#include "app/GameLog.h"

#include "core/CLogger.h"
#include "core/os.h"

using namespace pelune;

void GameLog::install()
{
	if (os::Printer::getLogger())
		return;
	// Its first reference is never dropped: the logger outlives the device, which grabs and
	// drops it, and stays reachable through the printer until the process ends.
	os::Printer::setLogger(new CLogger());
}

void GameLog::step(const char* what)
{
	os::Printer::logf(ELL_INFORMATION, "Start-up: %s", what ? what : "");
}
