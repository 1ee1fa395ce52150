// The ride race's state machine over the real script host (the phase hooks of
// tests/fixtures/race_phases.lua), recording stand-ins of the game and the sound manager, the
// real inventory with a small item table, and the race record files of race_records.py.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include "BattleFakes.h"
#include "game/battle/CZaveraRace.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IRaceGame.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "tests/support/OwnFiles.h"
#include "tests/support/TrophyRecorder.h"

namespace
{

//! The game state and race screen: screen calls as lines, speed, wins and best times kept.
class RsGame : public IRaceGame
{
public:
	float GetRaceSpeed() const override { return Speed; }
	void SetRaceSpeed(float speed) override { Speed = speed; }
	void OnGuideTargetChanged() override {}
	// No field character is offered, since these tests drive CZaveraRace directly and move its
	// states by time or by StateStart.
	bool GetFieldCharacterPosition(pelune::core::vector3df&) const override { return false; }
	pelune::core::vector3df GetSaftyZPos(const pelune::core::vector3df& p) const override { return p; }
	int GetRaceWinCount() const override { return Wins; }
	void SetRaceWinCount(int count) override { Wins = count; }
	RaceBestTimes& GetRaceBestTimes() override { return Times; }
	void DisplayTime(int m, int s, int h) override { Screen.push_back("time " + n(m) + " " + n(s) + " " + n(h)); }
	void DisplayFlag(int taken, int total) override { Screen.push_back("flag " + n(taken) + "/" + n(total)); }
	void SetStart() override { Screen.push_back("start"); }
	void DisplayFinish() override { Screen.push_back("finish"); }
	void DisplayResult(int time, int record, int limit, int reward) override
	{
		Screen.push_back("result " + n(time) + " " + n(record) + " " + n(limit) + " " + n(reward));
	}

	// Searches from the newest line back, because repeated races in one test leave older lines
	// with the same prefix. An empty string means that none was shown.
	std::string Last(const std::string& prefix) const
	{
		for (auto it = Screen.rbegin(); it != Screen.rend(); ++it)
			if (it->compare(0, prefix.size(), prefix) == 0)
				return *it;
		return "";
	}

	float Speed = 0.0f;
	int Wins = 0;
	RaceBestTimes Times;
	std::vector<std::string> Screen;

private:
	static std::string n(int v) { return std::to_string(v); }
};

//! The sound manager: only the beats matter to the race.
class RsSound : public battlefakes::BeatSound
{
public:
	int Count(const std::string& name) const
	{
		int c = 0;
		for (const std::string& b : Beats)
			c += b == name;
		return c;
	}
};

// Five different limits, so a state that used another one's limit would end at the wrong time.
const int RsReady = 100, RsCount = 200, RsFinish = 300, RsCeremony = 400, RsResult = 500;

// The race under test is a plain member, but its state limits come from the shared manager, which
// is why SetUp sets them there. The scripts, items and inventory are shared as well and are
// emptied again in TearDown.
class RaceStates : public ::testing::Test
{
protected:
	void SetUp() override
	{
		IRaceGame::Register(&Game);
		IBattleSound::Register(&Sound);
		Scripts.reset(new pelune::test::OwnFolder(KV_BINARY_DIR "/race_scripts"));
		ASSERT_TRUE(CScriptManager::GetInstance()->Create(Scripts->path().c_str()));
		std::ifstream in(KV_SOURCE_DIR "/tests/fixtures/race_phases.lua");
		std::stringstream text;
		text << in.rdbuf();
		// An empty text would load without defining any hook, and the tests would then fail later
		// on a log that says nothing about the cause.
		ASSERT_FALSE(text.str().empty());
		CScriptManager::GetInstance()->CallString(text.str().c_str(), "race_phases.lua", false, nullptr);
		CZaveraRaceManager::GetInstance()->SetRaceTimes(RsReady, RsCount, RsFinish, RsCeremony, RsResult);
		items()->Clear();
		inventory()->Clear_All();
		// The reward ids need entries in the item table before a race can hand them out. Item
		// 13001 is a reward of level 2 only, so finding it after another level would show a
		// mix-up.
		for (unsigned id : {21001u, 12001u, 13001u})
		{
			CItem item;
			item.SetItemAll(id, "item" + std::to_string(id), 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "All", 0, 0.0f, 0, "npt",
			                1, 0, 0, 0);
			items()->AddItemTable(item);
		}
		Info.name = "forest";
		// Level 3 gets a limit but no rewards, and other levels get neither. The tests use both
		// gaps.
		for (int level : {1, 2, 3})
			Info.limitTime[level] = 90000;
		Info.rewards[1] = {21001, 12001};
		Info.rewards[2] = {13001};
	}

