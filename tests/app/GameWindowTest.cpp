/*
 * Runs the built game as a separate process and judges it only from outside. One test reads the
 * exit status and the pixels of a screenshot, the other the status of a Python script that is
 * handed the executable. Each works in its own folder under the build directory and keeps the
 * output in a log there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/OwnFiles.h"

namespace
{

std::string run(const std::string& command)
{
	std::string out;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return out;
	char buffer[256];
	while (fgets(buffer, sizeof(buffer), pipe))
		out += buffer;
	pclose(pipe);
	return out;
}

} // namespace

TEST(GameWindow, HeadlessThreeFramesGiveAClearedScreenshot)
{
	const pelune::test::OwnFolder dir(std::string(KV_BINARY_DIR) + "/game_headless");
	const std::string shot = dir.file("shot.png");
	// Without either display variable the game cannot reach a window system, and with leak
	// detection off a leak cannot change the exit status.
	const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" +
		KV_GAME_EXECUTABLE + "' --frames 3 --screenshot '" + shot + "' > game.log 2>&1";
	ASSERT_EQ(std::system(command.c_str()), 0);
	EXPECT_EQ(run("identify -format '%w %h' '" + shot + "'"), "1024 600");
	// Opaque black everywhere.
	EXPECT_EQ(run("convert '" + shot + "' -format '%[fx:maxima.r] %[fx:maxima.g] %[fx:maxima.b] %[fx:minima.a]' info:"), "0 0 0 1");
}

TEST(GameWindow, UnderXvfbAClickReachesTheReceiverAndClosingEndsWithStatusZero)
{
	const pelune::test::OwnFolder dir(std::string(KV_BINARY_DIR) + "/game_window");
	const std::string log = dir.file("window_test.log");
	const std::string command = std::string("/usr/bin/python3 '") + KV_SOURCE_DIR + "/tests/app/window_test.py' '" +
		KV_GAME_EXECUTABLE + "' '" + dir.file("game") + "' > '" + log + "' 2>&1";
	EXPECT_EQ(std::system(command.c_str()), 0) << run("tail -20 '" + log + "'");
}
