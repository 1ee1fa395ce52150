/*
 * Gives the movie tests their fixtures, their loader and a way to look at log messages. A movie
 * description goes through the swfwrite tool into a folder of the running process, is read back as
 * bytes and is handed to loadBytes. The collected log lines are shared by all SwfLog objects, so
 * only one should be in use at a time.
 */
#include "SwfTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "swfrt/base/kx_file.h"
#include "swfrt/base/log.h"
#include "swfrt/base/movie_def_impl.h"
#include "swfrt/base/tag_loaders.h"

namespace swftest
{

namespace
{

void collect(bool, const char* text)
{
	SwfLog::lines().push_back(text);
}

} // namespace

std::vector<std::string>& SwfLog::lines()
{
	static std::vector<std::string> s_lines;
	return s_lines;
}

SwfLog::SwfLog()
{
	// The lines outlive the log that collected them, so each new log first drops those of the one
	// before.
	lines().clear();
	swfrt::register_log_callback(collect);
}

SwfLog::~SwfLog()
{
	swfrt::register_log_callback(swfrt::standard_logger);
}

bool SwfLog::contains(const std::string& text) const
{
	return count(text) > 0;
}

int SwfLog::count(const std::string& text) const
{
	// Counts lines, not occurrences: a line that holds the text twice adds 1.
	int n = 0;
	for (const std::string& line : lines())
		n += line.find(text) != std::string::npos;
	return n;
}

std::string readFile(const std::string& path)
{
	// A file that can't be opened gives an empty string, which callers can test for.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

bool run(const std::string& command)
{
	return std::system(command.c_str()) == 0;
}

// Tests run in parallel processes and remake the same files: each process writes its own.
std::string fixtureDir()
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/swfload_fixtures/" + std::to_string(::getpid());
	run("mkdir -p " + dir);
	return dir;
}

std::string writeMovie(const std::string& name)
{
	const std::string out = fixtureDir() + "/" + name + ".swf";
	run(std::string(KV_BINARY_DIR) + "/swfwrite " + KV_SOURCE_DIR + "/tests/fixtures/swf_movies/" + name + ".txt "
		+ out);
	return out;
}

std::string writeMovieText(const std::string& name, const std::string& text)
{
	const std::string source = fixtureDir() + "/" + name + ".txt";
	// The temporary stream is closed at the end of this statement, so the text is on disk before
	// swfwrite reads it.
	std::ofstream(source) << text;
	const std::string out = fixtureDir() + "/" + name + ".swf";
	run(std::string(KV_BINARY_DIR) + "/swfwrite " + source + " " + out);
	return out;
}

swfrt::smart_ptr<swfrt::movie_def_impl> loadBytes(const std::string& bytes, swfrt::movie_host* host)
{
	swfrt::ensure_loaders_registered();
	// The file reads the caller's bytes in place: keep them alive until read() returns.
	swfrt::kx_file* file = new (swf::MEMHINT_DEFAULT)
		swfrt::kx_file(swfrt::kx_file::memory_buffer, static_cast<int>(bytes.size()), const_cast<char*>(bytes.data()));
	swfrt::smart_ptr<swfrt::movie_def_impl> movie = new (swf::MEMHINT_DEFAULT) swfrt::movie_def_impl(host, 0, 1);
	movie->read(file);
	return movie;
}

} // namespace swftest