	void TearDown() override
	{
		inventory()->Clear_All();
		items()->Clear();
		// The script manager was created on the folder, so it is cleaned up before the folder is
		// released.
		CScriptManager::GetInstance()->CleanUp();
		Scripts.reset();
		IBattleSound::Register(nullptr);
		IRaceGame::Register(nullptr);
	}

	static CItemManager* items() { return Singleton<CItemManager>::GetInstance(); }
	static CInventory* inventory() { return Singleton<CInventory>::GetInstance(); }

	static std::string Log()
	{
		lua_State* L = CScriptManager::GetInstance()->GetState();
		lua_getglobal(L, "race_log");
		// lua_tostring gives null when the global is not a string or number, which becomes an
		// empty log. The text is copied before the pop, as Lua may free it once it is off the
		// stack.
		const char* text = lua_tostring(L, -1);
		const std::string value = text ? text : "";
		lua_pop(L, 1);
		return value;
	}

	//! From Init to the first racing frame.
	void ToRacing(int level)
	{
		Race.Init(level, Info);
		Race.Update(RsReady);
		Race.Update(RsCount);
		// A failed ASSERT leaves only this helper. The calling test goes on and reports its own
		// failures too.
		ASSERT_EQ(Race.GetState(), RACE_RACING);
	}

	//! A whole race taking ms (the goal reached) or running out of time (ms at the limit),
	//! through to the result.
	void RunRace(int level, int ms)
	{
		ToRacing(level);
		Race.Update(ms);
		// 60000 ms of the 90000 leaves the race running, so the finish is started by hand as the
		// goal would do. At 90000 ms the race has ended on its own, and a second start would
		// repeat the finish step.
		if (Race.GetState() == RACE_RACING)
			Race.StateStart(RACE_FINISH);
		Race.Update(RsFinish);
		Race.Update(RsCeremony);
		ASSERT_EQ(Race.GetState(), RACE_RESULT);
	}

	int RaceWins() const
	{
		int n = 0;
		for (const auto& e : Trophies.Events)
			n += e.Type == 3;
		return n;
	}

	RsGame Game;
	RsSound Sound;
	pelune::test::TrophyRecorder Trophies;
	std::unique_ptr<pelune::test::OwnFolder> Scripts;
	SZaveraRaceInfo Info;
	CZaveraRace Race;
};

} // namespace

