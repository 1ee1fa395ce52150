// The mount and race family of the script library: the race manager's tuning and race
// descriptions, the race request, mounting and dismounting, and NPCs that ignore a rider.
#include <gtest/gtest.h>

#include <cstdio>
#include <list>
#include <string>

#include "game/actors/CCharNPC.h"
#include "game/battle/CZaveraRaceManager.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

// The race manager is one instance for the whole process, so what a test stores there stays for
// later tests. Tests write through script chunks and read back through the manager or the helpers
// below, which add the run's suffix to the race name.
class GlueRace : public gluetest::GameGlueFixture
{
protected:
	void SetUp() override
	{
		GameGlueFixture::SetUp();
		// An ASSERT that fails in the base SetUp returns from that function alone, so the failure
		// has to be checked here before Leader, Second and State are used.
		if (HasFatalFailure())
			return;
		// Race names of their own each run, so that repeated runs start from no description.
		static int runs = 0;
		Suffix = "_" + std::to_string(++runs);
		Leader->m_strResourceName = "zadozod";
		Second->m_strResourceName = "lysty";
		// With -1 as the start value, a test that later finds PROC_ZAVERA_LOADING knows that a
		// script call put it there.
		State->m_chNextProcMode = -1;
	}
	void TearDown() override
	{
		// The race state and the Lua global are shared with later tests: the race goes back to
		// RACE_NONE and the ceremony hook is removed, so that a later ceremony does not call it.
		// The chunk runs before the base tears the script side down.
		manager()->GetRace().StateStart(RACE_NONE);
		run("ZaveraCeremonyInit = nil");
		GameGlueFixture::TearDown();
	}
	static CZaveraRaceManager* manager() { return CZaveraRaceManager::GetInstance(); }
	// An unknown race or key gives {-1}, while a known key without values gives an empty list. An
	// expected empty list therefore also proves that the key was stored.
	std::list<int> rewards(const std::string& race, int key) const
	{
		const SZaveraRaceInfo* info = manager()->FindRaceInfo(race + Suffix);
		if (!info || !info->rewards.count(key))
			return {-1};
		return info->rewards.at(key);
	}
	// A missing race or key gives -1, a value no chunk here passes as a limit.
	int limit(const std::string& race, int key) const
	{
		const SZaveraRaceInfo* info = manager()->FindRaceInfo(race + Suffix);
		return info && info->limitTime.count(key) ? info->limitTime.at(key) : -1;
	}
	//! The chunk with every "@" replaced by this run's race-name suffix.
	std::string named(std::string chunk) const
	{
		// The search goes on from the start of the inserted suffix. A suffix such as "_1" holds no
		// "@", so the loop ends.
		for (std::size_t at = chunk.find('@'); at != std::string::npos; at = chunk.find('@', at))
			chunk.replace(at, 1, Suffix);
		return chunk;
	}
	std::string Suffix;
};

} // namespace

