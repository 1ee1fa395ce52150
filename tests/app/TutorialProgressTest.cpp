// Tutorial progress: the records file against an independent struct writer and reader, the
// recycling of records against real slot files, new serials, and the manager's start, stop,
// skip and completion rules through a recording host.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/CTutorialManager.h"
#include "app/state/SaveSlot.h"
#include "app/state/TutorialFile.h"

namespace
{

namespace tutorialtest
{

// Reads the whole file as raw bytes, so zeros and control characters survive. A file that can't be
// opened gives an empty string, not an error.
std::string read(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// std::system returns a wait status, not the exit code, so the code is unpacked here. A command
// ended by a signal gives -1, which also fails the callers' checks for 0.
int run(const std::string& command)
{
	const int status = std::system(command.c_str());
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends in a space because the helpers append the subcommand and its arguments directly.
const std::string TpFixture = "/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/app_save_slot.py ";
// Relative path: it names the test's own file only after SetUp has changed the working directory.
const char* const TpFile = "data//KVTutorial.sav";

// Gives each test an empty working directory with a data folder, since the records file is reached
// by a relative path. The Python script writes and dumps the files, so the code under test is not
// checked against itself.
class TutorialProgress : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
		// Test name and process id together keep test processes running side by side out of each
		// other's files.
		Dir = std::string(KV_BINARY_DIR) + "/fixtures/app_tutorial/" + info->name() + "_" + std::to_string(::getpid());
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir + "/data");
		ASSERT_EQ(0, ::chdir(Dir.c_str()));
	}
	void TearDown() override
	{
		// Steps out before the delete, so the process is not left in a directory that no longer
		// exists.
		ASSERT_EQ(0, ::chdir(KV_BINARY_DIR));
		std::filesystem::remove_all(Dir);
	}

	// The arguments are the four serials, optionally followed by flag strings for the records in
	// the same order. ASSERT in a helper leaves only the helper; the test itself runs on after a
	// failure.
	static void records(const std::string& args) { ASSERT_EQ(0, run(TpFixture + "tutorial write " + TpFile + " " + args)); }
	static void slotSerial(unsigned slot, unsigned serial)
	{
		ASSERT_EQ(0, run(TpFixture + "slot serial " + GetSaveSlotPath(slot) + " " + std::to_string(serial)));
	}
	// EXPECT is used because ASSERT can't stand in a function that returns a value.
	static std::string dump()
	{
		EXPECT_EQ(0, run(TpFixture + "tutorial dump " + TpFile + " > dump.txt"));
		return read("dump.txt");
	}
	// The added newline ties the match to the end of a line, so "size 68" does not match "size
	// 680".
	static bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