TEST_F(RaceStates, PhasesRunInOrderAndEachStateEndsAtItsLimit)
{
	EXPECT_EQ(Race.GetState(), RACE_NONE);
	Info.limitTime[1] = 5000;
	Race.Init(1, Info);
	EXPECT_EQ("ZaveraStartReady;ZaveraInit;", Log()) << "the ready hook runs inside the first state's start";
	EXPECT_EQ(Race.GetState(), RACE_START_READY);
	EXPECT_EQ(Race.GetRaceInfo().level, 1);
	EXPECT_EQ(std::vector<std::string>{"time 0 5 0"}, Game.Screen);
	EXPECT_EQ(std::vector<std::string>{"Sound_zavera_yell"}, Sound.Beats);

	// One millisecond short of the limit keeps the state, and the next one reaches exactly 100 and
	// ends it.
	Race.Update(RsReady - 1);
	EXPECT_EQ(Race.GetState(), RACE_START_READY);
	Race.Update(1);
	EXPECT_EQ(Race.GetState(), RACE_START);
	EXPECT_EQ(Race.GetPrevState(), RACE_START_READY);
	EXPECT_EQ(Race.GetStateTime(), 0) << "the clock restarts after the start step";
	EXPECT_EQ("start", Game.Screen.back());
	Race.Update(RsCount);
	EXPECT_EQ(Race.GetState(), RACE_RACING);
	EXPECT_EQ(1, Sound.Count("Sound_race_start"));

	// 5000 ms of racing, the last frame reaching the limit.
	for (int i = 0; i < 4; ++i)
		Race.Update(1000);
	EXPECT_EQ(Race.GetRemainTime(), 1000);
	Race.Update(1000);
	EXPECT_EQ(Race.GetState(), RACE_FINISH);
	EXPECT_EQ(Race.GetRemainTime(), 0);
	EXPECT_EQ(1, Sound.Count("Sound_race_goal"));
	EXPECT_EQ("finish", Game.Screen.back());

	Race.Update(RsFinish);
	EXPECT_EQ(Race.GetState(), RACE_CEREMONY) << "a failing hook stops nothing";
	Race.Update(RsCeremony);
	EXPECT_EQ(Race.GetState(), RACE_RESULT);
	// The numbers are time, earlier record, limit and reward. Running out of time gives the full
	// 5000 as the time, and -1 stands for no record and no reward.
	EXPECT_EQ("result 5000 -1 5000 -1", Game.Screen.back());
	Race.Update(RsResult);
	EXPECT_EQ(Race.GetState(), RACE_END);
	// RACE_END is not left by time, and the unchanged line count shows that its updates draw
	// nothing either.
	const std::size_t shown = Game.Screen.size();
	for (int i = 0; i < 10; ++i)
		Race.Update(100000);
	EXPECT_EQ(Race.GetState(), RACE_END);
	EXPECT_EQ(shown, Game.Screen.size());
	Race.UnInit();
	// The log passes from ZaveraFinishInit to ZaveraResultInit with no entry for the ceremony
	// between them, though that state was entered and left.
	EXPECT_EQ("ZaveraStartReady;ZaveraInit;ZaveraStartCount;ZaveraRaceStart;ZaveraFinishInit;ZaveraResultInit;"
	          "ZaveraUnInit;",
	          Log());
}

TEST_F(RaceStates, TimesAreShownAsMinutesSecondsAndHundredths)
{
	// Each part is cut off, not rounded: 61234 is 1 minute, 1 second and 234 ms, shown as 23
	// hundredths, and 9 ms shows as 0. Minutes do not roll over into hours, so 3600000 gives 60.
	struct
	{
		int Ms, Minutes, Seconds, Hundredths;
	} const cases[] = {{61234, 1, 1, 23}, {0, 0, 0, 0}, {9, 0, 0, 0}, {59999, 0, 59, 99}, {60000, 1, 0, 0},
	                   {3599990, 59, 59, 99}, {3600000, 60, 0, 0}};
	for (const auto& c : cases)
	{
		// Starting from -1 shows that all three results are written even when they are 0.
		int m = -1, s = -1, h = -1;
		CZaveraRace::SplitTime(c.Ms, m, s, h);
		EXPECT_EQ(c.Minutes, m) << c.Ms;
		EXPECT_EQ(c.Seconds, s) << c.Ms;
		EXPECT_EQ(c.Hundredths, h) << c.Ms;
	}
	// The race screen counts the time left down frame by frame.
	ToRacing(1);
	// 90000 - 28766 leaves 61234, the first case of the table above.
	Race.Update(28766);
	EXPECT_EQ(Race.GetRemainTime(), 61234);
	EXPECT_EQ("time 1 1 23", Game.Screen.back());
}