TEST_F(GlueRace, AddLimitTimeAppendsTheValues)
{
	ASSERT_TRUE(run(named("KV.AddLimitTime('glue_plain1@', 1, 60000, 2, 101, 102)\n"
						  "KV.AddLimitTime('glue_plain1@', 1, 60000, 2, 101, 102)\n")));
	// The second identical call sets the same limit again but adds its two values behind the first
	// two, which makes four.
	EXPECT_EQ(60000, limit("glue_plain1", 1));
	EXPECT_EQ((std::list<int>{101, 102, 101, 102}), rewards("glue_plain1", 1));

	// Another key of a known race, a new limit for a known key, a new race with no values.
	ASSERT_TRUE(run(named("KV.AddLimitTime('glue_plain1@', 2, 45000, 1, 7.9)\n"
						  "KV.AddLimitTime('glue_plain1@', 1, 50000, 1, -3)\n"
						  "KV.AddLimitTime('glue_forest@', 2, 90000, 0)\n"
						  "KV.AddLimitTime('glue_desert@', 3, 1000, -4, 55)\n")));
	// 7.9 is cut to 7.
	EXPECT_EQ((std::list<int>{7}), rewards("glue_plain1", 2));
	// For a known key the limit is replaced, 60000 by 50000, while the value -3 joins the existing
	// list.
	EXPECT_EQ(50000, limit("glue_plain1", 1));
	EXPECT_EQ((std::list<int>{101, 102, 101, 102, -3}), rewards("glue_plain1", 1));
	EXPECT_EQ(90000, limit("glue_forest", 2));
	EXPECT_EQ(std::list<int>{}, rewards("glue_forest", 2));
	// A count of -4 reads no values, so 55 is ignored, yet the key exists, or the helper would
	// return {-1}.
	EXPECT_EQ(std::list<int>{}, rewards("glue_desert", 3));

	// Fewer values than the count is the argument error, and nothing is stored.
	EXPECT_NE(std::string::npos, error(named("KV.AddLimitTime('glue_short@', 1, 60000, 2, 101)")).find("bad argument #6"));
	// Name, key, limit and count are arguments 1 to 4, so a count of 2 needs arguments 5 and 6.
	// The race must not be created before all values have been read.
	EXPECT_EQ(nullptr, manager()->FindRaceInfo("glue_short" + Suffix));
}

TEST_F(GlueRace, TuningGoesToTheRaceManager)
{
	ASSERT_TRUE(run("KV.SetZaveraLootRadius(150.5)\n"
					"KV.SetZaveraRaceSpeedUpRate(2.5)\n"
					"KV.SetZaveraRaceSpeedDownRate(0.25)\n"
					"KV.SetZaveraRaceInitialSpeed(8)\n"
					"KV.SetZaveraRaceLimitSpeed(16)\n"
					"KV.SetZaveraRaceTimes(1000, 2000.9, 3000, -4000, 5000)\n"
					"KV.SetZaveraFlagEffectName('fx_flag')\n"
					"KV.SetZaveraMeshName('m_start', 'm_goal', 'm_flag')\n"));
	// Exact comparison works because 150.5, 2.5 and 0.25 have exact binary forms.
	EXPECT_EQ(150.5f, manager()->GetLootRadius());
	EXPECT_EQ(2.5f, manager()->GetSpeedUpRate());
	EXPECT_EQ(0.25f, manager()->GetSpeedDownRate());
	EXPECT_EQ(8.0f, manager()->GetInitialSpeed());
	EXPECT_EQ(16.0f, manager()->GetLimitSpeed());
	EXPECT_EQ(1000, manager()->GetReadyTime());
	// Times are cut to integers, 2000.9 to 2000, and the negative one below passes through
	// unchanged.
	EXPECT_EQ(2000, manager()->GetCountTime());
	EXPECT_EQ(3000, manager()->GetFinishTime());
	EXPECT_EQ(-4000, manager()->GetCeremonyTime());
	EXPECT_EQ(5000, manager()->GetResultTime());
	EXPECT_EQ("fx_flag", manager()->GetFlagEffectName());
	EXPECT_EQ("m_start", manager()->GetMeshName(0));
	EXPECT_EQ("m_goal", manager()->GetMeshName(1));
	EXPECT_EQ("m_flag", manager()->GetMeshName(2));

	ASSERT_TRUE(run("KV.UI_Race_HandlingSense(0.75) KV.UI_Race_SpeedMultiply(1.5)"));
	EXPECT_EQ(0.75f, Menus.m_fRaceHandlingSense);
	EXPECT_EQ(1.5f, Menus.m_fRaceSpeedMultiply);
}

