// kvprep: prepares data files for the engine.
//
//   kvprep namemap [--key N] <map.txt> <out.dat>   scramble a name map ("stored:logical" lines)
//   kvprep header <in> <out>                       apply the header change of mapped files
//   kvprep table [--plain] [--no-string-section] <src.tsv> <out.she>
//                                                  build a ".she" table from tab-separated text
//   kvprep pack [--plain] <dir> <out.pack>         build a script pack from a folder
//
// Tables and packs get the header change of data files unless --plain is given.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/io/DataPreparation.h"
#include "tools/kvprep/Files.h"

using namespace pelune;
using kvprep::readAll;
using kvprep::writeAll;

namespace
{
namespace commands {

int usage()
{
	std::fprintf(stderr,
		"usage: kvprep namemap [--key N] <map.txt> <out.dat>\n"
		"       kvprep header <in> <out>\n"
		"       kvprep table [--plain] [--no-string-section] <src.tsv> <out.she>\n"
		"       kvprep pack [--plain] <dir> <out.pack>\n");
	return 2;
}

int nameMap(int argc, char** argv)
{
	unsigned key = io::prep::NameMapKey;
	int i = 0;
	if (argc >= 2 && std::strcmp(argv[0], "--key") == 0)
	{
		char* end = 0;
		const unsigned long k = std::strtoul(argv[1], &end, 0);
		if (!end || *end || k > 255)
			return usage();
		key = static_cast<unsigned>(k);
		i = 2;
	}
	if (argc - i != 2)
		return usage();
	if (key == 0)
	{
		std::fprintf(stderr, "kvprep: key 0 cannot be used\n");
		return 1;
	}
	std::vector<u8> text;
	if (!readAll(argv[i], text))
		return 1;
	text.insert(text.end(), io::prep::NameMapMarker, io::prep::NameMapMarker + io::prep::NameMapMarkerLength);
	io::prep::scrambleNameMap(&text[0], text.size(), static_cast<u8>(key));
	return writeAll(argv[i + 1], text) ? 0 : 1;
}

int header(int argc, char** argv)
{
	if (argc != 2)
		return usage();
	std::vector<u8> data;
	if (!readAll(argv[0], data))
		return 1;
	// Files shorter than 4 bytes are read back unchanged, so they stay unchanged.
	if (data.size() >= 4)
		io::prep::changeHeader(&data[0], data.size());
	return writeAll(argv[1], data) ? 0 : 1;
}

} // namespace commands

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2)
		return commands::usage();
	if (std::strcmp(argv[1], "namemap") == 0)
		return commands::nameMap(argc - 2, argv + 2);
	if (std::strcmp(argv[1], "header") == 0)
		return commands::header(argc - 2, argv + 2);
	if (std::strcmp(argv[1], "table") == 0)
		return kvprep::tableCommand(argc - 2, argv + 2);
	if (std::strcmp(argv[1], "pack") == 0)
		return kvprep::packCommand(argc - 2, argv + 2);
	return commands::usage();
}
