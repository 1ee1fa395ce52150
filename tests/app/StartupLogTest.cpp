#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

//! The console output of a headless run of the game with the arguments and the standard input,
//! in a folder of this process.
std::string headlessLog(const std::string& arguments, const std::string& input = "", int exitStatus = 0)
{
	const std::filesystem::path dir =
		std::filesystem::path(KV_BINARY_DIR) / ("game_startup_log_" + std::to_string(::getpid()));
	std::filesystem::create_directories(dir);
	std::ofstream(dir / "input") << input;
	const std::string command = "cd '" + dir.string() +
		"' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 '" +
		KV_GAME_EXECUTABLE + "' " + arguments + " < input > game.log 2>&1";
	const int status = std::system(command.c_str());
	std::ifstream in(dir / "game.log");
	std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::filesystem::remove_all(dir);
	EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == exitStatus) << status << "\n" << log;
	return log;
}

TEST(StartupLog, OneVerboseFrameNamesTheEngineTheDriverTheWindowAndEachStep)
{
	const std::string log = headlessLog("--frames 1 --verbose");
	// In the order the start-up runs.
	const char* const Lines[] = {"Kestrel Vow on the Pelune engine 0.1.0.2", "Start-up: registering the game's hooks",
		"Start-up: opening the window", "Window: 1024x600", "Start-up: reading the platform's events",
		"Start-up: starting the application and its device", "Pelune Engine version 0.1.0.2", "Driver : OpenGL",
		"Renderer : ", "Start-up: playing the intro video", "Start-up: running the main loop"};
	std::size_t at = 0;
	for (const char* line : Lines)
	{
		const std::size_t found = log.find(line, at);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
		at = found;
	}
	const std::size_t list = log.find("Available OpenGL extensions:");
	ASSERT_NE(std::string::npos, list) << log;
	EXPECT_EQ(std::string::npos, log.find("Available OpenGL extensions:", list + 1)) << "the list is written once";
	// Mesa offers this one, which 32-bit indices need: named once, in the driver's list.
	const std::size_t extension = log.find("GL_OES_element_index_uint");
	ASSERT_NE(std::string::npos, extension) << log;
	EXPECT_EQ(std::string::npos, log.find("GL_OES_element_index_uint", extension + 1)) << log;
}

// In lockstep the game plays the frames each line of its input grants, says where it waits, and
// runs free at the end of the input.
TEST(StartupLog, InLockstepEachLineOfInputGrantsItsFramesAndTheEndOfInputLetsTheGameRunFree)
{
	const std::string log = headlessLog("--frames 9 --trace 1 --fixed-step 40 --lockstep", "2\nnot a count\n0\n3\n");
	std::size_t at = 0;
	for (const char* line : {"Step: waiting at frame 0\n", "Trace: frame 1 ", "Trace: frame 2 ",
	                         "Step: waiting at frame 2\n", "Trace: frame 5 ", "Step: waiting at frame 5\n",
	                         "Trace: frame 9 "})
	{
		const std::size_t found = log.find(line, at);
		ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
		at = found;
	}
	EXPECT_EQ(std::string::npos, log.find("Step: waiting at frame 1\n")) << "a grant of two plays two";
	EXPECT_EQ(std::string::npos, log.find("Step: waiting at frame 6\n")) << "free after the input's end";
	// Lockstep needs the fixed step.
	const std::string refused = headlessLog("--frames 1 --lockstep", "", 2);
	EXPECT_NE(std::string::npos, refused.find("usage:"));
}

} // namespace
