// The ride race manager: the course built from a race description, flag pickup around the
// field character, the guide target, the goal, the race speed and the pause, over recording
// stand-ins of the game and the sound manager. The course objects have no models here (they
// stand where they were placed) except in RaceCourseModels, which builds them from kvmodel
// fixtures (level_models.py's level_box) on the null driver.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleFakes.h"
#include "collada/animation/CAnimationServices.h"
#include "collada/resource/CResFileManager.h"
#include "core/Initialization.h"
#include "core/io/CFileSystem.h"
#include "game/actors/CEffect.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/battle/IBattleSound.h"
#include "game/battle/IRaceGame.h"
#include "game/data/CResourceDic.h"
#include "game/world/CFlag.h"
#include "game/world/CRaceCheckPoint.h"
#include "game/world/IAppBase.h"
#include "game/world/IGameCamera.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"
#include "tests/support/OwnFiles.h"
#include "video/driver/CNullDriver.h"

using pelune::core::vector3df;

namespace
{

//! The game state and race screen; the ground lies 10 above every point asked about.
class RmGame : public IRaceGame
{
public:
	float GetRaceSpeed() const override { return Speed; }
	void SetRaceSpeed(float speed) override { Speed = speed; }
	void OnGuideTargetChanged() override { ++GuideChanges; }
	// The position is written even when there is no character, so a caller has to go by the
	// returned flag and not by the vector.
	bool GetFieldCharacterPosition(vector3df& out) const override
	{
		out = Player;
		return HasPlayer;
	}
	// The lift tells a placed object from its description: a flag described at z 0 must stand at z
	// 10, while the guide target keeps z 0.
	vector3df GetSaftyZPos(const vector3df& p) const override { return vector3df(p.X, p.Y, p.Z + 10.0f); }
	int GetRaceWinCount() const override { return 0; }
	void SetRaceWinCount(int) override {}
	RaceBestTimes& GetRaceBestTimes() override { return Times; }
	void DisplayTime(int, int, int) override {}
	void DisplayFlag(int taken, int total) override
	{
		// One entry a call, so the tests can check both the numbers shown and how often the screen
		// was told.
		Flags.push_back(std::to_string(taken) + "/" + std::to_string(total));
	}
	void SetStart() override {}
	void DisplayFinish() override {}
	void DisplayResult(int, int, int, int) override {}

	float Speed = 0.0f;
	int GuideChanges = 0;
	vector3df Player;
	bool HasPlayer = true;
	RaceBestTimes Times;
	std::vector<std::string> Flags;
};

//! The sound manager: music and beats as lines.
class RmSound : public IBattleSound
{
public:
	void PlayMusicName(const std::string& name, bool loop, bool) override
	{
		// Kept so that GetMusicName answers with the running track, which the manager has to
		// remember when it pauses.
		Music = name;
		Calls.push_back("music " + name + (loop ? " loop" : ""));
	}
	void StopMusicName() override
	{
		Music.clear();
		Calls.push_back("stop music");
	}
	std::string GetMusicName() const override { return Music; }
	void PlayAmbient(const std::string&, bool, bool) override {}
	void StopAmbient() override {}
	std::string GetAmbientName() const override { return ""; }
	void PauseBeat() override {}
	void ResumeBeat() override {}
	// Only the menu track has an id. A "stop 42" line therefore means that the menu music was
	// looked up by name and stopped by its id.
	int GetSoundMapID(const std::string& name) const override { return name == "bgm_ingame_menu" ? 42 : -1; }
	void Stop(int id, bool) override { Calls.push_back("stop " + std::to_string(id)); }
	void PlayBeatName(const std::string& name, bool, bool) override { Calls.push_back("beat " + name); }
	void Ani_PlaySoundName(const std::string&) override {}
	void PlayBeatByFileName(const std::string&) override {}
	void SetBeatPitch(float) override {}

