// aunwrite: builds an interactive-music container ("AurN", extension "aun") from a text
// description and WAV segments (16-bit PCM or IMA ADPCM, as sox writes them).
//   aunwrite DESCRIPTION OUTPUT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AurnWriter.h"
#include "MusicDescription.h"
#include "WavSegment.h"

namespace
{

// Returns the exit status, so main can report and leave in one statement.
int aunwriteFail(const std::string& message)
{
	std::fprintf(stderr, "aunwrite: %s\n", message.c_str());
	return 1;
}

std::string aunwriteFolderOf(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	// Keeps the slash so a relative path can be appended directly: "music/a.txt" gives "music/",
	// and "a.txt" gives an empty string.
	return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3)
		return aunwriteFail("usage: aunwrite DESCRIPTION OUTPUT");
	std::ifstream in(argv[1]);
	if (!in)
		return aunwriteFail(std::string("cannot read ") + argv[1]);
	const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	aunwrite::MusicDescription music;
	std::string error;
	if (!music.Parse(text, error))
		return aunwriteFail(error);
	// Entry i belongs to music.segments[i]; Write relies on this pairing.
	std::vector<aunwrite::WavSegment> segments(music.segments.size());
	for (std::size_t i = 0; i < segments.size(); ++i)
	{
		const std::string& path = music.segments[i].path;
		if (!segments[i].Load(path[0] == '/' ? path : aunwriteFolderOf(argv[1]) + path, error))
			return aunwriteFail(error);
		for (int32_t cue : music.segments[i].cues)
			if (cue < 0 || uint32_t(cue) >= segments[i].frames)
				return aunwriteFail("a cue outside segment " + music.segments[i].name);
	}
	std::vector<unsigned char> bytes;
	if (!aunwrite::AurnWriter().Write(music, segments, bytes, error))
		return aunwriteFail(error);
	const std::string output = argv[2];
	// The output path is touched only by the final rename, so an error before that leaves an
	// existing file as it was.
	const std::string temporary = output + ".tmp";
	{
		// The inner block closes the stream, flushing its buffer, before the file is renamed.
		std::ofstream out(temporary, std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
		if (!out)
			return aunwriteFail("cannot write " + temporary);
	}
	if (std::rename(temporary.c_str(), output.c_str()) != 0)
		return aunwriteFail("cannot rename to " + output);
	return 0;
}