TEST_F(RaceStates, BestTimesAndRewardsGoByRaceNameAndLevel)
{
	const int L = 90000;
	// Before is the table ahead of the race and Record the time expected in it afterwards, with -1
	// for none. Rewards go to a finish with no valid earlier record, while each finish counts as a
	// win. The reward number in Result is the last id handed out, so {21001, 12001} shows 12001.
	struct SCase
	{
		const char* What;
		RaceBestTimes Before;
		int Level;
		int Taken;
		int Record;
		const char* Result;
		std::vector<unsigned> Given;
		int Wins;
	} const cases[] = {
		{"first finish", {}, 1, 60000, 60000, "result 60000 -1 90000 12001", {21001, 12001}, 1},
		// Only a finished run is a time: running out stores none and shows no record.
		{"first run out of time", {}, 1, L, -1, "result 90000 -1 90000 -1", {}, 0},
		{"out of time after a finish", {{{"forest", 1}, 70000}}, 1, L, 70000, "result 90000 70000 90000 -1", {}, 0},
		// A record at the limit (an older save's run out of time) is no record.
		{"finish after a record of the limit", {{{"forest", 1}, L}}, 1, 60000, 60000, "result 60000 -1 90000 12001",
		 {21001, 12001}, 1},
		{"faster after a finish", {{{"forest", 1}, 70000}}, 1, 60000, 60000, "result 60000 70000 90000 -1", {}, 1},
		{"slower after a finish", {{{"forest", 1}, 50000}}, 1, 60000, 50000, "result 60000 50000 90000 -1", {}, 1},
		{"out of time after a record of the limit", {{{"forest", 1}, L}}, 1, L, L, "result 90000 -1 90000 -1", {}, 0},
		{"another level's record is its own", {{{"forest", 2}, 50000}}, 1, 60000, 60000,
		 "result 60000 -1 90000 12001", {21001, 12001}, 1},
		{"another race's record is its own", {{{"lake", 1}, 50000}}, 1, 60000, 60000, "result 60000 -1 90000 12001",
		 {21001, 12001}, 1},
		{"a level without rewards", {}, 3, 60000, 60000, "result 60000 -1 90000 -1", {}, 1},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.What);
		Game.Times = c.Before;
		Game.Wins = 0;
		Trophies.Events.clear();
		inventory()->Clear_All();
		RunRace(c.Level, c.Taken);
		EXPECT_EQ(c.Result, Game.Last("result"));
		// Looked up with find, because operator[] would add the very record whose absence is being
		// checked.
		const auto stored = Game.Times.find({"forest", c.Level});
		EXPECT_EQ(c.Record, stored == Game.Times.end() ? -1 : stored->second) << "-1: no record stored";
		for (const auto& before : c.Before)
		{
			// The raced name and level are skipped, as that record may rightly have changed.
			if (before.first != std::make_pair(std::string("forest"), c.Level))
			{
				EXPECT_EQ(before.second, Game.Times[before.first]) << "other records stay";
			}
		}
		for (unsigned id : {21001u, 12001u, 13001u})
		{
			const bool given = std::find(c.Given.begin(), c.Given.end(), id) != c.Given.end();
			EXPECT_EQ(given ? 1u : 0u, inventory()->GetItemIDCount(static_cast<int>(id))) << id;
		}
		EXPECT_EQ(c.Wins, Game.Wins);
		// An ASSERT, because reading the last event below needs at least one to be there.
		ASSERT_EQ(c.Wins, RaceWins());
		if (c.Wins)
		{
			EXPECT_TRUE((Trophies.Events.back() == pelune::test::TrophyRecorder::Event{3, 1, true}));
		}
	}
	// A second win counts on.
	Game.Times.clear();
	Game.Wins = 4;
	Trophies.Events.clear();
	RunRace(2, 1000);
	EXPECT_EQ(5, Game.Wins);
	// The event carries the new total of wins, 5, and not a step of 1.
	EXPECT_TRUE((Trophies.Events.back() == pelune::test::TrophyRecorder::Event{3, 5, true}));
}