	int Count(const std::string& line) const
	{
		int n = 0;
		for (const std::string& c : Calls)
			n += c == line;
		return n;
	}

	std::string Music;
	std::vector<std::string> Calls;
};

const int RmReady = 100, RmCount = 200;

class RaceCourse : public ::testing::Test
{
protected:
	void SetUp() override
	{
		IRaceGame::Register(&Game);
		IBattleSound::Register(&Sound);
		Manager = CZaveraRaceManager::GetInstance();
		Manager->SetLootRadius(100.0f);
		Manager->SetSpeedUpRate(3.0f);
		Manager->SetSpeedDownRate(0.5f);
		Manager->SetInitialSpeed(10.0f);
		// The limit lies less than one step of 3 above the initial 10, so a single press can pass
		// it and the next one has to bring the speed back.
		Manager->SetLimitSpeed(11.0f);
		Manager->SetRaceTimes(RmReady, RmCount, 300, 400, 500);
		Manager->SetMeshName("rm_start", "rm_goal", "rm_flag");
		Manager->SetFlagEffectName("rm_flag_taken");
		SZaveraRaceInfo& info = Manager->GetRaceInfo("forest");
		// GetRaceInfo hands out the stored entry itself, and one test leaves it with a flag count
		// of 5. Assigning a blank description first removes such leftovers.
		info = SZaveraRaceInfo();
		info.name = "forest";
		info.flagCount = 3;
		info.startPos = vector3df(0, 0, 0);
		info.goalPos = vector3df(4000, 0, 0);
		for (int n : {1, 2, 3})
			info.flagPos[n] = vector3df(1000.0f * n, 0, 0);
		// This has to follow the reset above, because the time limits and rewards are part of the
		// description that the reset empties.
		Manager->AddLimitTime("forest", 1, 90000, {21001});
	}

	void TearDown() override
	{
		// The course is taken down and the pause lifted while the game and the sound manager are
		// still registered, since resuming a paused race plays music through them.
		Manager->UnInit();
		Manager->SetPause(false);
		IBattleSound::Register(nullptr);
		IRaceGame::Register(nullptr);
	}

	void Start()
	{
		Manager->Init(nullptr, 1, "forest");
		// Drops whatever Init showed, so the tests see only the flag counts that come from
		// pickups.
		Game.Flags.clear();
	}

	void ToRacing()
	{
		Start();
		// The two updates match the ready and count limits exactly, one state change each. The
		// rider stays where the test left him, so a flag within the loot radius of that spot could
		// be taken here already.
		Manager->Update(RmReady);
		Manager->Update(RmCount);
		EXPECT_EQ(Manager->GetRace().GetState(), RACE_RACING);
	}

	//! The field character at p, one frame.
	void At(const vector3df& p, int ms = 16)
	{
		Game.Player = p;
		Manager->Update(ms);
	}

	// Uses at, which throws for a flag number the course does not have instead of adding an empty
	// entry.
	bool Taken(int flag) const { return Manager->GetFlags().at(flag)->m_bCollected; }

	RmGame Game;
	RmSound Sound;
	CZaveraRaceManager* Manager = nullptr;
};

} // namespace

