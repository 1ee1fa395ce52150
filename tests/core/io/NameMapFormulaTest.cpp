// The name-map descrambler and the kvprep tool held against the restore formula as a python
// script computes it on its own (tests/fixtures/namemap_expected.py), not against our own
// scrambler.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/io/DataPreparation.h"
#include "tests/support/OwnFiles.h"

using namespace pelune;

namespace
{

// The edges of the byte range, both sides of its sign bit, and the engine's own key. The script
// gets this same list, so its output and the tests cover the same keys.
const unsigned Keys[] = {1, 2, 3, 0x7F, 0x80, io::prep::NameMapKey, 0xFF};

// Takes two digits for a byte. A single digit left at the end is dropped: "ab1" gives one byte.
std::vector<u8> fromHex(const std::string& hex)
{
	std::vector<u8> bytes;
	for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
		bytes.push_back(static_cast<u8>(std::stoul(hex.substr(i, 2), nullptr, 16)));
	return bytes;
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<u8> readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the script once for the whole suite; the tests share the folder it fills.
class NameMapFormula : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		Folder = new test::OwnFolder(KV_BINARY_DIR "/fixtures/namemap");
		std::string command = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/namemap_expected.py '" +
							  Folder->path() + "' '" + io::prep::NameMapMarker + "'";
		for (unsigned key : Keys)
			command += " " + std::to_string(key);
		// Only noted here; SetUp then fails each test with a clear message.
		Made = std::system(command.c_str()) == 0;
	}
	static void TearDownTestSuite()
	{
		delete Folder;
		Folder = nullptr;
	}
	void SetUp() override { ASSERT_TRUE(Made) << "the name-map fixture script failed"; }

	static test::OwnFolder* Folder;
	static bool Made;
};

test::OwnFolder* NameMapFormula::Folder = nullptr;
bool NameMapFormula::Made = false;

TEST_F(NameMapFormula, TheDescramblerRestoresEveryByteAsTheFormulaDoes)
{
	std::ifstream vectors(Folder->file("vectors.txt"));
	int cases = 0;
	for (std::string line; std::getline(vectors, line); ++cases)
	{
		std::istringstream fields(line);
		unsigned key = 0;
		std::string stored, restored;
		// A line holds the key, the stored bytes and the restored bytes, the last two in hex.
		ASSERT_TRUE(fields >> key >> stored >> restored) << line.substr(0, 40);
		std::vector<u8> bytes = fromHex(stored);
		io::prep::descrambleNameMap(bytes.data(), bytes.size(), static_cast<u8>(key));
		const std::vector<u8> expected = fromHex(restored);
		ASSERT_EQ(expected.size(), bytes.size());
		for (std::size_t i = 0; i < bytes.size(); ++i)
			ASSERT_EQ(int(expected[i]), int(bytes[i])) << "key " << key << ", case " << cases << ", byte " << i;
	}
	// Two cases for each of 7 keys make 14. A missing or cut vectors file would otherwise pass, as
	// the loop would have less to compare.
	EXPECT_EQ(2 * int(std::size(Keys)), cases);
}

TEST_F(NameMapFormula, TheToolWritesTheOneScrambleThatRestoresToTheMap)
{
	for (unsigned key : Keys)
	{
		SCOPED_TRACE(key);
		const std::string out = Folder->file("kvprep_" + std::to_string(key) + ".dat");
		// Leak checking is off so that a leak report cannot turn the tool's exit status into a
		// failure.
		const std::string command = "ASAN_OPTIONS=detect_leaks=0 " KV_BINARY_DIR "/kvprep namemap --key " +
									std::to_string(key) + " '" + Folder->file("map.txt") + "' '" + out + "'";
		ASSERT_EQ(0, std::system(command.c_str()));
		const std::vector<u8> expected = readFile(Folder->file("map_" + std::to_string(key) + ".dat"));
		// Two unreadable files would compare as equal.
		ASSERT_FALSE(expected.empty());
		EXPECT_EQ(expected, readFile(out));
	}
}

} // namespace