TEST_F(RaceStates, ALevelWithoutALimitEndsAtTheFirstRacingFrame)
{
	// Level 9 has no limit in Info. Init works on the caller's description and not on a copy, so
	// the missing entry turns up there, and any racing time reaches a limit of 0.
	ToRacing(9);
	EXPECT_EQ(1u, Info.limitTime.count(9)) << "the level gets a limit of 0";
	Race.Update(16);
	EXPECT_EQ(Race.GetState(), RACE_FINISH);
	EXPECT_EQ(Race.GetRemainTime(), 0);
}

TEST_F(RaceStates, AStateLimitOfMinusOneHoldsTheRaceUntilSomeoneMovesIt)
{
	// Only the count state is left without a limit. The hundred long updates below would end it
	// many times over if -1 were compared like a normal time.
	CZaveraRaceManager::GetInstance()->SetRaceTimes(RsReady, -1, RsFinish, RsCeremony, RsResult);
	Race.Init(1, Info);
	Race.Update(RsReady);
	for (int i = 0; i < 100; ++i)
		Race.Update(100000);
	EXPECT_EQ(Race.GetState(), RACE_START);
	// The race screen's countdown ends the state.
	Race.StateStart(RACE_RACING);
	EXPECT_EQ(Race.GetState(), RACE_RACING);
	// The long wait in RACE_START takes nothing from the racing time.
	EXPECT_EQ(Race.GetRemainTime(), 90000);
	// Entering a state again runs its start step again and restarts its clock.
	Race.Update(500);
	Race.StateStart(Race.GetState());
	EXPECT_EQ(Race.GetStateTime(), 0);
	EXPECT_EQ(2, Sound.Count("Sound_race_start"));
}

TEST_F(RaceStates, TheYellTimerResetsAfterASecondAndYellsOnDrawsOfMultiplesOf11Or20)
{
	// Seeds whose first draw is a multiple of 11 or 20 (and one whose draw is neither).
	auto draw = [](pelune::u32 seed) { return ((seed * 1664525u + 1013904223u) >> 16) % 100u; };
	// The lambda repeats the race's own draw: one generator step, the upper 16 bits, then modulo
	// 100. It must stay the same as the race's, or the seeds found here will not yell as expected.
	// A draw of 0 counts as a multiple, so 0, 22 and 40 yell and 21 does not.
	pelune::u32 yelling = 0, quiet = 0;
	for (pelune::u32 s = 1; s < 1000 && (!yelling || !quiet); ++s)
	{
		const pelune::u32 r = draw(s);
		if (!yelling && (r % 11 == 0 || r % 20 == 0))
			yelling = s;
		if (!quiet && r % 11 != 0 && r % 20 != 0)
			quiet = s;
	}
	ASSERT_TRUE(yelling && quiet);
	for (pelune::u32 seed : {yelling, quiet})
	{
		ToRacing(1);
		// The race also yells when it starts, so that beat is removed before counting.
		Sound.Beats.clear();
		CZaveraRace::SetRandomSeed(seed);
		// The timer is tested before the frame is added: 0, 400 and 800 are all below 1000, so it
		// reaches 1200 without a draw. The fourth update finds 1200, draws once and sets it to 0
		// without adding its own 400 ms.
		for (int ms : {400, 400, 400})
			Race.Update(ms);
		EXPECT_EQ(Race.GetYellTime(), 1200) << "the timer grows while below 1000";
		// Drawing would advance the seed, so an unchanged seed shows that no random number was
		// used yet.
		EXPECT_EQ(seed, CZaveraRace::GetRandomSeed()) << "no draw yet";
		Race.Update(400);
		EXPECT_EQ(Race.GetYellTime(), 0);
		EXPECT_EQ(seed == yelling ? 1 : 0, Sound.Count("Sound_zavera_yell"));
		Race.Update(400);
		EXPECT_EQ(Race.GetYellTime(), 400);
	}
}