TEST_F(RaceCourse, InitBuildsTheCourseOnTheGroundAndStartsTheRace)
{
	// A speed unlike the initial 10 shows that Init itself sets it.
	Game.Speed = 55.0f;
	Start();
	ASSERT_EQ(3u, Manager->GetFlags().size());
	for (int n : {1, 2, 3})
	{
		const CFlag* flag = Manager->GetFlags().at(n);
		EXPECT_EQ(vector3df(1000.0f * n, 0, 10), flag->m_vPosition) << "flag " << n << " stands on the ground";
		EXPECT_FALSE(flag->m_bCollected);
	}
	ASSERT_NE(Manager->GetStartPoint(), nullptr);
	ASSERT_NE(Manager->GetGoalPoint(), nullptr);
	EXPECT_EQ(vector3df(0, 0, 10), Manager->GetStartPoint()->m_vPosition);
	EXPECT_EQ(vector3df(4000, 0, 10), Manager->GetGoalPoint()->m_vPosition);
	// The guide target is the position from the description, z 0, not the ground position where
	// the flag stands.
	EXPECT_EQ(vector3df(1000, 0, 0), Manager->GetGuideTarget());
	EXPECT_EQ(1, Game.GuideChanges);
	EXPECT_FLOAT_EQ(10.0f, Game.Speed);
	EXPECT_EQ(RACE_START_READY, Manager->GetRace().GetState());
	EXPECT_EQ(1, Manager->GetRace().GetRaceInfo().level);
	EXPECT_EQ(90000, Manager->GetRace().GetLimitTime());
	EXPECT_EQ(RmReady, Manager->GetRace().GetStateLimit(1));
	EXPECT_EQ(RmCount, Manager->GetRace().GetStateLimit(2));

	// Without a start model name there is no start gate; a race that does not exist builds
	// no flags and keeps the race as it was, placing the goal from its copy.
	Manager->UnInit();
	EXPECT_TRUE(Manager->GetFlags().empty());
	EXPECT_EQ(nullptr, Manager->GetGoalPoint());
	Manager->SetMeshName("", "rm_goal", "rm_flag");
	// Moves the race on from RACE_START_READY to RACE_START after the course is gone. If the
	// failed Init below restarted the race, the state would be back at ready and the level would
	// be 2 instead of 1.
	Manager->Update(RmReady);
	Manager->Init(nullptr, 2, "no such race");
	EXPECT_TRUE(Manager->GetFlags().empty());
	EXPECT_EQ(nullptr, Manager->GetStartPoint());
	ASSERT_NE(Manager->GetGoalPoint(), nullptr);
	EXPECT_EQ(vector3df(4000, 0, 10), Manager->GetGoalPoint()->m_vPosition);
	EXPECT_EQ(RACE_START, Manager->GetRace().GetState());
	EXPECT_EQ(1, Manager->GetRace().GetRaceInfo().level);
}

TEST_F(RaceCourse, ACourseWithoutFlagsIsRefusedAndItsDescriptionStaysAsStored)
{
	SZaveraRaceInfo& bare = Manager->GetRaceInfo("bare");
	bare = SZaveraRaceInfo();
	bare.name = "bare";
	bare.goalPos = vector3df(500, 0, 0);
	Manager->AddLimitTime("bare", 1, 30000, {});
	// The second run guards against a side effect of the first: a lookup of flag 1 that inserted
	// an entry would leave a course with one flag, and the next attempt would find it.
	for (int run = 0; run < 2; ++run)
	{
		SCOPED_TRACE(run);
		pelune::test::LogCapture log;
		EXPECT_EQ(nullptr, Manager->FindRunnableRaceInfo("bare"));
		EXPECT_EQ(&bare, Manager->FindRaceInfo("bare")) << "the stored description is still read";
		EXPECT_FALSE(Manager->Init(nullptr, 1, "bare"));
		EXPECT_TRUE(log.contains("no flags")) << log.text();
		EXPECT_TRUE(Manager->GetRaceInfo("bare").flagPos.empty()) << "no phantom flag is written";
		EXPECT_TRUE(Manager->GetFlags().empty());
		EXPECT_EQ(nullptr, Manager->GetGoalPoint());
		Manager->UnInit();
	}
	// A course whose flags start above 1 guides to its lowest flag.
	bare.flagCount = 1;
	// The count of 1 is held against the number of entries, not the highest flag number, so a lone
	// flag 4 is enough. Looking for flag 1 must not add it, hence the size check at the end.
	bare.flagPos[4] = vector3df(200, 0, 0);
	EXPECT_TRUE(Manager->Init(nullptr, 1, "bare"));
	EXPECT_EQ(vector3df(200, 0, 0), Manager->GetGuideTarget());
	EXPECT_EQ(1u, Manager->GetRaceInfo("bare").flagPos.size());
}

