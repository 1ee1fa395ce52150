// The desktop stand-in's navigator invoke: the link goes to the desktop's opener as one
// argument, never through a shell, and the opener is reaped when it ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/CSdlPlatform.h"

namespace
{

std::string sdlLinkReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

} // namespace

TEST(SdlPlatformLink, TheLinkIsOneArgumentOfTheOpenerAndTheOpenerIsReaped)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/sdl_link_" + std::to_string(getpid());
	ASSERT_EQ(0, system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()));
	const std::string opened = dir + "/opened";
	const std::string marker = dir + "/shell_ran";
	{
		std::ofstream script(dir + "/xdg-open");
		script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << opened << ".tmp'\nmv '" << opened << ".tmp' '"
		       << opened << "'\n";
	}
	ASSERT_EQ(0, chmod((dir + "/xdg-open").c_str(), 0755));
	const char* oldPath = std::getenv("PATH");
	const std::string savedPath = oldPath ? oldPath : "";
	setenv("PATH", (dir + ":" + savedPath).c_str(), 1);

	// Spaces, quotes and shell syntax stay inside the one argument.
	const std::string url = "https://example.org/a b?q='x'&y=1;touch " + marker + " $(touch " + marker + ")";
	pelune::platform::CSdlPlatform platform;
	platform.invoke(url.c_str());

	std::string got;
	for (int i = 0; i < 200 && got.empty(); ++i)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		got = sdlLinkReadFile(opened);
	}
	setenv("PATH", savedPath.c_str(), 1);
	EXPECT_EQ("1|" + url, got);
	EXPECT_NE(0, access(marker.c_str(), F_OK));

	// The opener has ended: once reaped, the process has no child left, exited or running.
	bool reaped = false;
	for (int i = 0; i < 200 && !reaped; ++i)
	{
		errno = 0;
		siginfo_t info = {};
		reaped = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
		if (!reaped)
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	EXPECT_TRUE(reaped);
	system(("rm -rf '" + dir + "'").c_str());
}

TEST(SdlPlatformLink, ANullLinkStartsNothing)
{
	pelune::platform::CSdlPlatform platform;
	platform.invoke(nullptr);
	siginfo_t info = {};
	errno = 0;
	EXPECT_EQ(-1, waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT));
	EXPECT_EQ(ECHILD, errno);
}
