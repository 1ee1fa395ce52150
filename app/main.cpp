#include "core/Initialization.h"
#include "core/os.h"

using namespace pelune;

namespace
{

void printStep(s32 index, const char* name, bool setUp)
{
	const s32 count = static_cast<s32>(getInitializationSteps().size());
	if (name)
		os::Printer::print("%s step %d/%d: %s", setUp ? "start-up" : "tear-down", index + 1, count, name);
	else
		os::Printer::print("%s step %d/%d", setUp ? "start-up" : "tear-down", index + 1, count);
}

} // namespace

// Until the game's own start-up exists, the program brings the engine up and down once.
int main()
{
	os::Printer::print("Kestrel Vow: engine start-up");
	setInitStepListener(printStep);
	if (!init())
	{
		os::Printer::print("engine start-up did not run");
		return 1;
	}
	os::Printer::print("engine ready");
	const bool down = exit();
	setInitStepListener(nullptr);
	os::Printer::print(down ? "engine shut down" : "engine still in use");
	return down ? 0 : 1;
}