TEST_F(RaceCourse, ACourseAskingForMoreFlagsThanItHoldsIsRefused)
{
	// The start names five flags, the course holds three: the goal would never open.
	SZaveraRaceInfo& info = Manager->GetRaceInfo("forest");
	// The course stores three flags, so counts of 5 and 4 are refused while 3 and 2 run. Asking
	// for fewer than are stored is allowed.
	const struct
	{
		int count;
		bool runs;
	} cases[] = {{5, false}, {4, false}, {3, true}, {2, true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.count);
		info.flagCount = c.count;
		pelune::test::LogCapture log;
		EXPECT_EQ(c.runs, Manager->FindRunnableRaceInfo("forest") != nullptr);
		EXPECT_EQ(c.runs, Manager->Init(nullptr, 1, "forest"));
		// With a count of 2 all three flags are still built: the course objects come from the
		// stored positions, and the count does not cut them short.
		EXPECT_EQ(c.runs ? 3u : 0u, Manager->GetFlags().size());
		EXPECT_EQ(!c.runs, log.contains("asks for")) << log.text();
		Manager->UnInit();
	}
	// Refused, it stays as the level stored it.
	info.flagCount = 5;
	EXPECT_FALSE(Manager->Init(nullptr, 1, "forest"));
	EXPECT_EQ(3u, Manager->GetRaceInfo("forest").flagPos.size());
	EXPECT_EQ(5, Manager->GetRaceInfo("forest").flagCount);
}