	std::string Dir;
};

// Flags 1, 3 and 9 are set, which the dump shows as 0101000001: the leftmost digit is flag 0.
bool flags[10] = {false, true, false, true, false, false, false, false, false, true};

TEST_F(TutorialProgress, ANewGameTakesTheFirstFreeRecord)
{
	// Records 1 and 3 are free (serial 0), so serial 5 must go to record 1 and leave the others as
	// they were.
	records("7 0 9 0");
	ASSERT_TRUE(UpdateTutorial(5, flags));
	const std::string text = dump();
	// 4 bytes of version and four records of 16 bytes: 4 + 64 = 68.
	EXPECT_TRUE(has(text, "size 68")) << text;
	EXPECT_TRUE(has(text, "record 0 7 0000000000")) << text;
	EXPECT_TRUE(has(text, "record 1 5 0101000001")) << text;
	EXPECT_TRUE(has(text, "record 2 9 0000000000")) << text;
	EXPECT_TRUE(has(text, "record 3 0 0000000000")) << text;

	// The game's own record is updated in place.
	const bool more[10] = {false, true, true};
	// The seven flags not listed in the array are false, hence 0110000000.
	ASSERT_TRUE(UpdateTutorial(9, more));
	EXPECT_TRUE(has(dump(), "record 2 9 0110000000"));
}

TEST_F(TutorialProgress, FullFileRecyclesTheFirstRecordNoSlotCarries)
{
	records("11 12 13 14");
	// Slots 0 and 3 keep serials 11 and 12 alive. Record 2, serial 13, is the first that no slot
	// carries, so serial 20 replaces it and record 3 is left alone.
	slotSerial(0, 11);
	slotSerial(3, 12);
	ASSERT_TRUE(UpdateTutorial(20, flags));
	std::string text = dump();
	EXPECT_TRUE(has(text, "record 0 11 0000000000")) << text;
	EXPECT_TRUE(has(text, "record 2 20 0101000001")) << text;

	// No slot at all: record 0 goes.
	std::filesystem::remove(GetSaveSlotPath(0));
	std::filesystem::remove(GetSaveSlotPath(3));
	ASSERT_TRUE(UpdateTutorial(21, flags));
	EXPECT_TRUE(has(dump(), "record 0 21 0101000001"));

	// Every record's game still has a slot: nothing is written.
	records("31 32 33 34");
	for (unsigned slot = 0; slot < 4; ++slot)
		slotSerial(slot, 31 + slot);
	// The raw bytes are compared, so even a rewrite that the dump would not show is caught.
	const std::string before = read(TpFile);
	EXPECT_FALSE(UpdateTutorial(40, flags));
	EXPECT_EQ(before, read(TpFile));
}

TEST_F(TutorialProgress, MissingOrForeignFilesAreStartedAfresh)
{
	ASSERT_TRUE(UpdateTutorial(8, flags));
	std::string text = dump();
	EXPECT_TRUE(has(text, "version 2")) << text;
	EXPECT_TRUE(has(text, "record 0 8 0101000001")) << text;

	// Version 3 with every record byte non-zero, so no record would look free if the contents were
	// believed. The explicit length 4 keeps the zero bytes of the literal, and the temporary
	// stream closes at the end of the statement, before the file is read.
	std::ofstream(TpFile, std::ios::binary) << std::string("\x03\0\0\0", 4) << std::string(64, '\x07');
	ASSERT_TRUE(UpdateTutorial(8, flags));
	text = dump();
	EXPECT_TRUE(has(text, "record 0 8 0101000001")) << text;
	EXPECT_TRUE(has(text, "record 1 0 0000000000")) << text;
	EXPECT_FALSE(UpdateTutorial(0, flags)) << "serial 0 marks a free record";
}

TEST_F(TutorialProgress, ALongerFileIsReadForItsRecordsAndItsTailKeptOnRewrite)
{
	// The second flag string belongs to record 1, serial 5; records 2 and 3 are free.
	records("7 5 0 0 0000000000 0010000011");
	const std::string tail = "records of another build\x01\x02\x03";
	ASSERT_EQ(0, run(std::string("printf 'records of another build\\001\\002\\003' >> ") + TpFile));
	// The tail is 24 characters of text and 3 control bytes, so the file is 68 + 27 = 95 bytes
	// long.
	ASSERT_EQ(68u + tail.size(), read(TpFile).size());

	_TutorialInfo info = {};
	GetTutorialState(5, &info);
	EXPECT_EQ(5u, info.uSerial);
	EXPECT_EQ(1, info.Flags[9]);

	ASSERT_TRUE(UpdateTutorial(9, flags));
	std::string text = dump();
	EXPECT_TRUE(has(text, "record 0 7 0000000000")) << text;
	EXPECT_TRUE(has(text, "record 1 5 0010000011")) << text;
	EXPECT_TRUE(has(text, "record 2 9 0101000001")) << text;
	EXPECT_EQ(tail, read(TpFile).substr(68));

	// Another version: the first 68 bytes start afresh, what follows them stays.
	std::ofstream(TpFile, std::ios::binary) << std::string("\x03\0\0\0", 4) << std::string(64, '\x07') << tail;
	ASSERT_TRUE(UpdateTutorial(8, flags));
	text = dump();
	EXPECT_TRUE(has(text, "version 2")) << text;
	EXPECT_TRUE(has(text, "record 0 8 0101000001")) << text;
	EXPECT_TRUE(has(text, "record 1 0 0000000000")) << text;
	EXPECT_EQ(tail, read(TpFile).substr(68));
}

TEST_F(TutorialProgress, ReadingARecord)
{
	// The values set beforehand show what the call touches: without a file the serial is cleared
	// and the flags stay.
	_TutorialInfo info = {};
	info.uSerial = 5;
	info.Flags[2] = 1;
	GetTutorialState(5, &info);
	EXPECT_EQ(0u, info.uSerial) << "no file: no record";
	EXPECT_EQ(1, info.Flags[2]);

	records("7 5 0 0 0000000000 0010000011");
	info = {};
	GetTutorialState(5, &info);
	EXPECT_EQ(5u, info.uSerial);
	EXPECT_EQ((std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 1, 1}), std::vector<int>(info.Flags, info.Flags + 10));
	info = {};
	GetTutorialState(6, &info);
	EXPECT_EQ(0u, info.uSerial);

