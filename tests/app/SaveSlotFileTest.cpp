// The save slot file on its own: read against files made by an independent struct writer,
// refused when damaged, replaced only whole, and the slot button texts.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/SaveSlot.h"
#include "tests/support/LogCapture.h"

namespace
{

namespace slotfiletest
{

// A file that cannot be opened reads as an empty string, so a missing slot shows up as a failed
// comparison in the caller.
std::string read(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is destroyed at the end of the statement, which closes the file before the
// caller reads it again. An existing file is truncated first.
void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Goes through the shell, so redirections in the command work. A command ended by a signal gives
// -1, which cannot pass for the expected 0.
int run(const std::string& command)
{
	const int status = std::system(command.c_str());
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace slotfiletest

// Gives each test an empty working folder. The slot paths are relative, so changing the folder is
// what keeps the slots of one test away from the next.
class SaveSlotFile : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		// The process id keeps two runs of the same test at the same time out of each other's
		// folder.
		Dir = std::string(KV_BINARY_DIR) + "/fixtures/app_save/" + info->name() + "_" + std::to_string(::getpid());
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir + "/data");
		ASSERT_EQ(0, ::chdir(Dir.c_str()));
	}
	void TearDown() override
	{
		// The hook is not part of this object, so one left set would act on the saves of the next
		// test.
		SetSaveReplaceHook(nullptr);
		// The process has to leave the folder before it is removed, or it would go on in a
		// directory that no longer exists.
		ASSERT_EQ(0, ::chdir(KV_BINARY_DIR));
		std::filesystem::remove_all(Dir);
	}