TEST_F(GlueRace, StartAndCameraGoToTheGameState)
{
	ASSERT_TRUE(run("KV.SetZaveraCamera(800, 10, 300, 1, 2, 150)"));
	const float expected[6] = {800, 10, 300, 1, 2, 150};
	for (int i = 0; i < 6; ++i)
		EXPECT_EQ(expected[i], State->m_fZaveraCam[i]) << i;
	ASSERT_TRUE(run("KV.StartZaveraRace(3.7, 'race_plain')"));
	EXPECT_EQ(3, State->m_nRaceType);
	EXPECT_EQ("race_plain", State->m_strRaceMap);
	EXPECT_EQ(PROC_ZAVERA_LOADING, State->m_chNextProcMode);
}

TEST_F(GlueRace, NextStateRerunsTheCurrentStateBelowTheEnd)
{
	ASSERT_TRUE(run("glue_ceremony = 0 function ZaveraCeremonyInit() glue_ceremony = glue_ceremony + 1 end"));
	CZaveraRace& race = manager()->GetRace();
	race.StateStart(RACE_CEREMONY);
	// Entering RACE_CEREMONY calls the Lua function once, so the counter tells how often the state
	// was started.
	ASSERT_EQ(1.0f, number("glue_ceremony"));
	ASSERT_TRUE(run("KV.SetZaveraNextState()"));
	EXPECT_EQ(RACE_CEREMONY, race.GetState());
	// Starting the ceremony again from itself makes it its own previous state.
	EXPECT_EQ(RACE_CEREMONY, race.GetPrevState());
	EXPECT_EQ(2.0f, number("glue_ceremony"));

	race.StateStart(RACE_END);
	ASSERT_TRUE(run("KV.SetZaveraNextState()"));
	EXPECT_EQ(RACE_END, race.GetState());
	// Had the call restarted RACE_END, the previous state would now be RACE_END as well.
	EXPECT_EQ(RACE_CEREMONY, race.GetPrevState());
}

TEST_F(GlueRace, OnlyTheRidingHeroIsOnTheMount)
{
	EXPECT_EQ(0.0f, number("KV.IsZavera('char')"));
	Leader->m_bRiding = true;
	EXPECT_EQ(1.0f, number("KV.IsZavera('char')"));
	// Another leader with the riding flag set is not the hero on his mount.
	Second->m_bRiding = true;
	// Second now leads and rides, so a check of the leader's riding flag alone would answer 1.
	State->m_PartySystem.m_pLeader = Second;
	EXPECT_EQ(0.0f, number("KV.IsZavera('char')"));
	// GetOffZavera leaves everyone else alone.
	ASSERT_TRUE(run("KV.GetOffZavera('char')"));
	EXPECT_TRUE(Second->m_bRiding);
	State->m_PartySystem.m_pLeader = Leader;
	ASSERT_TRUE(run("KV.GetOffZavera('char')"));
	EXPECT_FALSE(Leader->m_bRiding);
	EXPECT_EQ(0.0f, number("KV.IsZavera('char')"));
}

TEST_F(GlueRace, RideAndWalkOnlyActOnPlayers)
{
	// The resource name is the leader's resource name from SetUp followed by "_zavera". The tests
	// look at the riding flag, not at the model.
	resource("zadozod_zavera", "lvl/app_level_chest.bdae");
	ASSERT_TRUE(run("KV.ZadozodRide('char')"));
	EXPECT_TRUE(Leader->m_bRiding);
	EXPECT_EQ(1.0f, number("KV.IsZavera('char')"));
	ASSERT_TRUE(run("KV.ZadozodWalk('wolf1') KV.ZadozodWalk('chest1')"));
	EXPECT_TRUE(Leader->m_bRiding);
	ASSERT_TRUE(run("KV.ZadozodWalk('char')"));
	EXPECT_FALSE(Leader->m_bRiding);
}

