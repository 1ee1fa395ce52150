/*
 * Runs the built game as a child process and judges it by its exit status and its console output.
 * gameProcessRun starts it in a folder of its own and hands back the log; gameProcessStates turns
 * that log into a list of state numbers to compare. A run with a tap is expected to reach state 4,
 * the title menu, and a run without one to stay at 3, the splash. Each test first requires the
 * built demo content.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/Requirement.h"

namespace
{

//! The console output of the game run headless on the built demo content, in a folder of
//! this process whose asset folder is the build's.
std::string gameProcessRun(const std::string& arguments, const std::string& display)
{
	const std::filesystem::path assets = std::filesystem::path(KV_BINARY_DIR) / "run" / "app";
	// The process id keeps test processes that run at the same time out of each other's folders.
	const std::filesystem::path dir =
		std::filesystem::path(KV_BINARY_DIR) / ("game_process_" + std::to_string(::getpid()));
	std::filesystem::remove_all(dir);
	std::filesystem::create_directories(dir / "data");
	std::filesystem::create_directory_symlink(assets, dir / "app");
	// display stands right before a variable assignment, so it has to end in a command that takes
	// assignments, as env does. Leak detection is off, so leaks alone do not change the exit
	// status.
	const std::string command = "cd '" + dir.string() + "' && " + display + " ASAN_OPTIONS=detect_leaks=0 '" +
		KV_GAME_EXECUTABLE + "' " + arguments + " > game.log 2>&1";
	const int status = std::system(command.c_str());
	std::ifstream in(dir / "game.log");
	std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// remove_all deletes the app link itself and does not follow it, so the build's assets stay.
	std::filesystem::remove_all(dir);
	EXPECT_EQ(status, 0) << log;
	return log;
}

//! The game states the log enters, in order: the numbers of its "State: NAME (n) at frame f"
//! lines.
std::vector<int> gameProcessStates(const std::string& log)
{
	std::vector<int> states;
	const std::string mark = "State: ";
	for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
	{
		// In "State: SPLASH (3)" the number starts two characters past open, after the space and
		// the bracket, and atoi stops at the closing bracket.
		const std::size_t open = log.find(" (", at);
		if (open != std::string::npos)
			states.push_back(std::atoi(log.c_str() + open + 2));
	}
	return states;
}

bool gameProcessHasAssets() { return std::filesystem::exists(std::filesystem::path(KV_BINARY_DIR) / "run" / "app"); }

} // namespace

TEST(GameProcess, HeadlessRunGoesFromTheLogoThroughGlobalLoadingAndTheSplashToTheTitleMenu)
{
	KV_REQUIRE(gameProcessHasAssets()) << "the demo content is not built";
	const std::string log =
		gameProcessRun("--frames 60 --tap 45", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
	EXPECT_EQ((std::vector<int>{0, 2, 3, 4}), gameProcessStates(log)) << log;
	EXPECT_EQ(std::string::npos, log.find("ERROR: AddressSanitizer")) << log;
}

TEST(GameProcess, AStartToTheTitleShowsTheStepsStatesWarningsAndErrorsOnly)
{
	KV_REQUIRE(gameProcessHasAssets()) << "the demo content is not built";
	// Without a sound card ALSA writes its own lines when SDL opens it: SDL's dummy device
	// keeps them out of the game's count.
	const std::string log = gameProcessRun(
		"--frames 60 --tap 45", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
	const char* const Lines[] = {"Kestrel Vow on the Pelune engine 0.1.0.2", "Start-up: registering the game's hooks",
		"Start-up: opening the window", "Window: 1024x600", "Start-up: starting the application and its device",
		"Start-up: running the main loop", "State: SPLASH (3)", "State: MAIN_MENU (4)"};
	std::size_t at = 0;
	for (const char* line : Lines)
	{
		// The search goes on from the last match, so the lines must come in this order, with
		// others allowed between them.
		const std::size_t found = log.find(line, at);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
		at = found;
	}
	EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 40) << log;
	for (const char* chatter : {"[qdr]", "GL_OES_", "Driver : ", "file name---", "Loading SWF", "Set Music Volume",
			 "Play Music", "invalid bind symbol", "unbound parameter", "Loaded texture"})
		EXPECT_EQ(std::string::npos, log.find(chatter)) << chatter << "\n" << log;
}

TEST(GameProcess, WithoutATouchTheSplashWaits)
{
	KV_REQUIRE(gameProcessHasAssets()) << "the demo content is not built";
	const std::string log =
		gameProcessRun("--frames 60", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen");
	EXPECT_EQ((std::vector<int>{0, 2, 3}), gameProcessStates(log)) << log;
}

TEST(GameProcess, UnderAnXServerTheRunReachesTheTitleMenuToo)
{
	KV_REQUIRE(gameProcessHasAssets()) << "the demo content is not built";
	KV_REQUIRE(std::system("command -v xvfb-run > /dev/null 2>&1") == 0) << "xvfb-run is not installed";
	// The closing env takes the ASAN_OPTIONS assignment that gameProcessRun puts after display.
	const std::string log = gameProcessRun("--frames 60 --tap 45", "xvfb-run -a -s '-screen 0 1024x600x24' env");
	EXPECT_EQ((std::vector<int>{0, 2, 3, 4}), gameProcessStates(log)) << log;
}