TEST_F(RaceCourse, ARiderOutsideTheCourseIsTurnedBackTowardsIt)
{
	// The course "forest" runs from the gate at (0, 0) to the goal at (4000, 0): its rectangle
	// widened by the margin reaches y 500 and x -500.
	Start();
	const float m = CZaveraRaceManager::CourseMargin;
	// An eighth of a full circle in radians, the most the heading may turn in one call for all
	// cases but the last.
	const float quarter = 3.14159265f / 4.0f;
	// A heading is changed only when the rider is outside the widened rectangle and moving further
	// away. Turning (0.6, 0.8) right by the full 45 degrees gives about (0.99, 0.14). In the last
	// case up to 4 radians are allowed but a little under pi is enough, so the turn ends on (1, 0)
	// and does not swing past it.
	const struct
	{
		const char* what;
		vector3df at, heading;
		float turn;
		vector3df out;
	} cases[] = {
		{"inside, heading out", {2000, m - 1, 0}, {0, 1, 0}, quarter, {0, 1, 0}},
		{"outside, heading back", {2000, m + 50, 0}, {0, -1, 0}, quarter, {0, -1, 0}},
		{"outside, heading along", {2000, m + 50, 0}, {1, 0, 0}, quarter, {1, 0, 0}},
		{"outside, heading out and on: turns right", {2000, m + 50, 0}, {0.6f, 0.8f, 0}, quarter,
			{0.6f * 0.7071068f + 0.8f * 0.7071068f, 0.8f * 0.7071068f - 0.6f * 0.7071068f, 0}},
		{"outside, straight away: turns by the most", {2000, m + 50, 0}, {0, 1, 0}, quarter,
			{-0.7071068f, 0.7071068f, 0}},
		{"behind the gate, heading back: a turn never overshoots", {-m - 10, 0, 0}, {-1, 0.01f, 0}, 4.0f,
			{1, 0, 0}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const vector3df out = Manager->KeepOnCourse(c.at, c.heading, c.turn);
		EXPECT_NEAR(c.out.X, out.X, 2e-2f);
		EXPECT_NEAR(c.out.Y, out.Y, 2e-2f);
		EXPECT_FLOAT_EQ(0.0f, out.Z);
	}
}

TEST_F(RaceCourse, AFlagIsTakenOnlyInsideTheLootRadius)
{
	ToRacing();
	// Flag 1 stands at (1000, 0, 10).
	At(vector3df(900, 0, 10));
	// The distance is exactly 100, equal to the loot radius, and the comparison is strict. At x
	// 900.5 the distance is 99.5 and the flag is taken.
	EXPECT_FALSE(Taken(1)) << "exactly at the radius";
	EXPECT_TRUE(Game.Flags.empty());
	EXPECT_EQ(0, Sound.Count("beat Sound_race_flag"));
	At(vector3df(900.5f, 0, 10));
	EXPECT_TRUE(Taken(1));
	EXPECT_EQ(1, Sound.Count("beat Sound_race_flag"));
	EXPECT_EQ(std::vector<std::string>{"1/3"}, Game.Flags);
	EXPECT_EQ(vector3df(2000, 0, 0), Manager->GetGuideTarget());
	// GetFlagCount is the number of flags taken so far, not the number on the course.
	EXPECT_EQ(1, Manager->GetRace().GetFlagCount());
	// Staying there takes nothing more and shows nothing new.
	At(vector3df(950, 0, 10));
	EXPECT_EQ(1, Sound.Count("beat Sound_race_flag"));
	EXPECT_EQ(1u, Game.Flags.size());
}

TEST_F(RaceCourse, FlagsTakenOutOfOrderLeaveTheGuideOnTheLowestStanding)
{
	ToRacing();
	const int changes = Game.GuideChanges;
	At(vector3df(3000, 0, 10));
	EXPECT_TRUE(Taken(3));
	EXPECT_EQ(vector3df(1000, 0, 0), Manager->GetGuideTarget());
	// The game is told about the guide on this pickup although the target stays on flag 1.
	EXPECT_EQ(changes + 1, Game.GuideChanges);
	// Two flags in one frame: the screen hears the new count once.
	Manager->SetLootRadius(700.0f);
	// The rider is 500 from both flag 1 and flag 2, inside the radius of 700, so one update takes
	// both. The screen goes from 1/3 straight to 3/3 without showing 2/3.
	At(vector3df(1500, 0, 10));
	EXPECT_TRUE(Taken(1));
	EXPECT_TRUE(Taken(2));
	EXPECT_EQ((std::vector<std::string>{"1/3", "3/3"}), Game.Flags);
	EXPECT_EQ(vector3df(4000, 0, 0), Manager->GetGuideTarget()) << "all taken: the goal";
	const int atGoal = Game.GuideChanges;
	At(vector3df(1500, 0, 10));
	EXPECT_EQ(atGoal, Game.GuideChanges) << "the goal target is set once";
}

TEST_F(RaceCourse, TheGoalEndsTheRaceOnlyAfterTheLastFlagWhileRacing)
{
	Start();
	// From x 4000 the flags are 3000, 2000 and 1000 away, so this radius takes all of them in the
	// first frame. That frame lasts 16 ms and leaves the race in its ready state.
	Manager->SetLootRadius(5000.0f);
	// Every flag taken before the race runs: the goal does nothing yet.
	At(vector3df(4000, 0, 10));
	EXPECT_EQ(3, Manager->GetRace().GetFlagCount());
	EXPECT_EQ(RACE_START_READY, Manager->GetRace().GetState());
	Manager->UnInit();

	Manager->SetLootRadius(100.0f);
	// Puts the rider 6000 or more from every flag, so the updates inside ToRacing take nothing.
	Game.Player = vector3df(-5000, 0, 10);
	ToRacing();
	// The rider stands in the middle of the goal, so the standing flags are the only reason the
	// race goes on.
	At(vector3df(4000, 0, 10));
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState()) << "flags still standing";
	for (int n : {1, 2, 3})
		At(vector3df(1000.0f * n, 0, 10));
	ASSERT_EQ(3, Manager->GetRace().GetFlagCount());
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState());
	// The goal counts as the rider comes through its opening (262 either side of its middle,
	// 40 deep), not as he runs along its face.
	At(vector3df(3700, 0, 10));
	// 300 along the face lies outside the opening's 262.
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState()) << "along the goal's face, 300 from its middle";
	At(vector3df(4000, -300, 10));
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState()) << "round to stand before it";
	At(vector3df(4000, -41, 10));
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState()) << "a step before its opening";
	// The depth decides here: with the rider level with the middle, 41 is still outside the 40 and
	// 39 is inside.
	At(vector3df(4000, -39, 10));
	EXPECT_EQ(RACE_FINISH, Manager->GetRace().GetState());
	EXPECT_EQ(1, Sound.Count("beat Sound_race_goal"));
}

