#ifndef KV_TESTS_GAME_DATA_GAMEDATAFIXTURE_H
#define KV_TESTS_GAME_DATA_GAMEDATAFIXTURE_H

// Each test works in a folder of its own under the build tree, made afresh: plain files
// sit at its top, engine files under its app/native/data/. Fixtures come from kvprep and
// from tests/fixtures/game_data_fixtures.py, run at test time.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Application.h"
#include "core/io/DataPreparation.h"
#include "tests/support/LogCapture.h"

namespace gamedata
{

class GameDataFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		std::string name = std::string(info->test_suite_name()) + "." + info->name();
		for (char& c : name)
			if (c == '/')
				c = '_';
		Dir = std::string(KV_BINARY_DIR) + "/fixtures/gamedata/" + name;
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir + "/" + EngineDir);
		ASSERT_EQ(0, ::chdir(Dir.c_str()));
	}

	void TearDown() override { ASSERT_EQ(0, ::chdir(KV_BINARY_DIR)); }

	//! Turns the engine file system on for the rest of the test.
	void useEngineFileSystem() { App.reset(new Application); }

	static void write(const std::string& path, const std::string& bytes)
	{
		const std::filesystem::path p(path);
		if (p.has_parent_path())
			std::filesystem::create_directories(p.parent_path());
		std::ofstream(path, std::ios::binary) << bytes;
	}

	static std::string read(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	//! Runs kvprep with the arguments; its exit status.
	static int kvprep(const std::string& args)
	{
		const int status = std::system((std::string(KV_BINARY_DIR) + "/kvprep " + args + " 2>kvprep.err").c_str());
		return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	}

	//! Builds a table from the text; the engine form under app/native/data/ when asked.
	static void table(const std::string& out, const std::string& tsv, bool engine = false,
		const std::string& options = "")
	{
		write("src.tsv", tsv);
		const std::string target = engine ? EngineDir + out : out;
		const std::filesystem::path parent = std::filesystem::path(target).parent_path();
		if (!parent.empty())
			std::filesystem::create_directories(parent);
		ASSERT_EQ(0, kvprep("table " + std::string(engine ? "" : "--plain ") + options + " src.tsv " + target))
			<< read("kvprep.err");
	}

	//! Writes the python-made fixtures into py/.
	static void pythonFixtures()
	{
		char deltas[64];
		const pelune::u8* d = pelune::io::prep::HeaderDelta;
		std::snprintf(deltas, sizeof(deltas), " %u %u %u %u", d[0], d[1], d[2], d[3]);
		const std::string cmd = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/game_data_fixtures.py py" +
			std::string(deltas);
		ASSERT_EQ(0, std::system(cmd.c_str()));
	}

	static const std::string EngineDir;
	std::string Dir;
	std::unique_ptr<Application> App;
	pelune::test::LogCapture Log;
};

inline const std::string GameDataFixture::EngineDir = "app/native/data/";

} // namespace gamedata

#endif