	// A file of the right size but the wrong version: here the flags are cleared along with the
	// serial, unlike the missing file above.
	std::ofstream(TpFile, std::ios::binary) << std::string(68, '\x05');
	info.uSerial = 9;
	info.Flags[0] = 4;
	GetTutorialState(9, &info);
	EXPECT_EQ(0u, info.uSerial);
	EXPECT_EQ(0, info.Flags[0]);
}

std::vector<unsigned> draws;
// Stands in for the random source and hands out the queued values in order. The queue must hold
// enough of them, since front() on an empty vector is undefined.
unsigned draw()
{
	const unsigned value = draws.front();
	draws.erase(draws.begin());
	return value;
}

TEST_F(TutorialProgress, NewSerialsAvoidZeroAndTheRecordedGames)
{
	draws = {0, 3};
	EXPECT_EQ(3u, KV_GetNewGameSerialNumber(draw)) << "no file: the first draw that is not 0";
	records("7 0 9 0");
	// 7 and 9 are recorded and 0 is reserved, so 5, the fourth draw, is taken and 6 stays in the
	// queue.
	draws = {7, 0, 9, 5, 6};
	EXPECT_EQ(5u, KV_GetNewGameSerialNumber(draw));
	EXPECT_NE(0u, KV_GetNewGameSerialNumber());
}

} // namespace tutorialtest

//! Records what the manager asks of the game.
class TpHost : public CTutorialManager::IHost
{
public:
	int GetProcMode() const override { return State; }
	pelune::u32 GetBattleCount() const override { return Battles; }
	int GetBattlePhase() const override { return Phase; }
	pelune::u32 GetGameSerial() const override { return Serial; }
	bool IsLeaderChangeShown() const override { return LeaderChange; }
	int GetPartyCount() const override { return Party; }
	bool IsVendorOpen() const override { return Vendor; }
	bool IsInventoryShownNormal() const override { return Inventory; }
	bool IsShardShown() const override { return Shard; }
	bool GetFullPartyControl() const override { return FullControl; }
	void SetFullPartyControl(bool on) override { FullControl = on; }
	void SetOptionFullPartyControl(bool on) override { OptionControl = on ? 1 : 0; }
	void ShowTutorialScreen() override { ++Shown; }
	// Adding the bool counts only the calls that ask for the screen to be disabled.
	void HideTutorialScreen(bool disable) override { Disabled += disable; }
	void SetMenuTutorialShown(bool shown) override { MenuFlag = shown; }
	void ResumeBattle() override { ++BattleResumes; }
	void ResumeRace() override { ++RaceResumes; }
	unsigned CallScript(const char* path) override
	{
		Scripts.push_back(path);
		// Incremented before it is returned, so the first script gets handle 101.
		return ++Handle;
	}
	void StopScript(unsigned handle) override { Stopped.push_back(handle); }