	//! The struct-written slot of a game with a departed member, as slot n.
	static std::string fixtureSlot(unsigned n)
	{
		const std::string path = GetSaveSlotPath(n);
		// EXPECT is used because ASSERT returns without a value and cannot stand in a function
		// that returns a string.
		EXPECT_EQ(0, slotfiletest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/app_save_slot.py slot write '" + path + "'"));
		return path;
	}

	static std::string dump(const std::string& path)
	{
		const std::string out = path + ".txt";
		EXPECT_EQ(0, slotfiletest::run("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/app_save_slot.py slot dump '" + path + "' > '" +
			out + "'"))
			<< slotfiletest::read(out);
		return slotfiletest::read(out);
	}

	std::string Dir;
};

TEST_F(SaveSlotFile, PathsAreFormedUnderTheDataFolder)
{
	char path[256];
	ASSERT_TRUE(GetSaveFilePath(path, "KVTutorial.sav"));
	EXPECT_STREQ("data//KVTutorial.sav", path);
	EXPECT_EQ("data//KVSave_3.sav", GetSaveSlotPath(3));
	// The path takes 20 characters and a terminator, so a buffer of 8 has to be refused.
	char tiny[8];
	EXPECT_FALSE(GetSaveFilePath(tiny, "KVTutorial.sav", sizeof(tiny)));
}

TEST_F(SaveSlotFile, DecodesEveryFieldOfAnIndependentlyWrittenSlot)
{
	const std::string bytes = slotfiletest::read(fixtureSlot(1));
	SSaveSlotData data;
	ASSERT_TRUE(DecodeSaveSlot(reinterpret_cast<const pelune::u8*>(bytes.data()), bytes.size(), data));
	const _KVSaveHeader& h = data.Header;
	EXPECT_EQ(24u, h.uVersion);
	EXPECT_EQ(4242u, h.uGameSerial);
	EXPECT_EQ("forest", SaveFieldText(h.szLevelName, sizeof(h.szLevelName)));
	EXPECT_EQ(100, h.nPos[0]);
	EXPECT_EQ(-20, h.nPos[1]);
	EXPECT_FLOAT_EQ(0.8f, h.fDir[1]);
	EXPECT_EQ(1, h.bNaviShown);
	EXPECT_EQ(30, h.nNaviTarget[2]);
	EXPECT_EQ(5000u, h.uGold);
	EXPECT_EQ(17u, h.uDefeatedEnemyCount);
	EXPECT_EQ(2u, h.uChapter);
	EXPECT_EQ("lysty", SaveFieldText(h.szPartyName[0], 16));
	EXPECT_EQ("zadozod", SaveFieldText(h.szPartyName[1], 16));
	EXPECT_EQ(3725000u, h.uPlayTime);
	// The departed member has no party name but keeps summary 2 and owns item 1.
	EXPECT_EQ(9, h.Summary[2].uLevel);
	EXPECT_EQ(8u, h.Summary[2].uSkills[1]);
	EXPECT_EQ((std::vector<pelune::u32>{5, 9}), data.ActiveQuests);
	ASSERT_EQ(4u, data.Items.size());
	EXPECT_EQ(2, data.Items[1].nOwner);
	EXPECT_EQ(31002u, data.Items[1].uShard[1]);
	EXPECT_EQ(-1, data.Items[2].nOwner);
	EXPECT_EQ(5, data.Items[2].uCount);
	ASSERT_EQ(2u, data.RaceTimes.size());
	// The last of the 32 name bytes holds the race's level, here 1, which leaves 30 characters and
	// a terminator for the name.
	EXPECT_EQ(1, data.RaceTimes[0].szName[31]);
	EXPECT_EQ(std::string(30, 'x'), SaveFieldText(data.RaceTimes[1].szName, 30));
	ASSERT_EQ(2u, data.OpenedBoxes.size());
	EXPECT_TRUE(GetSaveBoxBit(data.OpenedBoxes[0].Mask, 0));
	EXPECT_TRUE(GetSaveBoxBit(data.OpenedBoxes[0].Mask, 63));
	EXPECT_FALSE(GetSaveBoxBit(data.OpenedBoxes[0].Mask, 1));
	EXPECT_EQ(std::string(31, 'y'), SaveFieldText(data.OpenedBoxes[1].szLevelName, 32));
	EXPECT_EQ(2, data.WorldMaps[1].nValue);

	// Written back, the image is the independent writer's, byte for byte.
	const std::vector<pelune::u8> again = EncodeSaveSlot(data);
	EXPECT_EQ(bytes, std::string(again.begin(), again.end()));
}

TEST_F(SaveSlotFile, AnEmptySlotIsAHeaderWithEveryOffsetAt776)
{
	SSaveSlotData data;
	ASSERT_TRUE(WriteSaveSlot(0, data));
	// 776 is the header's size. With no records, the seven sections have a count of 0 and start
	// where the header ends.
	const std::string text = dump(GetSaveSlotPath(0));
	EXPECT_NE(std::string::npos, text.find("length 776"));
	for (const char* section : {"completed", "active", "items", "race", "tendency", "box", "worldmap"})
		EXPECT_NE(std::string::npos, text.find(std::string("section ") + section + " 0 776")) << section;
}

TEST_F(SaveSlotFile, DamagedSlotsAreRefusedWithALogLineAndChangeNothing)
{
	const std::string good = slotfiletest::read(fixtureSlot(0));
	struct Damage
	{
		const char* what;
		std::string bytes;
	};
	auto patched = [&](std::size_t at, unsigned char value) {
		std::string b = good;
		b[at] = static_cast<char>(value);
		return b;
	};
	auto flipped = [&](std::size_t at, unsigned char bit) {
		std::string b = good;
		b[at] = static_cast<char>(b[at] ^ bit);
		return b;
	};
	// The quest ids take 16 bytes after the header's 776, so the items start at 792; four items of
	// 24 bytes and two race times of 36 bring the tendencies to 960. Other record counts in the
	// fixture would move both.
	const std::size_t items = 792, tendency = 960;
	// Each case breaks one thing in a good file. Flipping bit 0 at 736 turns the item count from 4
	// into 5. The top byte at 739 makes it 0x80000004, and 24 times that wraps in 32 bits to 96,
	// the true size of the items, so a check in 32-bit arithmetic would let it through. The
	// summary case puts index 5 into entry 3, and owner -2 lies next to the valid -1.
	const std::vector<Damage> cases = {
		{"empty", ""},
		{"shorter than a header", good.substr(0, 775)},
		{"header only", good.substr(0, 776)},
		{"last byte cut", good.substr(0, good.size() - 1)},
		{"one byte more", good + '\0'},
		{"wrong version", patched(0, 23)},
		{"item count bit", flipped(736, 0x01)},
		{"huge item count", patched(739, 0x80)},
		{"offset bit", flipped(740 + 8, 0x04)},
		{"unterminated party name", std::string(good).replace(108, 16, std::string(16, 'z'))},
		{"summary index", patched(240 + 60 * 3, 5)},
		{"level above 50", patched(240 + 4, 51)},
		{"item owner 8", patched(items + 8, 8)},
		{"item owner -2", std::string(good).replace(items + 8, 2, "\xfe\xff")},
		{"unterminated tendency name", std::string(good).replace(tendency, 31, std::string(31, 't'))},
		// The facing (bytes 52-59, two floats): a NaN, an infinity or no direction at all.
		{"NaN direction", std::string(good).replace(52, 4, std::string("\x00\x00\xc0\x7f", 4))},
		{"infinite direction", std::string(good).replace(56, 4, std::string("\x00\x00\x80\xff", 4))},
		{"no direction", std::string(good).replace(52, 8, std::string(8, '\0'))},
	};
	for (const Damage& c : cases)
	{
		pelune::test::LogCapture log;
		SSaveSlotData out;
		// Marker values that differ from the slot's own, such as its gold of 5000. They must
		// survive, so the decoder may fill its output only once the whole image has passed.
		out.Header.uGold = 77;
		out.CompletedQuests = {3};
		EXPECT_FALSE(DecodeSaveSlot(reinterpret_cast<const pelune::u8*>(c.bytes.data()), c.bytes.size(), out)) << c.what;
		EXPECT_TRUE(log.contains("refused")) << c.what;
		EXPECT_EQ(77u, out.Header.uGold) << c.what;
		EXPECT_EQ((std::vector<pelune::u32>{3}), out.CompletedQuests) << c.what;

		slotfiletest::write(GetSaveSlotPath(2), c.bytes);
		EXPECT_FALSE(ReadSaveSlot(2, out)) << c.what;
		EXPECT_EQ(77u, out.Header.uGold) << c.what;
	}
}

TEST_F(SaveSlotFile, HeaderReadsAsEmptyUnlessItIsAWholeVersion24Header)
{
	_KVSaveHeader header;
	// 99 is neither empty nor valid, so an untouched header can be told from a cleared one.
	header.uVersion = 99;
	KV_LoadHeader(3, &header);
	EXPECT_EQ(99u, header.uVersion) << "a missing file leaves the caller's header";

	const std::string good = slotfiletest::read(fixtureSlot(3));
	KV_LoadHeader(3, &header);
	EXPECT_EQ(24u, header.uVersion);
	EXPECT_EQ(4242u, header.uGameSerial);

	// 0x19 is 25, one above the accepted version: a whole header of another version reads as
	// empty.
	slotfiletest::write(GetSaveSlotPath(3), std::string(good).replace(0, 1, "\x19"));
	KV_LoadHeader(3, &header);
	EXPECT_EQ(0u, header.uVersion);

	// The last call left the version at 0; setting it to 24 shows that the short file clears it.
	// The file's first byte still says 24, so its length has to rule it out.
	header.uVersion = 24;
	slotfiletest::write(GetSaveSlotPath(3), good.substr(0, 500));
	KV_LoadHeader(3, &header);
	EXPECT_EQ(0u, header.uVersion);

	// Clearing writes 776 zero bytes instead of removing the file, so the slot still counts as
	// used though its header reads as version 0.
	ASSERT_TRUE(KV_ClearSaveFile(3));
	EXPECT_EQ(std::string(776, '\0'), slotfiletest::read(GetSaveSlotPath(3)));
	KV_LoadHeader(3, &header);
	EXPECT_EQ(0u, header.uVersion);
	EXPECT_TRUE(KV_IsSaveSlotUsed(3));
	bool used[4];
	KV_GetSaveFileLen(used);
	EXPECT_FALSE(used[0]);
	EXPECT_TRUE(used[3]);
}

TEST_F(SaveSlotFile, AProcessKilledBeforeTheRenameLeavesTheOldSlot)
{
	const std::string old = slotfiletest::read(fixtureSlot(1));
	// Pending output is flushed before the fork, or the child would hold a copy and could print it
	// twice.
	std::fflush(nullptr);
	const pid_t child = ::fork();
	ASSERT_GE(child, 0);
	if (child == 0)
	{
		// The hook runs between writing the temporary file and the rename. SIGKILL cannot be
		// caught, so no cleanup runs in the child. Were the hook not called, the child would reach
		// _exit(3) and WIFSIGNALED would be false.
		SetSaveReplaceHook([](const char*) { std::raise(SIGKILL); });
		SSaveSlotData data;
		data.Header.uGameSerial = 1;
		WriteSaveSlot(1, data);
		::_exit(3);
	}
	int status = 0;
	ASSERT_EQ(child, ::waitpid(child, &status, 0));
	ASSERT_TRUE(WIFSIGNALED(status));
	EXPECT_EQ(SIGKILL, WTERMSIG(status));
	EXPECT_EQ(old, slotfiletest::read(GetSaveSlotPath(1)));
	_KVSaveHeader header;
	KV_LoadHeader(1, &header);
	EXPECT_EQ(4242u, header.uGameSerial);

	// The next save goes through over the left-over temporary file.
	SSaveSlotData data;
	data.Header.uGameSerial = 5;
	ASSERT_TRUE(WriteSaveSlot(1, data));
	KV_LoadHeader(1, &header);
	EXPECT_EQ(5u, header.uGameSerial);
}

TEST_F(SaveSlotFile, AWriteThatCannotReplaceTheSlotFailsAndKeepsNothingHalfWritten)
{
	// A folder in the slot's place makes the rename fail, since a file cannot replace a directory.
	std::filesystem::create_directories(GetSaveSlotPath(2));
	pelune::test::LogCapture log;
	SSaveSlotData data;
	EXPECT_FALSE(WriteSaveSlot(2, data));
	EXPECT_TRUE(log.contains("old file is kept"));
	EXPECT_FALSE(std::filesystem::exists(GetSaveSlotPath(2) + ".tmp"));
	EXPECT_FALSE(WriteSaveSlot(4, data));
}

TEST_F(SaveSlotFile, SlotButtonTexts)
{
	// Milliseconds are cut, not rounded: 59999 shows 59 seconds. 3725000 is 3725 seconds, or 1
	// hour, 2 minutes and 5 seconds. Hours are not padded and run past 24.
	const struct
	{
		pelune::u32 ms;
		const char* text;
	} times[] = {{0, "0:00:00"}, {59999, "0:00:59"}, {3725000, "1:02:05"}, {360000000, "100:00:00"}};
	for (const auto& t : times)
		EXPECT_EQ(t.text, FormatPlayTime(t.ms)) << t.ms;

	_KVSaveHeader header;
	// Entry 0 wins while it has a level, even against the 30 in entry 5. Once it is 0, the 30 is
	// shown and not the 8 of entry 3, which comes first.
	header.Summary[0].uLevel = 12;
	header.Summary[5].uLevel = 30;
	EXPECT_EQ(12, GetSaveShownLevel(header));
	header.Summary[0].uLevel = 0;
	header.Summary[3].uLevel = 8;
	EXPECT_EQ(30, GetSaveShownLevel(header));
}

TEST_F(SaveSlotFile, NameFieldsAndBoxMasksKeepTheirBounds)
{
	char field[32];
	// The last argument caps the text: 30 of 40 characters are kept and byte 30 is the terminator.
	// With a cap of 32 the field is full and has none, so reading must stop at the field size.
	SetSaveFieldText(field, sizeof(field), std::string(40, 'n'), 30);
	EXPECT_EQ(std::string(30, 'n'), SaveFieldText(field, sizeof(field)));
	EXPECT_EQ(0, field[30]);
	SetSaveFieldText(field, sizeof(field), std::string(32, 'f'), 32);
	EXPECT_EQ(std::string(32, 'f'), SaveFieldText(field, sizeof(field)));

	// Boxes count from the top bit of each byte: box 0 is 0x80 of byte 0, box 63 is 0x01 of byte
	// 7. The 64 bits end there, so 64 and -1 are refused.
	pelune::u8 mask[8] = {};
	EXPECT_TRUE(SetSaveBoxBit(mask, 0));
	EXPECT_TRUE(SetSaveBoxBit(mask, 63));
	EXPECT_FALSE(SetSaveBoxBit(mask, 64));
	EXPECT_FALSE(SetSaveBoxBit(mask, -1));
	EXPECT_EQ(0x80, mask[0]);
	EXPECT_EQ(0x01, mask[7]);
}

} // namespace
