// kvprep pack: a script pack from the files of a folder and its subfolders.
//
// Each file becomes one entry named by its path below the folder ("/" between parts);
// the pack keeps only the hash of "/" followed by the lower-cased name, so two names with
// one hash are refused. Entries are raw LZMA1 without an end marker, after the decoded
// size and the properties byte.

#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ByteReader.h"
#include "core/io/DataPreparation.h"
#include "tools/kvprep/Files.h"

using namespace pelune;

namespace kvprep
{

namespace
{

const u32 Lc = 3;
const u32 Lp = 0;
const u32 Pb = 2;

// Lowers ASCII letters only and turns "/" into "\" before hashing, in u32 arithmetic that wraps.
// For "A" the key is "/A": 92 * 31 + 97 = 2949, the same as for "a".
u32 keyHash(const std::string& name)
{
	u32 hash = 0;
	const std::string key = "/" + name;
	for (char ch : key)
	{
		char c = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
		if (c == '/')
			c = '\\';
		// Sign extension fixes the result for bytes from 0x80 up, whether plain char is signed or
		// not: 0xE9 adds 0xFFFFFFE9.
		hash = hash * 31u + static_cast<u32>(static_cast<s32>(static_cast<s8>(c)));
	}
	return hash;
}

bool compress(const std::vector<u8>& in, std::vector<u8>& out)
{
	lzma_options_lzma options;
	if (lzma_lzma_preset(&options, 6))
		return false;
	options.lc = Lc;
	options.lp = Lp;
	options.pb = Pb;
	// With no flag allowing an end marker, a decoder has to stop by the stored size.
	options.ext_flags = 0;
	const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
	lzma_stream z = LZMA_STREAM_INIT;
	if (lzma_raw_encoder(&z, filters) != LZMA_OK)
		return false;
	// A single lzma_code call does all the work, so the output must fit here; if it does not, the
	// call cannot return LZMA_STREAM_END and compress fails.
	out.resize(in.size() + in.size() / 2 + 1024);
	z.next_in = in.data();
	z.avail_in = in.size();
	z.next_out = out.data();
	z.avail_out = out.size();
	const lzma_ret ret = lzma_code(&z, LZMA_FINISH);
	out.resize(z.total_out);
	lzma_end(&z);
	return ret == LZMA_STREAM_END;
}

struct SEntry
{
	std::string Name;
	std::vector<u8> Data;
};

bool collect(const std::filesystem::path& dir, std::map<u32, SEntry>& entries)
{
	std::error_code ec;
	std::vector<std::filesystem::path> files;
	for (std::filesystem::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
		if (it->is_regular_file())
			files.push_back(it->path());
	if (ec)
	{
		std::fprintf(stderr, "kvprep: cannot list %s\n", dir.c_str());
		return false;
	}
	// Sorting makes the name reported first in a clash independent of the listing order.
	std::sort(files.begin(), files.end());
	for (const std::filesystem::path& file : files)
	{
		SEntry e;
		e.Name = file.lexically_relative(dir).generic_string();
		const u32 hash = keyHash(e.Name);
		// Without this test the later file would replace the earlier one; "A.txt" and "a.txt"
		// already clash.
		if (entries.count(hash))
		{
			std::fprintf(stderr, "kvprep: %s and %s have the same hash %u\n", entries[hash].Name.c_str(),
				e.Name.c_str(), hash);
			return false;
		}
		if (!readAll(file.c_str(), e.Data))
			return false;
		entries[hash] = e;
	}
	return true;
}

int usage()
{
	std::fprintf(stderr, "usage: kvprep pack [--plain] <dir> <out.pack>\n");
	return 2;
}

} // namespace

// Layout: four zero bytes, the count at 4, slots of hash and offset from 8 on, a closing slot,
// then the entries. Two files give 32 bytes before the first entry, with the closing slot at 24.
int packCommand(int argc, char** argv)
{
	bool plain = false;
	int i = 0;
	if (argc > 0 && std::strcmp(argv[0], "--plain") == 0)
	{
		plain = true;
		i = 1;
	}
	if (argc - i != 2)
		return usage();
	std::map<u32, SEntry> entries;
	if (!collect(argv[i], entries))
		return 1;

	const std::size_t count = entries.size();
	std::vector<u8> out(16 + 8 * count, 0);
	core::writeLE32(&out[4], static_cast<u32>(count));
	std::size_t slot = 8;
	// The map iterates by ascending hash, so the slots come out sorted.
	for (std::map<u32, SEntry>::iterator it = entries.begin(); it != entries.end(); ++it, slot += 8)
	{
		std::vector<u8>& content = it->second.Data;
		// Done before packing, so the change sits inside the compressed data.
		if (!plain)
			io::prep::changeHeader(content.data(), content.size());
		std::vector<u8> packed;
		if (content.size() > 0xFFFFFFFFu || !compress(content, packed))
		{
			std::fprintf(stderr, "kvprep: cannot compress %s\n", it->second.Name.c_str());
			return 1;
		}
		core::writeLE32(&out[slot], it->first);
		// Taken before the entry is appended, so the current size is where it starts.
		core::writeLE32(&out[slot + 4], static_cast<u32>(out.size()));
		u8 header[5];
		core::writeLE32(header, static_cast<u32>(content.size()));
		// 3 + 9 * 0 + 45 * 2 = 93.
		header[4] = static_cast<u8>(Lc + 9 * Lp + 45 * Pb);
		out.insert(out.end(), header, header + 5);
		out.insert(out.end(), packed.begin(), packed.end());
		if (out.size() > 0xFFFFFFFFu)
		{
			std::fprintf(stderr, "kvprep: the pack passes 4 GiB\n");
			return 1;
		}
	}
	// The closing slot keeps hash 0 and gets the end of the last entry.
	core::writeLE32(&out[slot + 4], static_cast<u32>(out.size()));
	if (!plain)
		io::prep::changeHeader(&out[4], 4);
	return writeAll(argv[i + 1], out) ? 0 : 1;
}

} // namespace kvprep