	// The tests below use 8 for the field, 11 for a battle and 14 for the race.
	int State = 8;
	pelune::u32 Battles = 0;
	int Phase = 3;
	pelune::u32 Serial = 77;
	bool LeaderChange = false;
	int Party = 1;
	bool Vendor = false, Inventory = false, Shard = false;
	bool FullControl = true;
	// -1 means the option was never set; a call makes it 0 or 1.
	int OptionControl = -1;
	int Shown = 0, Disabled = 0, BattleResumes = 0, RaceResumes = 0;
	bool MenuFlag = false;
	unsigned Handle = 100;
	std::vector<std::string> Scripts;
	std::vector<unsigned> Stopped;
};

// Adds a recording host to the file fixture, so a test can drive the manager by changing Host's
// fields and then calling Update.
class TutorialManager : public tutorialtest::TutorialProgress
{
protected:
	void SetUp() override
	{
		tutorialtest::TutorialProgress::SetUp();
		Previous = CTutorialManager::GetHost();
		CTutorialManager::SetHost(&Host);
	}
	void TearDown() override
	{
		// The static host pointer must be put back before this fixture and its Host are destroyed,
		// or it would dangle.
		CTutorialManager::SetHost(Previous);
		tutorialtest::TutorialProgress::TearDown();
	}
	TpHost Host;
	CTutorialManager::IHost* Previous = nullptr;
	CTutorialManager Manager;
};

TEST_F(TutorialManager, ABattleTutorialEndsCompletedWithTheBattleAndIsNotShownAgain)
{
	Host.State = 11;
	Host.Battles = 2;
	Manager.Update(16);
	ASSERT_EQ(2, Manager.GetActiveTutorial());
	EXPECT_EQ((std::vector<std::string>{"data/script/tutorials/explain_battle_item.lua"}), Host.Scripts);
	EXPECT_FALSE(Host.FullControl) << "the party is under the tutorial's control";
	EXPECT_TRUE(Host.MenuFlag);
	Manager.Update(16);
	EXPECT_EQ(1u, Host.Scripts.size()) << "started once";

	Host.Phase = 5;
	Manager.Update(16);
	EXPECT_EQ(0, Manager.GetActiveTutorial());
	EXPECT_TRUE(Manager.IsCompleted(2));
	EXPECT_TRUE(Host.FullControl);
	EXPECT_EQ(1, Host.OptionControl);
	// The handle the first script was given, 100 + 1, so the script that was started is the one
	// stopped.
	EXPECT_EQ((std::vector<unsigned>{101}), Host.Stopped);
	EXPECT_FALSE(Host.MenuFlag);
	// The tutorial's id is its place in the flags: id 2 sets the third digit, under the host's
	// serial 77.
	EXPECT_TRUE(has(dump(), "record 0 77 0010000000"));

	// The battle conditions hold again, so only the completed flag keeps the tutorial from
	// starting a second time.
	Host.Phase = 3;
	Manager.Update(16);
	EXPECT_EQ(0, Manager.GetActiveTutorial());
	EXPECT_EQ(1u, Host.Scripts.size());
}

