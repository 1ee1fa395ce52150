#ifndef KV_TESTS_AUVRA_SOXTONES_H
#define KV_TESTS_AUVRA_SOXTONES_H

// Raw signed 16-bit tones made by sox into the build tree, and sox's own measurements.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace auvratest
{

inline std::string toneDir()
{
	const std::string dir = KV_BINARY_DIR "/auvratest/mix/";
	std::system(("mkdir -p '" + dir + "'").c_str());
	return dir;
}

//! A raw tone file of the rate and channels; effects are sox's ("synth 2 sine 440").
//! Parallel tests each write a file of their own and rename it into place.
inline std::string soxTone(const std::string& name, int rate, int channels, const std::string& effects)
{
	const std::string path = toneDir() + name;
	if (::access(path.c_str(), R_OK) == 0)
		return path;
	const std::string tmp = path + ".tmp" + std::to_string(::getpid());
	const std::string command = "sox -V1 -n -r " + std::to_string(rate) + " -b 16 -c " + std::to_string(channels) +
		" -e signed-integer -t raw '" + tmp + "' " + effects;
	if (std::system(command.c_str()) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0)
		return "";
	return path;
}

//! What a command prints on standard output and standard error.
inline std::string commandOutput(const std::string& command)
{
	std::string text;
	if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r"))
	{
		char chunk[512];
		std::size_t n;
		while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
			text.append(chunk, n);
		::pclose(pipe);
	}
	return text;
}

//! A value of `sox ... stat` ("RMS     amplitude", "Length (seconds)"); -1 when missing.
inline double statValue(const std::string& stat, const std::string& key)
{
	const std::size_t at = stat.find(key);
	if (at == std::string::npos)
		return -1.0;
	const std::size_t colon = stat.find(':', at);
	return colon == std::string::npos ? -1.0 : std::atof(stat.c_str() + colon + 1);
}

} // namespace auvratest

#endif
