// A machine without a sound card: the sound library SDL opens finds none and would print its
// complaints on standard error; the game keeps them off the console and says once, in its own
// log, that it runs without sound.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/SdlPcmSink.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Requirement.h"

using namespace pelune;

namespace
{

std::string quietRead(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Run by the test below in a fresh process, so that no earlier test has started SDL's audio or
// the sound library with another configuration.
TEST(SoundLibraryChild, OpensTheSinkTwiceOnACardlessMachine)
{
	const char* dir = std::getenv("KV_SOUND_QUIET_DIR");
	if (!dir)
		GTEST_SKIP() << "started by SoundLibrary.WithoutASoundCard...";
	const std::string folder = dir;
	ASSERT_NE(nullptr, std::freopen((folder + "/stderr.txt").c_str(), "w", stderr));
	test::LogCapture log;
	SdlPcmSink sink;
	EXPECT_GE(sink.Open(48000, 2), 0) << "the dummy driver serves";
	sink.Close();
	EXPECT_GE(sink.Open(48000, 2), 0);
	sink.Close();
	std::ofstream(folder + "/log.txt") << log.text();
	std::fflush(stderr);
}

TEST(SoundLibrary, WithoutASoundCardItsComplaintsStayOffTheConsoleAndTheGameSaysSoOnce)
{
	KV_REQUIRE(std::system("test -e /usr/lib/x86_64-linux-gnu/libasound.so.2 -o -e /usr/lib/libasound.so.2") == 0)
		<< "the sound library is not installed";
	const std::string dir = std::string(KV_BINARY_DIR) + "/fixtures/platform_sound_" + std::to_string(::getpid());
	ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
	// The library's configuration names a card that no machine has, whatever this one has.
	{
		std::ofstream config(dir + "/asound.conf");
		config << "pcm.!default { type hw card nosuchcard }\nctl.!default { type hw card nosuchcard }\n";
	}
	const pid_t child = ::fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		::setenv("KV_SOUND_QUIET_DIR", dir.c_str(), 1);
		::setenv("SDL_AUDIODRIVER", "alsa", 1);
		::setenv("ALSA_CONFIG_PATH", (dir + "/asound.conf").c_str(), 1);
		::execl("/proc/self/exe", "platform_tests", "--gtest_filter=SoundLibraryChild.*", static_cast<char*>(nullptr));
		::_exit(127);
	}
	int status = 0;
	ASSERT_EQ(child, ::waitpid(child, &status, 0));
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(0, WEXITSTATUS(status)) << "the sink opens on the dummy driver";
	const std::string console = quietRead(dir + "/stderr.txt");
	const std::string log = quietRead(dir + "/log.txt");
	EXPECT_EQ(std::string::npos, console.find("ALSA lib")) << console;
	std::size_t lines = 0;
	for (std::size_t at = log.find("runs without sound"); at != std::string::npos;
		 at = log.find("runs without sound", at + 1))
		++lines;
	EXPECT_EQ(1u, lines) << log;
	EXPECT_EQ(0, std::system(("rm -rf '" + dir + "'").c_str()));
}

} // namespace
