// The game process shows its screens: the splash movie over the frame, and a click on a test
// screen's button reaching the movie's fscommand.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/OwnFiles.h"

namespace
{

// Runs the game and a Python script as child processes through the shell and judges them by exit
// status, with pixel checks on the game's screenshot as well. This helper returns a command's
// standard output, or an empty string if the pipe can't open; it drops the exit status, so callers
// judge the text alone. Each test works in its own folder, where the logs quoted on failure are
// written.
std::string menuScreenRun(const std::string& command)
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

//! The pixel's red, green and blue as ImageMagick reads them from the PNG.
bool menuScreenPixel(const std::string& png, int x, int y, int rgb[3])
{
	// Channels come back as fractions, so each is scaled to 0-255 and 0.5 added before int()
	// truncates: 35.9 gives 36, not 35.
	const std::string text = menuScreenRun("convert '" + png + "' -format '%[fx:int(255*p{" + std::to_string(x) + "," +
		std::to_string(y) + "}.r+0.5)] %[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) +
		"}.g+0.5)] %[fx:int(255*p{" + std::to_string(x) + "," + std::to_string(y) + "}.b+0.5)]' info:");
	// Empty or partial output converts fewer than three numbers, so a failed convert returns
	// false.
	return std::sscanf(text.c_str(), "%d %d %d", &rgb[0], &rgb[1], &rgb[2]) == 3;
}

} // namespace

TEST(MenuScreens, TheSplashScreenIsDrawnFromItsMovieOverTheFrame)
{
	const pelune::test::OwnFolder dir(std::string(KV_BINARY_DIR) + "/game_menus");
	ASSERT_EQ(0, std::system(("mkdir -p '" + dir.path() + "/app/native' && ln -s '" KV_ASSET_DIR "' '" + dir.path() +
		"/app/native/data'").c_str()));
	const std::string shot = dir.file("shot.png");
	// The cd comes first because game.log is a relative path; both display variables are unset so
	// the run can't use a desktop session.
	const std::string command = "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" +
		KV_GAME_EXECUTABLE + "' --frames 120 --screenshot '" + shot + "' > game.log 2>&1";
	ASSERT_EQ(0, std::system(command.c_str())) << menuScreenRun("tail -20 '" + dir.file("game.log") + "'");
	ASSERT_EQ("1024 600", menuScreenRun("identify -format '%w %h' '" + shot + "'"));
	// The splash movie's background, title panel and gold rule, each where the movie puts it.
	const struct
	{
		int x, y;
		int rgb[3];
	} probes[] = {
		{20, 20, {12, 20, 36}},
		{1000, 580, {12, 20, 36}},
		{150, 200, {36, 70, 124}},
		{500, 303, {222, 176, 70}},
	};
	for (const auto& probe : probes)
	{
		int rgb[3] = {};
		ASSERT_TRUE(menuScreenPixel(shot, probe.x, probe.y, rgb));
		// Each channel may differ by 6, so an expected 36 accepts 30 to 42.
		for (int c = 0; c < 3; ++c)
			EXPECT_NEAR(probe.rgb[c], rgb[c], 6) << "pixel " << probe.x << ", " << probe.y << " channel " << c << "\n"
												 << menuScreenRun("grep -i 'swf\\|error' '" + dir.file("game.log") +
													   "' | head -20");
	}
}

TEST(MenuScreens, UnderXvfbAClickOnAScreensButtonReachesItsFSCommand)
{
	const pelune::test::OwnFolder dir(std::string(KV_BINARY_DIR) + "/game_menu_click");
	const std::string log = dir.file("menu_click_test.log");
	const std::string command = std::string("/usr/bin/python3 '") + KV_SOURCE_DIR + "/tests/app/menu_click_test.py' '" +
		KV_GAME_EXECUTABLE + "' '" + KV_BINARY_DIR + "/swfwrite' '" + KV_ASSET_DIR + "' '" + dir.file("game") + "' > '" +
		log + "' 2>&1";
	// The script's exit status is the whole verdict; its log is only read for the failure message.
	EXPECT_EQ(0, std::system(command.c_str())) << menuScreenRun("tail -30 '" + log + "'");
}