TEST_F(RaceCourse, TheSpeedDecaysWhileRacingAndEachPressAddsUpToTheLimit)
{
	Start();
	EXPECT_FLOAT_EQ(10.0f, Game.Speed);
	// The limit is compared before the step is added: 10 is below 11, so the speed becomes 13. The
	// next press finds 13 and sets 11.
	Manager->SpeedButtonPressed();
	EXPECT_FLOAT_EQ(13.0f, Game.Speed) << "below the limit: one more step, past it";
	Manager->SpeedButtonPressed();
	EXPECT_FLOAT_EQ(11.0f, Game.Speed) << "at or over the limit: the limit";
	Manager->Update(16);
	EXPECT_FLOAT_EQ(11.0f, Game.Speed) << "no decay before racing";
	Manager->Update(RmReady);
	Manager->Update(RmCount);
	ASSERT_EQ(RACE_RACING, Manager->GetRace().GetState());
	Game.Speed = 11.0f;
	// From 11 the fixed step of 0.5 gives 10.5, then 10, and the third frame is held at the
	// initial speed. The 1000 ms frames would show up if the decay were scaled by time.
	for (float expected : {10.5f, 10.0f, 10.0f})
	{
		Manager->Update(1000);
		EXPECT_FLOAT_EQ(expected, Game.Speed) << "once a frame, whatever its length";
	}
	// A speed already under the initial one is raised to it, not lowered by another step.
	Game.Speed = 4.0f;
	Manager->Update(16);
	EXPECT_FLOAT_EQ(10.0f, Game.Speed) << "never below the initial speed";
	Manager->SetPause(true);
	// Unpaused, this press would take the speed from 10 to 13.
	Manager->SpeedButtonPressed();
	EXPECT_FLOAT_EQ(10.0f, Game.Speed) << "no press while paused";
}

TEST_F(RaceCourse, PausingSavesTheMusicOnceAndResumingPlaysItAgain)
{
	Start();
	Sound.Calls.clear();
	Sound.Music = "bgm_race";
	Manager->SetPause(false);
	EXPECT_TRUE(Sound.Calls.empty()) << "resuming a running race does nothing";
	Manager->SetPause(true);
	// By now the menu track is playing. If the second pause saved the music again, resuming would
	// bring back bgm_ingame_menu instead of bgm_race.
	Sound.Music = "bgm_ingame_menu";
	Manager->SetPause(true);
	EXPECT_TRUE(Manager->IsPaused());
	EXPECT_FALSE(Manager->IsRacing());
	Manager->SetPause(false);
	EXPECT_EQ((std::vector<std::string>{"stop music", "music bgm_ingame_menu loop", "stop 42", "music bgm_race loop"}),
	          Sound.Calls);
	EXPECT_FALSE(Manager->IsPaused());
}

TEST_F(RaceCourse, WithoutAFieldCharacterNothingIsTaken)
{
	ToRacing();
	Game.HasPlayer = false;
	// With a radius this large, distance cannot be the reason that the flag stays.
	Manager->SetLootRadius(1e9f);
	At(vector3df(1000, 0, 10));
	EXPECT_FALSE(Taken(1));
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState());
}