namespace
{

class RaceRecords : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Folder.reset(new pelune::test::OwnFolder(KV_BINARY_DIR "/race_records"));
		ASSERT_EQ(0, std::system(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/race_records.py write '" +
		                          Folder->path() + "'")
		                             .c_str()));
	}
	void TearDown() override { Folder.reset(); }

	//! race_records.py's reading of a file, one "name level ms" line a record.
	static std::string Dump(const std::string& path)
	{
		// Reading saved files with the script instead of LoadBestTimes keeps an error shared by
		// saving and loading from going unnoticed. If the script fails, the output is empty and
		// the comparison fails.
		std::string out;
		if (FILE* p = ::popen(("/usr/bin/python3 " KV_SOURCE_DIR "/tests/fixtures/race_records.py dump '" + path +
		                       "' 2>/dev/null")
		                          .c_str(),
		                      "r"))
		{
			char line[256];
			while (std::fgets(line, sizeof(line), p))
				out += line;
			::pclose(p);
		}
		return out;
	}

	static std::string Bytes(const std::string& path)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream s;
		s << in.rdbuf();
		return s.str();
	}

	std::unique_ptr<pelune::test::OwnFolder> Folder;
};

} // namespace

TEST_F(RaceRecords, AFileOfTheWorldLoadsAndBrokenOnesChangeNothing)
{
	RaceBestTimes table;
	ASSERT_TRUE(CZaveraRace::LoadBestTimes(Folder->file("good.rec"), table));
	EXPECT_EQ((RaceBestTimes{{{"forest", 1}, 60000}, {{"forest", 2}, 45000}, {{"lake", 1}, 90000}}), table);

	// Loading into a filled table shows whether a broken file clears it or leaves some of its own
	// records behind before being refused.
	const RaceBestTimes kept{{{"kept", 7}, 1234}};
	for (const char* name : {"truncated.rec", "count.rec", "name.rec", "trailing.rec", "magic.rec", "version.rec",
	                         "negative.rec", "duplicate.rec", "empty.rec", "missing.rec"})
	{
		table = kept;
		EXPECT_FALSE(CZaveraRace::LoadBestTimes(Folder->file(name), table)) << name;
		EXPECT_EQ(kept, table) << name;
	}
}

TEST_F(RaceRecords, SavingReplacesTheWholeFileAndAFailedSaveKeepsTheOldOne)
{
	const std::string path = Folder->file("times.rec");
	const RaceBestTimes first{{{"forest", 1}, 60000}, {{"forest", 2}, 45000}};
	ASSERT_TRUE(CZaveraRace::SaveBestTimes(path, first));
	EXPECT_EQ("forest 1 60000\nforest 2 45000\n", Dump(path));
	// The save writes beside the target and then renames, so a leftover .tmp would mean that the
	// last step was skipped.
	EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
	const RaceBestTimes second{{{"lake", 3}, 1}};
	ASSERT_TRUE(CZaveraRace::SaveBestTimes(path, second));
	// The two forest records are gone: a save replaces the file and merges nothing.
	EXPECT_EQ("lake 3 1\n", Dump(path));

	// The temporary file cannot be made: the save fails and the old file stays whole.
	const std::string before = Bytes(path);
	// A folder under the temporary name makes opening it for writing fail, whatever rights the
	// test runs with.
	std::filesystem::create_directory(path + ".tmp");
	EXPECT_FALSE(CZaveraRace::SaveBestTimes(path, first));
	EXPECT_EQ(before, Bytes(path));
	std::filesystem::remove(path + ".tmp");

	// The rename fails (a folder in the way): reported, and no temporary file is left.
	const std::string blocked = Folder->file("blocked.rec");
	// A file cannot be renamed over a folder, so writing the temporary file works and the last
	// step fails.
	std::filesystem::create_directories(blocked + "/inside");
	EXPECT_FALSE(CZaveraRace::SaveBestTimes(blocked, first));
	EXPECT_FALSE(std::filesystem::exists(blocked + ".tmp"));

	// After both failed saves the file still loads as the last table that was saved in full.
	RaceBestTimes loaded;
	ASSERT_TRUE(CZaveraRace::LoadBestTimes(path, loaded));
	EXPECT_EQ(second, loaded);
}
