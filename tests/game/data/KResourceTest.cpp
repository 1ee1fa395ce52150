/*
 * Checks that script packs give back every file byte for byte and that names, damage and absent
 * entries are handled as expected. Packs are made by kvprep or by the Python fixtures and read
 * through entry(), which calls KResource::getResource or getODSData and strips the two bytes added
 * to the data. getResource lower-cases names and undoes the header change when the engine file
 * system is on; getODSData does neither. Plain packs are therefore read before that file system is
 * enabled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/io/DataPreparation.h"
#include "game/data/KResource.h"
#include "tests/game/data/GameDataFixture.h"

using namespace pelune;

namespace
{

using gamedata::GameDataFixture;

//! The decoded entry as a string without the space and terminator the pack reader adds.
std::string entry(const char* pack, const char* name, bool ods = false)
{
	// Starts at a nonzero value so that the failure branch proves the call reset it to 0.
	u32 length = 77;
	const std::unique_ptr<char[]> data(
		ods ? KResource::getODSData(pack, name, length) : KResource::getResource(pack, name, length));
	if (!data)
	{
		EXPECT_EQ(0u, length);
		return "<null>";
	}
	EXPECT_GE(length, 2u);
	EXPECT_EQ(' ', data[length - 2]);
	EXPECT_EQ(0, data[length - 1]);
	return std::string(data.get(), length - 2);
}

// Makes bytes that look random and hardly compress. The same seed gives the same bytes, so a test
// can rebuild the expected content instead of storing it.
std::string binary(std::size_t n, unsigned seed)
{
	std::string s(n, 0);
	for (std::size_t i = 0; i < n; ++i)
	{
		seed = seed * 1103515245u + 12345u;
		s[i] = static_cast<char>(seed >> 16);
	}
	return s;
}

TEST(PackKeys, HashOfAbcAndTheSlashRule)
{
	// A slash is hashed as a backslash, and each step multiplies by 31 and adds the byte: 92 *
	// 29791 + 97 * 961 + 98 * 31 + 99 = 2837126.
	EXPECT_EQ(2837126u, KResource::ComputeHash("/abc"));
	EXPECT_EQ(KResource::ComputeHash("\\abc"), KResource::ComputeHash("/abc"));
	EXPECT_EQ(KResource::ComputeHash("data\\script\\a.lua"), KResource::ComputeHash("data/script/a.lua"));
	EXPECT_EQ(0u, KResource::ComputeHash(""));
	// Bytes above 127 count as negative.
	EXPECT_EQ(static_cast<u32>(-61) * 31u + static_cast<u32>(-87), KResource::ComputeHash("\xc3\xa9"));
	char name[] = "Data/SCRIPT/Ab1.LUA";
	EXPECT_STREQ("data/script/ab1.lua", KResource::lowerCase(name));
	EXPECT_NE(nullptr, KResource::getInstance());
}

class ScriptPack : public GameDataFixture
{
protected:
	std::vector<std::pair<std::string, std::string>> makeFolder()
	{
		// The set covers mixed-case names, an empty file, one of two bytes, a long repetitive one
		// and 100000 bytes that barely compress.
		const std::vector<std::pair<std::string, std::string>> files = {
			{"data/script/startup.lua", "-- start\nKV.Print(\"hi\")\n"},
			{"data/script/Quest/Chapter1.lua", std::string(3000, 'q') + "end"},
			{"statefilelist.xml", "<list/>\n"},
			{"empty.txt", ""},
			{"ab", "ab"},
			{"blob.bin", binary(100000, 7)},
		};
		for (const auto& f : files)
			write("src/" + f.first, f.second);
		return files;
	}
};

TEST_F(ScriptPack, KvprepPacksServeEveryFileByteExactWithAndWithoutTheEngineFileSystem)
{
	const auto files = makeFolder();
	ASSERT_EQ(0, kvprep("pack --plain src plain.pack")) << read("kvprep.err");
	ASSERT_EQ(0, kvprep("pack src " + EngineDir + "script.pack")) << read("kvprep.err");
	for (const auto& f : files)
		EXPECT_EQ(f.second, entry("plain.pack", f.first.c_str())) << f.first;
	useEngineFileSystem();
	for (const auto& f : files)
		EXPECT_EQ(f.second, entry("script.pack", f.first.c_str())) << f.first;
	// Leaving out the first letter matches both "Error" and "error".
	EXPECT_FALSE(Log.contains("rror"));
}

TEST_F(ScriptPack, NamesAreLowerCasedByGetResourceOnly)
{
	makeFolder();
	ASSERT_EQ(0, kvprep("pack --plain src p.pack"));
	EXPECT_EQ("<list/>\n", entry("p.pack", "StateFileList.XML"));
	EXPECT_EQ("<list/>\n", entry("p.pack", "statefilelist.xml", true));
	// The pack holds hashes of lower-cased names, so a mixed-case name passed on as it stands
	// finds nothing.
	EXPECT_EQ("<null>", entry("p.pack", "StateFileList.XML", true));
	EXPECT_EQ("ab", entry("p.pack", "AB"));
	EXPECT_EQ(std::string(3000, 'q') + "end", entry("p.pack", "data\\script\\quest\\chapter1.lua"));
}

TEST_F(ScriptPack, PythonWrittenPacksWithEndMarkersDecode)
{
	pythonFixtures();
	const std::string script = [] {
		std::string s;
		for (int i = 0; i < 40; ++i)
			s += "-- field script\nKV.SetFog(1)\n";
		return s;
	}();
	EXPECT_EQ(script, entry("py/python.pack", "data/script/field.lua"));
	EXPECT_EQ("ab", entry("py/python.pack", "tiny"));
	std::filesystem::rename("py/python_engine.pack", EngineDir + "e.pack");
	useEngineFileSystem();
	EXPECT_EQ(script, entry("e.pack", "DATA/script/Field.lua"));
	EXPECT_EQ("ab", entry("e.pack", "tiny"));
	// Without the header change undone the decoded text keeps the changed bytes.
	const std::string raw = entry("e.pack", "data/script/field.lua", true);
	ASSERT_EQ(script.size(), raw.size());
	// The stored text has the delta subtracted from its first four bytes, which is what
	// getResource adds back. From byte 4 on the text is unchanged.
	EXPECT_EQ(static_cast<char>(script[0] - io::prep::HeaderDelta[0]), raw[0]);
	EXPECT_EQ(script.substr(4), raw.substr(4));
}

TEST_F(ScriptPack, MissingPacksAndEntriesAreLoggedAndAnswerNull)
{
	makeFolder();
	ASSERT_EQ(0, kvprep("pack --plain src p.pack"));
	EXPECT_EQ("<null>", entry("nowhere.pack", "a.lua"));
	EXPECT_TRUE(Log.contains("getReource 파일 없음!!!!!!!!! nowhere.pack [a.lua]"));
	EXPECT_EQ("<null>", entry("p.pack", "data/script/missing.lua"));
	EXPECT_TRUE(Log.contains("getResource p.pack의 data/script/missing.lua파일이 사이즈가 0임"));
	u32 length = 5;
	EXPECT_EQ(nullptr, KResource::getResource(nullptr, "a", length));
	EXPECT_EQ(0u, length);
}

TEST_F(ScriptPack, DamagedPacksAreRefusedWithALogLine)
{
	pythonFixtures();
	const char* damaged[] = {"bad_count", "bad_short_entry", "bad_overrun", "bad_truncated_stream",
		"bad_properties", "bad_lclp", "bad_huge_size", "bad_end_offset", "bad_backward", "bad_empty_entry"};
	for (const char* name : damaged)
	{
		Log.clear();
		EXPECT_EQ("<null>", entry(("py/" + std::string(name) + ".pack").c_str(), "x")) << name;
		EXPECT_GE(Log.count(ELL_ERROR), 1u) << name;
	}
}

TEST_F(ScriptPack, APackCutAtAnyByteFailsCleanly)
{
	write("src/one.lua", "print('one')\n");
	write("src/two.lua", binary(600, 3));
	ASSERT_EQ(0, kvprep("pack --plain src p.pack"));
	const std::string whole = read("p.pack");
	for (std::size_t n = 0; n < whole.size(); ++n)
	{
		write("cut.pack", whole.substr(0, n));
		const std::string got = entry("cut.pack", "two.lua");
		// A cut may fall behind the data of two.lua, so finding it whole is allowed as well as
		// null. A partial or altered text is not.
		EXPECT_TRUE(got == "<null>" || got == binary(600, 3)) << n;
	}
	EXPECT_EQ(binary(600, 3), entry("p.pack", "two.lua"));
}

TEST_F(ScriptPack, KvprepRefusesTwoNamesWithOneHash)
{
	// The names differ only in case, so they are equal once lower-cased and the pack could not
	// tell them apart. kvprep answers 1 and writes no pack; wrong arguments answer 2.
	write("src/Field.lua", "a");
	write("src/field.lua", "b");
	EXPECT_EQ(1, kvprep("pack src out.pack"));
	EXPECT_NE(std::string::npos, read("kvprep.err").find("same hash"));
	EXPECT_FALSE(std::filesystem::exists("out.pack"));
	EXPECT_EQ(2, kvprep("pack onlyone"));
}

} // namespace
