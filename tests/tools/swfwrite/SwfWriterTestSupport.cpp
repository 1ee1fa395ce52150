/*
 * Runs the built swfwrite program on movie texts and takes apart what it leaves behind. A text
 * goes into a .txt file in a folder named after the process, a shell command turns it into a .swf
 * beside it, and error text or exit statuses go into further files there, which are read back
 * through readFile. The name passed in is the base of all these files, so a second call with the
 * same name overwrites the first one's. The tag functions work on movie bytes already in memory
 * and expect them uncompressed.
 */
#include "SwfWriterTestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace swfwritetest
{

// A file that can't be opened gives "", the same as an empty one.
std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

namespace
{

// Test processes run in parallel: each writes into a folder of its own.
std::string fixtureBase(const std::string& name)
{
	const std::string dir = std::string(KV_BINARY_DIR) + "/swfwrite_fixtures/" + std::to_string(::getpid());
	std::system(("mkdir -p " + dir).c_str());
	return dir + "/" + name;
}

// The error stream is thrown away here; writerMessage builds its own command to keep it.
std::string swfwrite(const std::string& base)
{
	return std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf 2>/dev/null";
}

} // namespace

int writeSwf(const std::string& name, const std::string& text, std::string* out)
{
	const std::string base = fixtureBase(name);
	std::ofstream(base + ".txt") << text;
	if (out)
		*out = base + ".swf";
	return std::system(swfwrite(base).c_str());
}

std::string writerMessage(const std::string& name, const std::string& text)
{
	const std::string base = fixtureBase(name);
	std::ofstream(base + ".txt") << text;
	const std::string command = std::string(KV_BINARY_DIR) + "/swfwrite " + base + ".txt " + base + ".swf 2>" + base + ".err";
	std::system(command.c_str());
	return readFile(base + ".err");
}

std::vector<int> writeSwfs(const std::string& name, const std::vector<std::string>& texts)
{
	std::string command;
	for (std::size_t i = 0; i < texts.size(); ++i)
	{
		const std::string base = fixtureBase(name + std::to_string(i));
		std::ofstream(base + ".txt") << texts[i];
		// Each run goes to the background in a subshell that saves its status; the closing wait
		// holds the shell until all status files are written.
		command += "(" + swfwrite(base) + "; echo $? > " + base + ".status) & ";
	}
	std::system((command + "wait").c_str());
	std::vector<int> statuses;
	for (std::size_t i = 0; i < texts.size(); ++i)
		statuses.push_back(std::atoi(readFile(fixtureBase(name + std::to_string(i)) + ".status").c_str()));
	return statuses;
}

std::vector<std::vector<uint8_t>> tagBodies(const std::string& swf, int type)
{
	std::vector<std::vector<uint8_t>> out;
	if (swf.size() < 9)
		return out;
	// The frame rectangle has a 5-bit width and four fields of that width: for width 15 that is 65
	// bits, rounded up to 9 bytes. The 4 bytes after it are frame rate and frame count.
	const std::size_t rectBits = 5 + 4 * (static_cast<uint8_t>(swf[8]) >> 3);
	std::size_t at = 8 + (rectBits + 7) / 8 + 4;
	while (at + 2 <= swf.size())
	{
		const unsigned code = static_cast<uint8_t>(swf[at]) | static_cast<uint8_t>(swf[at + 1]) << 8;
		std::size_t length = code & 63;
		at += 2;
		// A short length of 63 means that the real length follows as 32 bits, low byte first.
		if (length == 63 && at + 4 <= swf.size())
		{
			length = 0;
			for (int i = 0; i < 4; ++i)
				length |= static_cast<std::size_t>(static_cast<uint8_t>(swf[at + i])) << (8 * i);
			at += 4;
		}
		// A tag that runs past the end stops the walk; bodies found before it are kept.
		if (at + length > swf.size())
			break;
		if (static_cast<int>(code >> 6) == type)
			out.emplace_back(swf.begin() + static_cast<long>(at), swf.begin() + static_cast<long>(at + length));
		at += length;
	}
	return out;
}

std::vector<uint8_t> tagBody(const std::string& swf, int type)
{
	const std::vector<std::vector<uint8_t>> all = tagBodies(swf, type);
	return all.empty() ? std::vector<uint8_t>{} : all[0];
}

std::string hex(const std::vector<uint8_t>& bytes)
{
	std::string out;
	char b[3];
	for (uint8_t v : bytes)
		std::snprintf(b, sizeof(b), "%02X", v), out += b;
	return out;
}

std::vector<std::string> scriptLines(const std::string& script, const std::string& path, const std::string& args)
{
	const std::string listing = path + "." + script + ".out";
	std::system(("/usr/bin/python3 " + std::string(KV_SOURCE_DIR) + "/tests/fixtures/swfwrite/" + script + " " + path + " "
		+ args + " > " + listing)
					.c_str());
	std::ifstream in(listing);
	std::vector<std::string> lines;
	for (std::string l; std::getline(in, l);)
		lines.push_back(l);
	return lines;
}

} // namespace swfwritetest
