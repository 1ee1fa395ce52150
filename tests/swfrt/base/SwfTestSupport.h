#ifndef KV_TESTS_SWFRT_BASE_SWFTESTSUPPORT_H
#define KV_TESTS_SWFRT_BASE_SWFTESTSUPPORT_H

#include <string>
#include <vector>

#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/smart_ptr.h"

namespace swftest
{

//! Collects the player's log lines while it lives, restoring the standard logger after.
class SwfLog
{
public:
	SwfLog();
	~SwfLog();
	bool contains(const std::string& text) const;
	int count(const std::string& text) const;
	static std::vector<std::string>& lines();
};

std::string readFile(const std::string& path);
//! Runs a shell command; true when it exits with 0.
bool run(const std::string& command);
//! The directory of generated movies in the build tree (made on first use).
std::string fixtureDir();
//! Writes tests/fixtures/swf_movies/<name>.txt (or the given text) with swfwrite; the .swf path.
std::string writeMovie(const std::string& name);
std::string writeMovieText(const std::string& name, const std::string& text);
//! A movie read from bytes, never null; imports go to the host when one is given.
swfrt::smart_ptr<swfrt::movie_def_impl> loadBytes(const std::string& bytes, swfrt::movie_host* host = nullptr);

} // namespace swftest

#endif