TEST_F(GlueRace, ObjectsThatAreNotTheRightKindAreIgnored)
{
	// The hero rides from the start, so a call that wrongly dismounted him for another object
	// would show in the loop.
	Leader->m_bRiding = true;
	const char* const calls[] = {"KV.IsZavera('%s')", "KV.GetOffZavera('%s')", "KV.ZadozodRide('%s')",
		"KV.ZadozodWalk('%s')", "KV.SetZaveraDisregard('%s', 1)"};
	const char* const objects[] = {"nobody", "chest1", "gate_t", "wolf1"};
	for (const char* call : calls)
		for (const char* object : objects)
		{
			char chunk[128];
			std::snprintf(chunk, sizeof chunk, call, object);
			EXPECT_EQ("", error(chunk)) << chunk;
			EXPECT_TRUE(Leader->m_bRiding) << chunk;
		}
	// Arguments of the wrong type and unknown object numbers are ignored too, instead of raising
	// an argument error.
	for (const char* chunk : {"KV.IsZavera(nil)", "KV.IsZavera({})", "KV.IsZavera(999999)", "KV.GetOffZavera(true)"})
		EXPECT_EQ("", error(chunk)) << chunk;
	EXPECT_EQ(0.0f, number("KV.IsZavera('wolf1')"));
	EXPECT_EQ(0.0f, number("KV.IsZavera({})"));
}

TEST_F(GlueRace, DisregardIsSetOnNpcsOnly)
{
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	ASSERT_NE(nullptr, wolf);
	Leader->m_bRiding = true;
	ASSERT_TRUE(run("KV.SetZaveraDisregard('wolf1', 1)"));
	EXPECT_TRUE(wolf->m_bZaveraDisregard);
	EXPECT_TRUE(wolf->GetZaveraDisregard());
	// An object can be given by its index as well as by its name.
	ASSERT_TRUE(run("KV.SetZaveraDisregard(" + std::to_string(wolf->GetObjectIndex()) + ", 0)"));
	EXPECT_FALSE(wolf->m_bZaveraDisregard);
	// The flag is set first, so that finding it clear proves the second call worked: -0.5 is cut
	// towards zero to 0, whereas rounding down would give -1 and leave it set.
	ASSERT_TRUE(run("KV.SetZaveraDisregard('wolf1', 1) KV.SetZaveraDisregard('wolf1', -0.5)"));
	EXPECT_FALSE(wolf->m_bZaveraDisregard) << "the flag is cut to an integer first";
}

TEST_F(GlueRace, PlayAnimationOnTheLeader)
{
	const std::string before = Second->m_strAniSetName;
	ASSERT_TRUE(run("KV.ZaveraPlayAnimation('zavera_jump', 1.5)"));
	EXPECT_EQ("zavera_jump", Leader->m_strAniSetName);
	EXPECT_EQ(before, Second->m_strAniSetName);
}

// The race set-up script fills a race as the start-up script does, mounts the hero and asks
// for the race; it records what it saw after a frame.
TEST_F(GlueRace, FamilyScriptSetsUpARace)
{
	resource("zadozod_zavera", "lvl/app_level_chest.bdae");
	const std::string source = read(KV_SOURCE_DIR "/tests/fixtures/glue_race.lua");
	ASSERT_FALSE(source.empty());
	// The script takes its race name from this global, so limit() and rewards() find the race
	// under the suffixed name.
	ASSERT_TRUE(run("glue_race_course = 'glue_course" + Suffix + "'"));
	ASSERT_NE(0u, start(source));
	frames(3);
	EXPECT_EQ("started", text("glue_race_stage"));
	EXPECT_EQ(1.0f, number("glue_race_riding"));
	EXPECT_TRUE(Leader->m_bRiding);
	EXPECT_EQ(120000, limit("glue_course", 1));
	EXPECT_EQ((std::list<int>{21001, 21002, 21003}), rewards("glue_course", 1));
	EXPECT_EQ(200.0f, manager()->GetLootRadius());
	EXPECT_EQ(2, State->m_nRaceType);
	EXPECT_EQ("glue_course" + Suffix, State->m_strRaceMap);
	EXPECT_EQ(PROC_ZAVERA_LOADING, State->m_chNextProcMode);
	EXPECT_TRUE(object<CCharNPC>("wolf1")->m_bZaveraDisregard);
}
