#ifndef KV_TESTS_AUVRA_AUVRAFIXTURES_H
#define KV_TESTS_AUVRA_AUVRAFIXTURES_H

// The sound fixtures made by tests/fixtures/auvra_fixtures.py (sox, Info-ZIP, zipfile) and
// small helpers shared by the audio library's tests.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace auvratest
{

inline std::string& fixtureDir()
{
	static std::string dir;
	return dir;
}

//! Makes the fixtures once per version of the script. Test processes may run at the same
//! time: each builds into its own folder and renames it into place.
inline void ensureFixtures()
{
	if (!fixtureDir().empty())
		return;
	const std::string script = KV_SOURCE_DIR "/tests/fixtures/auvra_fixtures.py";
	struct stat s;
	ASSERT_EQ(0, ::stat(script.c_str(), &s));
	char stamp[64];
	std::snprintf(stamp, sizeof(stamp), "gen-%lx-%lx", static_cast<unsigned long>(s.st_mtime),
		static_cast<unsigned long>(s.st_size));
	const std::string root = KV_BINARY_DIR "/auvratest/";
	const std::string target = root + stamp;
	if (::access((target + "/.complete").c_str(), F_OK) != 0)
	{
		const std::string tmp = root + "tmp-" + std::to_string(::getpid());
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " + script + " " + tmp).c_str()));
		if (::rename(tmp.c_str(), target.c_str()) != 0)
			std::system(("rm -rf '" + tmp + "'").c_str());
		ASSERT_EQ(0, ::access((target + "/.complete").c_str(), F_OK));
	}
	fixtureDir() = target + "/";
}

inline std::string fixture(const char* name)
{
	return fixtureDir() + name;
}

inline std::vector<unsigned char> readFile(const std::string& path)
{
	std::vector<unsigned char> bytes;
	if (std::FILE* f = std::fopen(path.c_str(), "rb"))
	{
		unsigned char chunk[4096];
		std::size_t n;
		while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
			bytes.insert(bytes.end(), chunk, chunk + n);
		std::fclose(f);
	}
	return bytes;
}

} // namespace auvratest

#endif