TEST_F(TutorialManager, FieldTutorialsAreTriedInOrderAndRaceEndsWithTheRace)
{
	Host.LeaderChange = true;
	Host.Party = 3;
	Host.Vendor = true;
	Host.Shard = true;
	Manager.Update(16);
	EXPECT_EQ(6, Manager.GetActiveTutorial()) << "party change needs more than 3 members";
	Manager.CompleteTutorial();
	EXPECT_EQ(1, Manager.GetCompleteCount(6));
	EXPECT_GE(Host.Disabled, 1);
	// With a fourth member the party change qualifies too, and it comes before the shard tutorial,
	// whose condition has held all along.
	Host.Party = 4;
	Manager.Update(16);
	EXPECT_EQ(5, Manager.GetActiveTutorial());
	Manager.CompleteTutorial();
	Manager.Update(16);
	EXPECT_EQ(8, Manager.GetActiveTutorial());
	Manager.CompleteTutorial();

	Host.State = 14;
	Manager.Update(16);
	EXPECT_EQ(9, Manager.GetActiveTutorial());
	Host.State = 8;
	Manager.Update(16);
	EXPECT_TRUE(Manager.IsCompleted(9));
	EXPECT_GE(Host.RaceResumes, 1);
	// Ids 5, 6, 8 and 9 are completed. Ids 1 to 4 and 7 are still open, so the manager is not all
	// done.
	EXPECT_TRUE(has(dump(), "record 0 77 0000011011"));
	EXPECT_FALSE(Manager.IsAllDone());
}

TEST_F(TutorialManager, ASkippedTutorialWaitsUntilItsConditionHasBeenGoneForASecond)
{
	Host.Vendor = true;
	Manager.Update(16);
	ASSERT_EQ(6, Manager.GetActiveTutorial());
	Manager.SkipTutorial();
	Manager.Update(16);
	EXPECT_EQ(0, Manager.GetActiveTutorial());
	EXPECT_FALSE(Manager.IsCompleted(6));
	// 3000 ms pass, but with the condition still true they don't count towards the wait.
	for (int i = 0; i < 30; ++i)
		Manager.Update(100);
	EXPECT_EQ(0, Manager.GetActiveTutorial()) << "not while the shop stays open";
	EXPECT_EQ(1u, Host.Scripts.size());

	Host.Vendor = false;
	// Exactly 10 x 100 = 1000 ms without the condition, which is not enough; the eleven updates
	// further down make 1100 ms.
	for (int i = 0; i < 10; ++i)
		Manager.Update(100);
	Host.Vendor = true;
	Manager.Update(16);
	EXPECT_EQ(0, Manager.GetActiveTutorial()) << "1000 ms is not yet more than 1000 ms";
	Host.Vendor = false;
	for (int i = 0; i < 11; ++i)
		Manager.Update(100);
	Host.Vendor = true;
	Manager.Update(16);
	EXPECT_EQ(6, Manager.GetActiveTutorial()) << "the request lasted 1000 ms";
	EXPECT_EQ(2u, Host.Scripts.size());

	Host.Vendor = false;
	for (int i = 0; i < 11; ++i)
		Manager.Update(100);
	// Stopped by the menu's skip command: stored as completed.
	Manager.StopTutorials(6, true);
	EXPECT_TRUE(Manager.IsCompleted(6));
	EXPECT_EQ(0, Manager.GetActiveTutorial());
}

TEST_F(TutorialManager, EverythingCompletedMakesTheManagerIdle)
{
	// Starts at 1 because 0 is what GetActiveTutorial returns when none is active.
	for (int id = 1; id < CTutorialManager::TutorialCount; ++id)
		Manager.SetCompleted(id, true);
	Host.Vendor = true;
	Manager.Update(16);
	EXPECT_TRUE(Manager.IsAllDone());
	// Reopening one tutorial does not wake the manager; InitTutorials does.
	Manager.SetCompleted(6, false);
	Manager.Update(16);
	EXPECT_EQ(0, Manager.GetActiveTutorial()) << "all done stops all checking";
	Manager.InitTutorials();
	Manager.Update(16);
	EXPECT_EQ(6, Manager.GetActiveTutorial());
	Manager.m_bOff = true;
	Manager.StopTutorials(6, true);
	Manager.Update(16);
	EXPECT_EQ(0, Manager.GetActiveTutorial());
	// The off flag of a level select lasts until the next new game.
	Manager.InitTutorials();
	Manager.Update(16);
	EXPECT_EQ(6, Manager.GetActiveTutorial()) << "a new game after a level select has its tutorials";
}

} // namespace