namespace
{

//! The application as the course objects and the effect pool see it.
using RmApp = battlefakes::StubApp;

namespace racetest
{

std::string runFolder() { return KV_BINARY_DIR "/run"; }
std::string modelFolder() { return pelune::test::ownName("race_models"); }

} // namespace racetest

class RaceCourseModels : public RaceCourse
{
protected:
	// Builds one box model for the whole suite, since the start, the goal, the flag and the effect
	// can all share it. The commands are joined with &&, so a failure in any step gives a nonzero
	// result and stops the suite here.
	static void SetUpTestSuite()
	{
		const std::string out = racetest::runFolder() + "/data/" + racetest::modelFolder() + "/";
		// Leak detection is switched off for the converter, because a leak report would make it
		// exit with an error and fail the build of the model.
		const std::string kvmodel = "ASAN_OPTIONS=detect_leaks=0 '" KV_BINARY_DIR "/kvmodel'";
		ASSERT_EQ(0, std::system(("mkdir -p '" + out + "' && /usr/bin/python3 " KV_SOURCE_DIR
		                          "/tests/fixtures/level_models.py '" + out + "' && " + kvmodel + " build '" + out +
		                          "level_box.xml' '" + out + "level_box.bdae' > /dev/null")
		                             .c_str()));
	}
	static void TearDownTestSuite()
	{
		EXPECT_EQ(0, std::system(("rm -rf '" + racetest::runFolder() + "/data/" + racetest::modelFolder() + "'").c_str()));
	}

	// The order follows the dependencies: the file system and the driver come before the resource
	// manager and the scene that are built on them, and the application is registered with its
	// driver and scene already set.
	void SetUp() override
	{
		RaceCourse::SetUp();
		pelune::init();
		pelune::collada::CAnimationServices::registerAsAnimationServices();
		FileSystem = new pelune::io::CFileSystem();
		ASSERT_TRUE(FileSystem->changeWorkingDirectoryTo(racetest::runFolder().c_str()));
		App.Driver = pelune::video::createNullDriver(nullptr);
		Resources = new pelune::collada::CResFileManager(FileSystem, App.Driver);
		App.Scene = new pelune::scene::CSceneManager(App.Driver, FileSystem, nullptr, nullptr, nullptr);
		IAppBase::Set(&App);
		CEffectManager::GetInstance()->Init(&App);
		// The path leaves out the data folder that the model was written into. The effect's name
		// is later compared with this same short form.
		const std::string box = racetest::modelFolder() + "/level_box.bdae";
		for (const char* name : {"rm_start", "rm_goal", "rm_flag", "rm_flag_taken"})
			CResourceDic::GetInstance()->AddResource(_CResourceElement{name, box, ""});
	}

	void TearDown() override
	{
		// The course and the effects have nodes in the scene, so they go before the scene is
		// dropped. The base TearDown calls UnInit again, by then on an empty course.
		Manager->UnInit();
		CEffectManager::GetInstance()->ReleaseAll();
		CEffectManager::GetInstance()->Init(nullptr);
		CResourceDic::GetInstance()->Reset();
		IAppBase::Set(nullptr);
		App.Scene->drop();
		Resources->drop();
		pelune::collada::CResFileManager::resetStatics();
		App.Driver->drop();
		FileSystem->drop();
		pelune::exit();
		// SetUp moved into the run folder, so later tests are put back in the build folder.
		EXPECT_EQ(0, ::chdir(KV_BINARY_DIR));
		RaceCourse::TearDown();
	}

	RmApp App;
	pelune::io::CFileSystem* FileSystem = nullptr;
	pelune::collada::CResFileManager* Resources = nullptr;
};

} // namespace

