#ifndef KV_TESTS_IO_ARCHIVEFIXTURES_H
#define KV_TESTS_IO_ARCHIVEFIXTURES_H

// Shared by the file and archive tests: the fixture archives made by
// tests/fixtures/archive_fixtures.py and a logger that keeps the lines.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/io/IReadFile.h"
#include "tests/support/LogCapture.h"

namespace arctest
{

//! Asset-folder relative folder of the archive fixtures, set by ensureArchiveFixtures.
inline std::string& fixtureDir()
{
	static std::string dir;
	return dir;
}

//! Makes the fixtures once per build of the script and the tool. Test processes may run
//! at the same time: each builds into its own folder and renames it into place.
//! The working directory becomes the build dir.
inline void ensureArchiveFixtures()
{
	if (!fixtureDir().empty())
		return;
	ASSERT_EQ(0, ::chdir(KV_BINARY_DIR));
	const std::string tool = KV_BINARY_DIR "/kvprep";
	const std::string script = KV_SOURCE_DIR "/tests/fixtures/archive_fixtures.py";
	struct stat a, b;
	ASSERT_EQ(0, ::stat(tool.c_str(), &a)) << "build the kvprep tool first";
	ASSERT_EQ(0, ::stat(script.c_str(), &b));
	char stamp[96];
	std::snprintf(stamp, sizeof(stamp), "gen-%lx-%lx-%lx-%lx/", static_cast<unsigned long>(a.st_mtime),
		static_cast<unsigned long>(a.st_size), static_cast<unsigned long>(b.st_mtime),
		static_cast<unsigned long>(b.st_size));
	const std::string dir = std::string("iotest/") + stamp;
	const std::string target = "app/native/data/" + dir;
	if (::access((target + ".complete").c_str(), F_OK) != 0)
	{
		const std::string tmp = "app/native/data/iotest/tmp-" + std::to_string(::getpid());
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " + script + " " + tmp + " " + tool).c_str()));
		if (::rename(tmp.c_str(), target.substr(0, target.size() - 1).c_str()) != 0)
			std::system(("rm -rf '" + tmp + "'").c_str());
		ASSERT_EQ(0, ::access((target + ".complete").c_str(), F_OK));
	}
	fixtureDir() = dir;
}

inline std::string fixture(const char* name) { return fixtureDir() + name; }

//! The contents the fixture script put into its archives.
inline std::string fixtureText()
{
	std::string s;
	char line[64];
	for (int i = 0; i < 400; ++i)
	{
		std::snprintf(line, sizeof(line), "line %d of the fixture text\n", i);
		s += line;
	}
	return s;
}

inline std::string fixtureBinary()
{
	std::string s;
	for (int i = 0; i < 5000; ++i)
		s += static_cast<char>((i * 37 + 11) & 0xFF);
	return s;
}

//! Everything from the file's position to its end, read in pieces of step bytes.
inline std::string readAll(pelune::io::IReadFile* f, unsigned step = 4096)
{
	std::string s;
	std::vector<char> buf(step);
	for (;;)
	{
		const int n = f->read(&buf[0], step);
		if (n <= 0)
			break;
		s.append(&buf[0], static_cast<std::size_t>(n));
	}
	return s;
}

using LogCapture = pelune::test::LogCapture;

} // namespace arctest

#endif
