/*
 * Runs the built executable through a pipe, splits its output into lines and compares the start-up
 * steps with the tear-down steps. The test is skipped when the program is not there, so it does
 * not force that target to be built.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace
{

// The executable brings the engine up and down once: steps in order, tear-down in reverse.
TEST(StartUpProgram, PrintsStepsThenTearDownInReverseAndExitsZero)
{
	const std::string program = KV_BINARY_DIR "/kestrelvow";
	struct stat st;
	if (stat(program.c_str(), &st) != 0)
		GTEST_SKIP() << program << " is not built";

	FILE* out = popen(program.c_str(), "r");
	ASSERT_NE(out, nullptr);
	std::vector<std::string> lines;
	char buffer[256];
	while (std::fgets(buffer, sizeof(buffer), out))
	{
		// fgets keeps the newline, and a last line may come without one.
		std::string line(buffer);
		if (!line.empty() && line.back() == '\n')
			line.pop_back();
		lines.push_back(line);
	}
	const int status = pclose(out);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);

	std::vector<std::string> up, down;
	for (const std::string& l : lines)
	{
		// 14 and 15 are the lengths of the two prefixes; without them a step reads the same in
		// both lists, number included, so the reversed tear-down list can be compared directly.
		if (l.rfind("start-up step ", 0) == 0)
			up.push_back(l.substr(14));
		else if (l.rfind("tear-down step ", 0) == 0)
			down.push_back(l.substr(15));
	}
	// The interned-string heap, the shader-parameter type names and the scratch heap.
	ASSERT_EQ(up.size(), 3u);
	EXPECT_EQ(up.front().find("1/3"), 0u);
	EXPECT_NE(up.front().find("shared-string heap"), std::string::npos);
	const auto has = [&](const char* name) {
		for (const std::string& l : up)
			if (l.find(name) != std::string::npos)
				return true;
		return false;
	};
	EXPECT_TRUE(has("shader parameter type names"));
	EXPECT_TRUE(has("process-buffer heap"));
	EXPECT_EQ(std::vector<std::string>(down.rbegin(), down.rend()), up);
	EXPECT_EQ(lines.back(), "engine shut down");
}

} // namespace