TEST_F(RaceCourseModels, ModelsStandInTheSceneHideWhenTakenAndLeaveWithTheRace)
{
	// Passing the application gives the course objects a scene to load their models into, unlike
	// the other tests, which pass null.
	Manager->Init(&App, 1, "forest");
	Manager->Update(RmReady);
	Manager->Update(RmCount);
	pelune::scene::ISceneNode* root = App.Scene->getRootSceneNode();
	std::vector<pelune::scene::ISceneNode*> nodes;
	for (const auto& entry : Manager->GetFlags())
	{
		// The node is collected as well as checked, so that the end of the test can see it leave
		// the scene.
		pelune::scene::ISceneNode* mesh = entry.second->GetMeshNode();
		ASSERT_NE(mesh, nullptr);
		EXPECT_EQ(root, mesh->getParent());
		EXPECT_EQ(vector3df(1000.0f * entry.first, 0, 10), mesh->getAbsolutePosition());
		nodes.push_back(mesh);
	}
	for (CRaceCheckPoint* point : {Manager->GetStartPoint(), Manager->GetGoalPoint()})
	{
		ASSERT_NE(point->GetMeshNode(), nullptr);
		EXPECT_EQ(root, point->GetMeshNode()->getParent());
		nodes.push_back(point->GetMeshNode());
	}
	EXPECT_EQ(vector3df(4000, 0, 10), Manager->GetGoalPoint()->GetMeshNode()->getAbsolutePosition());

	// 10 away from flag 1 and 990 from flag 2, so one flag is hidden and the other stays visible.
	At(vector3df(1010, 0, 10));
	ASSERT_TRUE(Taken(1));
	EXPECT_FALSE(Manager->GetFlags().at(1)->GetMeshNode()->isVisible());
	EXPECT_TRUE(Manager->GetFlags().at(2)->GetMeshNode()->isVisible());
	// The taken-flag effect plays once at the flag.
	const std::string box = racetest::modelFolder() + "/level_box.bdae";
	// A single pickup has started a single effect, so it is the one at index 0.
	ASSERT_EQ(1u, CEffectManager::GetInstance()->GetEffectCount());
	CEffect* effect = CEffectManager::GetInstance()->GetExistEffect(0);
	EXPECT_TRUE(CEffectManager::GetInstance()->IsPlaying(effect));
	EXPECT_EQ(box, effect->m_strName);
	EXPECT_EQ(vector3df(1000, 0, 10), effect->GetMeshNode()->getPosition());
	EXPECT_EQ(root, effect->GetMeshNode()->getParent());

	// The extra reference keeps the nodes alive past UnInit. Without it, asking for their parent
	// afterwards could read freed memory. The drop in the loop below gives the reference back.
	for (pelune::scene::ISceneNode* node : nodes)
		node->grab();
	Manager->UnInit();
	for (pelune::scene::ISceneNode* node : nodes)
	{
		EXPECT_EQ(nullptr, node->getParent()) << "out of the scene";
		node->drop();
	}
	EXPECT_TRUE(Manager->GetFlags().empty());
}

TEST_F(RaceCourse, WithoutGameOrSoundTheRaceStillRuns)
{
	IRaceGame::Register(nullptr);
	IBattleSound::Register(nullptr);
	Start();
	Manager->SpeedButtonPressed();
	// The first update ends the ready state and the second the count. The rest run while racing,
	// far below the limit of 90000 ms.
	for (int i = 0; i < 5; ++i)
		Manager->Update(RmCount);
	EXPECT_EQ(RACE_RACING, Manager->GetRace().GetState());
	Manager->SetPause(true);
	Manager->SetPause(false);
	EXPECT_FALSE(Taken(1));
	// Jumps straight to the result to make the race store its time with no game registered.
	Manager->GetRace().StateStart(RACE_RESULT);
	EXPECT_EQ(1u, IRaceGame::BestTimes().count({"forest", 1})) << "kept in the process's own table";
	// The fallback table belongs to the process, so a record left in it would reach later tests.
	IRaceGame::BestTimes().clear();
}
