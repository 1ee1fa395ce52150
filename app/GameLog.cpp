#include "app/GameLog.h"

#include <cstdio>

#include "auvra/AuvraTrace.h"
#include "core/CLogger.h"
#include "core/os.h"

using namespace pelune;

namespace
{

// In the order of GAME_PROC.
const char* const glStateNames[] = {"LOGO", "NONE", "GLOBAL_LOADING", "SPLASH", "MAIN_MENU", "XPO", "LEVEL_LOADING",
	"LEVEL_LEAVING", "FIELD", "CINEMATIC", "BATTLE_LOADING", "BATTLE_PROG", "BATTLE_END", "ZAVERA_LOADING", "ZAVERA_PROG",
	"ZAVERA_END", "GAME_OVER", "ENDING", "GAME_CLOSE"};

// In the order of the menu manager's slots.
const char* const glScreenNames[] = {"JOYSTICK", "MAP_TITLE", "BATTLE", "BATTLE_RESULT", "TRANSITION", "DIALOG",
	"DEBUG_DIALOG", "INVEN", "SHARD", "VENDER", "IN_GAME_MENU", "MAIN_MENU", "LEADER_CHANGE", "MINI_MAP", "SUB_QUEST",
	"SAVE_LOAD", "OPTION", "WORLD_MAP", "TUTORIAL", "LOADING", "RACE", "GET_ITEM", "CHEAT", "SPLASH", "CHAR_TAB",
	"CHAPTER_RESULT"};

} // namespace

void GameLog::install()
{
	if (os::Printer::getLogger())
		return;
	// Its first reference is never dropped: the logger outlives the device, which grabs and
	// drops it, and stays reachable through the printer until the process ends.
	os::Printer::setLogger(new CLogger());
	setVerbose(false);
}

void GameLog::setVerbose(bool verbose)
{
	os::Printer::setLogLevel(verbose ? ELL_INFORMATION : ELL_WARNING);
	auvra::SetTraceEnabled(verbose);
}

// Straight to standard output, past the logger's level.
void GameLog::line(const char* text)
{
	std::printf("%s\n", text ? text : "");
	std::fflush(stdout);
}

void GameLog::step(const char* what)
{
	std::printf("Start-up: %s\n", what ? what : "");
	std::fflush(stdout);
}

const char* GameLog::stateName(int state)
{
	const int count = static_cast<int>(sizeof(glStateNames) / sizeof(glStateNames[0]));
	return state >= 0 && state < count ? glStateNames[state] : "UNKNOWN";
}

const char* GameLog::screenName(int slot)
{
	const int count = static_cast<int>(sizeof(glScreenNames) / sizeof(glScreenNames[0]));
	return slot >= 0 && slot < count ? glScreenNames[slot] : "UNKNOWN";
}

void GameLog::screen(int slot, bool shown, int frame)
{
	std::printf("Screen: %s %s at frame %d\n", screenName(slot), shown ? "shown" : "hidden", frame);
	std::fflush(stdout);
}

// Straight to standard output: the device's receiver may take the logger's lines.
void GameLog::state(int state, int frame)
{
	std::printf("State: %s (%d) at frame %d\n", stateName(state), state, frame);
	std::fflush(stdout);
}

void GameLog::screenshot(const char* path, bool written)
{
	std::printf(written ? "Screenshot: %s\n" : "Screenshot: could not write %s\n", path ? path : "");
	std::fflush(stdout);
}
