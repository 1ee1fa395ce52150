/*
 * Drives the field behaviour of CCharNPC by hand, with no models and no physics world. The fixture
 * registers an application, a field host and a state host as globals, then a test sets a tendency
 * and an activity, places the character and the leader, and feeds milliseconds to UpdateAI. What
 * the behaviour decided is read back from the pursuit state, the move mode, the target position
 * and the destination. Because nothing walks on its own, a test moves the character between
 * updates, and it must do so without shifting the home that the perimeter is measured from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "collada/animation/STriggeredEvent.h"
#include "core/os.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/ICharacterHost.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CNpcVendor.h"
#include "game/world/IAppBase.h"

using namespace pelune;
using pelune::core::vector3df;

namespace
{

//! The application as the field characters see it: a leader the test places.
class CNpcTestApp : public IAppBase
{
public:
	video::IVideoDriver* GetVideoDriver() const override { return nullptr; }
	scene::CSceneManager* GetSceneManager() const override { return nullptr; }
	collada::CColladaFactory* GetColladaFactory() const override { return nullptr; }
	const IGameCamera* GetCurrentCamera() const override { return nullptr; }
	// The behaviour takes the leader's position and riding state from here; null stands for a
	// field without a leader.
	const CPhysicsObject* GetFieldCharacter() const override { return Leader; }
	IGameBase* FindObject(const char*) const override { return nullptr; }
	IGameBase* FindObject(u32) const override { return nullptr; }
	bool GetCharacterPosition(const IGameBase*, core::vector3df&) const override { return false; }
	void onAniEventCallback(const collada::STriggeredEvent&, IAnimatedObject*, u32) override {}
	int OnRaiseTrigger(int, int, const char*) override { return 0; }

	const CPhysicsObject* Leader = nullptr;
};

//! The game state's side: talk partner, level name, the leader's own disregard flag, shops.
class CNpcTestFieldHost : public CCharNPC::IFieldHost
{
public:
	const IGameBase* GetTalkPartner() const override { return Partner; }
	std::string GetCurrentLevelName() const override { return Level; }
	bool IsLeaderDisregarded() const override { return Disregard; }
	// The character asks for its shop here and hands it back through DestroyVendor. The two
	// counters let a test check that one creation is matched by one destruction.
	CNpcVendor* CreateVendor() override
	{
		++Created;
		return new CNpcVendor();
	}
	void SetVendorStoreSize(CNpcVendor* shop, u32 size) override { shop->SetStoreSize(size); }
	void DestroyVendor(CNpcVendor* shop) override
	{
		++Destroyed;
		delete shop;
	}

	const IGameBase* Partner = nullptr;
	std::string Level = "field_town";
	bool Disregard = false;
	int Created = 0;
	int Destroyed = 0;
};

class CNpcTestStateHost : public ICharacterHost
{
public:
	int GetCurrentState() const override { return State; }
	bool IsBlobShadowEnabled() const override { return false; }
	bool IsRaceRunning() const override { return false; }
	bool GetLeftMemberWeapon(const char*, std::string&) const override { return false; }
	void StopBeat() override {}
	void PlayBeat(unsigned, bool, int) override {}
	void PlayBeatName(const char*, bool) override {}
	void PlayAnimationSound(const char*) override {}

	// The looking-back test switches this to 9 for a cut scene; the other tests leave it at 8.
	int State = 8;
};

//! Characters without models: the behaviour only steers their movement part, so the tests
//! move them by hand where the physics world would.
class CharNPCBehaviour : public ::testing::Test
{
protected:
	// Registered before a test makes its character, as the behaviour reaches all three through
	// globals. The fixed seed makes the random walks repeat from run to run.
	void SetUp() override
	{
		IAppBase::Set(&App);
		CCharNPC::IFieldHost::Register(&Field);
		ICharacterHost::Register(&State);
		App.Leader = &Leader;
		os::Randomizer::setSeed(12345);
	}
	// Characters local to a test body are gone by now, so their shops went back to a host that was
	// still registered. The globals must be cleared before the fixture's members die, or they
	// would point at destroyed objects.
	void TearDown() override
	{
		ICharacterHost::Register(nullptr);
		CCharNPC::IFieldHost::Register(nullptr);
		IAppBase::Set(nullptr);
		os::Randomizer::reset();
	}
	//! Moves the character without touching its home, as walking does.
	static void walkTo(CCharNPC& npc, const vector3df& p) { npc.CCharacter::SetPos(p); }
	void placeLeader(const vector3df& p) { Leader.SetPos(p); }

	CNpcTestApp App;
	CNpcTestFieldHost Field;
	CNpcTestStateHost State;
	CCharacter Leader;
};

} // namespace

TEST_F(CharNPCBehaviour, ANewCharacterIsAFieldNonPlayerWithItsDefaults)
{
	CCharNPC npc;
	EXPECT_EQ(npc.GetObjectType(), 0x80000002u);
	EXPECT_EQ(npc.m_nKind, 2);
	EXPECT_EQ(npc.m_nPursuitState, 0);
	EXPECT_EQ(npc.m_nActivity, CCharNPC::ACTIVITY_WANDER);
	EXPECT_EQ(npc.m_uInterval, 2500u);
	EXPECT_EQ(npc.m_fPerimeter, 1200.0f);
	EXPECT_EQ(npc.m_fHomeDistance, 100.0f);
	EXPECT_EQ(npc.m_fSightRange, 1500.0f);
	EXPECT_EQ(npc.m_fTalkRange, 250.0f);
	EXPECT_EQ(npc.m_vDefaultDir, vector3df(0, -1, 0));
	EXPECT_EQ(npc.m_pVendor, nullptr);

	// SetPos of this class moves the home along with the position. That is why the tests use
	// walkTo to put a character away from its home.
	npc.SetPos(vector3df(40, 50, 6));
	EXPECT_EQ(npc.m_vHome, vector3df(40, 50, 6));
	EXPECT_EQ(npc.m_vPos, vector3df(40, 50, 6));
}

TEST_F(CharNPCBehaviour, TheTimerFiresOncePerInterval)
{
	// The timer adds up what it is given: 2499 + 1 fires at 2500, and 2000 more is too little. The
	// next 600 fires at 5100, which becomes the new start, so the 100 of overshoot is not carried
	// into the next interval.
	CCharNPC npc;
	EXPECT_FALSE(npc.TimeCehck(2499));
	EXPECT_TRUE(npc.TimeCehck(1));
	EXPECT_FALSE(npc.TimeCehck(2000));
	EXPECT_TRUE(npc.TimeCehck(600)) << "the next interval counts from the last firing";
	EXPECT_EQ(npc.m_uTimerLast, 5100u);
}

// Home at the origin, perimeter 1200; the chaser stands 300 behind home, the leader 1100 in
// front of it (1400 from the chaser, within the sight range of 1500).
TEST_F(CharNPCBehaviour, AChaseRunsAtDoubleSpeedAndTurnsBackJustOutsideThePerimeter)
{
	CCharNPC npc;
	npc.m_nTendency = CCharNPC::TENDENCY_CHASE;
	npc.SetSpeed(1.2f, 1.2f);
	npc.SetPos(vector3df(0, 0, 0));
	walkTo(npc, vector3df(-300, 0, 0));
	placeLeader(vector3df(1100, 0, 0));

	// Entering the chase stores the chaser's place as the point to return to, doubles 1.2 to 2.4
	// and selects the "dash" clips.
	npc.UpdateAI(33);
	ASSERT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_CHASE);
	EXPECT_EQ(npc.m_vDestination, vector3df(-300, 0, 0)) << "the return point";
	EXPECT_FLOAT_EQ(npc.m_fSpeed, 2.4f);
	EXPECT_FLOAT_EQ(npc.m_fBaseSpeed, 2.4f);
	EXPECT_EQ(npc.m_strAniSetName, "dash");
	EXPECT_EQ(npc.m_vTargetPos, vector3df(1100, 0, 0));

	// The leader backs away; the chase follows it while the chaser is inside its perimeter.
	placeLeader(vector3df(1500, 0, 0));
	// The leader now stands 1500 from home, too far to start a chase. A running chase is measured
	// by the chaser's own distance from home, and exactly 1200 still counts as inside.
	walkTo(npc, vector3df(1200, 0, 0));
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_CHASE) << "1200 from home is still inside";
	EXPECT_EQ(npc.m_vTargetPos, vector3df(1500, 0, 0));
	EXPECT_NE(npc.m_uMoveMode & CMovement::MOVE_TO_TARGET, 0u);

	// One unit further ends the chase. Both speeds must fall back to 1.2, or the next chase would
	// double them again.
	walkTo(npc, vector3df(1201, 0, 0));
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_NONE);
	EXPECT_FLOAT_EQ(npc.m_fSpeed, 1.2f);
	EXPECT_FLOAT_EQ(npc.m_fBaseSpeed, 1.2f);
	EXPECT_EQ(npc.m_vTargetPos, vector3df(-300, 0, 0)) << "back to where the chase began";
	EXPECT_NE(npc.m_uMoveMode & CMovement::MOVE_TO_TARGET, 0u);
}

TEST_F(CharNPCBehaviour, AChaseNeedsTheLeaderInSightAndInsideThePerimeterOfHome)
{
	// Home at the origin; the chaser stands 400 behind it.
	const struct
	{
		// A start needs both distances: at most 1500 from the chaser at (-400, 0) and at most 1200
		// from home. The last row is 1442 and 1131 in the plane, so its height of 5000 makes no
		// difference.
		vector3df leader;
		bool chases;
	} cases[] = {
		{vector3df(1100, 0, 0), true},      // 1500 from the chaser
		{vector3df(1101, 0, 0), false},     // out of sight
		{vector3df(-400, 1200, 0), false},  // 1200 from the chaser but 1265 from home
		{vector3df(0, 1200, 0), true},      // on the perimeter of home
		{vector3df(0, -1201, 0), false},    // outside it
		{vector3df(800, 800, 5000), true},  // heights do not count
	};
	for (const auto& c : cases)
	{
		// A new character per row, since one that is already chasing follows other rules than one
		// about to start.
		CCharNPC npc;
		npc.m_nTendency = CCharNPC::TENDENCY_CHASE;
		npc.SetPos(vector3df(0, 0, 0));
		walkTo(npc, vector3df(-400, 0, 0));
		placeLeader(c.leader);
		npc.UpdateAI(33);
		EXPECT_EQ(npc.m_nPursuitState == CCharNPC::PURSUIT_CHASE, c.chases) << c.leader.X << " " << c.leader.Y;
	}
}

TEST_F(CharNPCBehaviour, TheRiderIsIgnoredOnlyWhileItRides)
{
	const struct
	{
		// Two separate reasons hide the leader: the character's own flag, which counts while the
		// leader rides, and the leader's flag from the field host, which needs neither.
		bool ignoresRider;
		bool riding;
		bool disregard;
		bool reacts;
	} cases[] = {
		{true, true, false, false},
		{true, false, false, true},
		{false, true, false, true},
		{false, false, true, false},  // the leader's own flag hides it from everyone
	};
	for (int tendency : {CCharNPC::TENDENCY_CHASE, CCharNPC::TENDENCY_FLEE})
	{
		for (const auto& c : cases)
		{
			CCharNPC npc;
			npc.m_nTendency = tendency;
			npc.m_bZaveraDisregard = c.ignoresRider;
			Leader.m_bRiding = c.riding;
			Field.Disregard = c.disregard;
			npc.SetPos(vector3df(0, 0, 0));
			// 500 away by 3-4-5, well inside sight and perimeter, so the flags alone decide
			// whether the character reacts.
			placeLeader(vector3df(300, 400, 0));
			EXPECT_EQ(npc.GetZaveraDisregard(), c.ignoresRider && c.riding);
			npc.UpdateAI(33);
			EXPECT_EQ(npc.m_nPursuitState != CCharNPC::PURSUIT_NONE, c.reacts)
				<< "tendency " << tendency << " ignores " << c.ignoresRider << " riding " << c.riding;
		}
	}
	// The same character reacts again once the leader dismounts.
	CCharNPC npc;
	npc.m_nTendency = CCharNPC::TENDENCY_CHASE;
	npc.m_bZaveraDisregard = true;
	// The last table row left this set, and it would hide the leader from the character below. The
	// leader itself still stands at (300, 400, 0).
	Field.Disregard = false;
	Leader.m_bRiding = true;
	npc.SetPos(vector3df(0, 0, 0));
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_NONE);
	// Nothing but the riding flag changes between the two updates, so the flag must be read anew
	// and not remembered from the first look.
	Leader.m_bRiding = false;
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_CHASE);
}

TEST_F(CharNPCBehaviour, AFlightRunsAwayPerAxisAndEndsOutOfSight)
{
	CCharNPC npc;
	npc.m_nTendency = CCharNPC::TENDENCY_FLEE;
	npc.SetPos(vector3df(200, 100, 7));
	placeLeader(vector3df(200, 500, 0));  // same x: e = 0 on x, -400 on y

	npc.UpdateAI(33);
	ASSERT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_FLEE);
	EXPECT_EQ(npc.m_vLastSeen, vector3df(200, 500, 0));
	EXPECT_EQ(npc.m_vDestination, vector3df(200, 100, 7));
	EXPECT_EQ(npc.m_strAniSetName, "dash");
	// The leader is 400 away on y, and the flight covers between 200 and 400 in the opposite
	// direction: y lands above -300 and at most at -100. The x difference is 0, so x does not
	// change.
	const vector3df flight = npc.m_vTargetPos;
	EXPECT_EQ(flight.X, 200.0f) << "keeps its x";
	EXPECT_LE(flight.Y, 100.0f - 200.0f) << "at least half the distance away from the leader";
	EXPECT_GT(flight.Y, 100.0f - 400.0f);
	EXPECT_EQ(flight.Z, 7.0f);

	// The leader stands still: no new flight.
	walkTo(npc, vector3df(200, 0, 7));
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_vTargetPos, vector3df(200, 0, 7));
	EXPECT_EQ(npc.m_vDestination, vector3df(200, 100, 7));
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_FLEE);

	// It moves: a new flight from where the character is now.
	placeLeader(vector3df(250, 300, 0));
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_vDestination, vector3df(200, 0, 7));
	EXPECT_LT(npc.m_vTargetPos.X, 200.0f);
	EXPECT_LT(npc.m_vTargetPos.Y, 0.0f);

	// 1501 from the character at y = 0, just past the sight range of 1500. Ending the flight also
	// clears the remembered leader position.
	placeLeader(vector3df(200, 1501, 0));
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_NONE);
	EXPECT_EQ(npc.m_vLastSeen, vector3df(0, 0, 0));
}

TEST_F(CharNPCBehaviour, ARouteOfThreePointsRunsOneTwoZero)
{
	CCharNPC npc;
	npc.SetPos(vector3df(-5, -5, 0));
	const std::vector<vector3df> route = {vector3df(0, 0, 0), vector3df(100, 0, 0), vector3df(100, 100, 0)};
	// The character is put on the first point at once, so the first step goes to index 1. Home
	// remains where SetPos left it, outside the route.
	npc.NpcCreate(route);
	EXPECT_EQ(npc.m_vPos, route[0]);
	EXPECT_EQ(npc.m_vHome, vector3df(-5, -5, 0)) << "placing on the route keeps the home";
	EXPECT_EQ(npc.m_nActivity, CCharNPC::ACTIVITY_ROUTE);
	EXPECT_EQ(npc.m_uRouteIndex, 0u);

	std::vector<vector3df> walked;
	// Four steps over three points are enough to see the wrap back to point 0 and the step after
	// it.
	for (int step = 0; step < 4; ++step)
	{
		const vector3df before = npc.m_vTargetPos;
		// One millisecond short of the interval must change nothing; the single one after it makes
		// the step. The destination is set with the target so that a walk broken off can be taken
		// up again.
		npc.UpdateAI(npc.m_uInterval - 1);
		EXPECT_EQ(npc.m_vTargetPos, before) << "no step before the interval";
		npc.UpdateAI(1);
		walked.push_back(npc.m_vTargetPos);
		EXPECT_EQ(npc.m_vDestination, npc.m_vTargetPos);
	}
	const std::vector<vector3df> expected = {route[1], route[2], route[0], route[1]};
	EXPECT_EQ(walked, expected);

	// Clearing drops the points and stops the walk under way. The activity timer still fires
	// afterwards, and with no point to step to it must leave the character standing.
	npc.ClearActivityPoint();
	EXPECT_TRUE(npc.m_vecRoute.empty());
	EXPECT_EQ(npc.m_uMoveMode, static_cast<u32>(CMovement::MOVE_STOP));
	npc.UpdateAI(npc.m_uInterval);
	EXPECT_EQ(npc.m_uMoveMode, static_cast<u32>(CMovement::MOVE_STOP)) << "an empty route moves nobody";
}

TEST_F(CharNPCBehaviour, AnEmptyRoutePlacesTheCharacterAtHome)
{
	CCharNPC npc;
	npc.SetPos(vector3df(30, 40, 0));
	// Away from home first, so that the return to (30, 40, 0) is seen to come from NpcCreate.
	walkTo(npc, vector3df(300, 400, 0));
	npc.NpcCreate({});
	EXPECT_EQ(npc.m_vPos, vector3df(30, 40, 0));
	EXPECT_EQ(npc.m_nActivity, CCharNPC::ACTIVITY_ROUTE);
	npc.UpdateAI(npc.m_uInterval);
	EXPECT_EQ(npc.m_uMoveMode & CMovement::MOVE_TO_TARGET, 0u);
}

TEST_F(CharNPCBehaviour, AVillagerWithoutARouteWalksBackToItsPostAfterALook)
{
	// Made as the field's script makes its villagers: a route of none, then set at its post.
	CCharNPC npc;
	npc.m_nTendency = CCharNPC::TENDENCY_GAZE;
	npc.NpcCreate({});
	// This order matters: NpcCreate places the character at a home that is still the origin, and
	// SetPos then moves both to the post. The walk back must aim at the post and not at a
	// destination left over from the creation.
	npc.SetPos(vector3df(300, -700, 0));
	placeLeader(vector3df(300, -500, 0));
	npc.UpdateAI(33);
	ASSERT_TRUE(npc.m_bStopToLook);
	// 200 away was within the talk range of 250; 1200 is beyond it, so the look ends and the walk
	// back starts.
	placeLeader(vector3df(300, 500, 0));
	npc.UpdateAI(33);
	EXPECT_FALSE(npc.m_bStopToLook);
	EXPECT_EQ(npc.m_vTargetPos, vector3df(300, -700, 0)) << "its post, not the origin";
}

TEST_F(CharNPCBehaviour, RandomOnAnEmptyRangeAnswersItsStart)
{
	// The width is cut to a whole number, so 0.4 counts as empty, as does a range whose end lies
	// below its start. Both answer the start without drawing a number.
	EXPECT_EQ(CCharNPC::RandomRange(500.0f, 500.4f), 500.0f);
	EXPECT_EQ(CCharNPC::RandomRange(-7.0f, -9.0f), -7.0f);
	for (int i = 0; i < 20; ++i)
	{
		// Whole steps from -3 and an excluded upper end leave -3, -2, -1, 0 and 1 as possible
		// answers.
		const float r = CCharNPC::RandomRange(-3.0f, 2.0f);
		EXPECT_GE(r, -3.0f);
		EXPECT_LT(r, 2.0f);
		EXPECT_EQ(r, std::floor(r) + 0.0f);
	}
}

// With a perimeter below 0.5 the random range is empty: the wanderer picks the low corner of
// its range, beside its home, not the world origin.
TEST_F(CharNPCBehaviour, AWandererWithATinyPerimeterWalksBesideItsHomeNotToTheOrigin)
{
	CCharNPC npc;
	npc.m_fPerimeter = 0.25f;
	// With an interval of 0 the timer is due on each update, so the loop gets a fresh random
	// action per round.
	npc.m_uInterval = 0;
	npc.SetPos(vector3df(500, 700, 12));
	int walks = 0;
	for (int i = 0; i < 60; ++i)
	{
		// Clears the walk of the round before, otherwise one old target would be counted again in
		// later rounds.
		npc.StopMove();
		npc.UpdateAI(33);
		if (npc.m_uMoveMode & CMovement::MOVE_TO_TARGET)
		{
			++walks;
			EXPECT_EQ(npc.m_vTargetPos, vector3df(499.75f, 699.75f, 12));
		}
	}
	// The action is random and may be something other than a walk. Without this check the test
	// would pass even if no walk had been looked at.
	EXPECT_GT(walks, 0);
}

TEST_F(CharNPCBehaviour, AWandererAtTheHomeDistanceWalksHome)
{
	const struct
	{
		// The distance from home decides: 100 and the 60-80-100 triangle are exactly at the home
		// distance and send the character home, while 99 leaves it free to pick a random point.
		vector3df at;
		bool home;
	} cases[] = {{vector3df(100, 0, 3), true}, {vector3df(60, 80, 3), true}, {vector3df(99, 0, 3), false}};
	for (const auto& c : cases)
	{
		CCharNPC npc;
		// A wide perimeter makes it very unlikely that a random point falls exactly on home, which
		// would look like a walk home in the last row.
		npc.m_fPerimeter = 5000;
		npc.SetPos(vector3df(0, 0, 0));
		walkTo(npc, c.at);
		bool walked = false;
		// Calls the random action directly, past the timer, and repeats it until one of the draws
		// is a walk.
		for (int i = 0; i < 60 && !walked; ++i)
		{
			npc.Action_Randeom_Set();
			walked = (npc.m_uMoveMode & CMovement::MOVE_TO_TARGET) != 0;
		}
		ASSERT_TRUE(walked);
		EXPECT_EQ(npc.m_vTargetPos == vector3df(0, 0, 0), c.home) << c.at.X << " " << c.at.Y;
		EXPECT_EQ(npc.m_vTargetPos.Z, c.home ? 0.0f : 3.0f) << "a random point keeps the character's height";
	}
}

TEST_F(CharNPCBehaviour, AStayingCharacterResetsItsClipSetOnItsTimer)
{
	CCharNPC npc;
	npc.m_nActivity = CCharNPC::ACTIVITY_STAY;
	npc.m_strIdleName = "normal_idle";
	npc.m_strAniSetName = "dash";
	// 2499 is one short of the default interval of 2500, so the clip set must survive this update
	// and change on the next.
	npc.UpdateAI(2499);
	EXPECT_EQ(npc.m_strAniSetName, "dash");
	npc.UpdateAI(1);
	EXPECT_EQ(npc.m_strAniSetName, "normal_idle");
}

TEST_F(CharNPCBehaviour, AWalkerStopsToLookAtANearLeaderAndWalksOnWhenItLeaves)
{
	CCharNPC npc;
	npc.m_nTendency = CCharNPC::TENDENCY_GAZE;
	npc.m_nActivity = CCharNPC::ACTIVITY_ROUTE;
	npc.SetPos(vector3df(0, 0, 0));
	// The stored destination is what the character returns to after the look. MoveTo alone would
	// lose it, because stopping to look gives up the walk.
	npc.m_vDestination = vector3df(900, 0, 0);
	npc.MoveTo(npc.m_vDestination, false);
	placeLeader(vector3df(0, 250, 0));

	// 250 is exactly the talk range and still counts as near. The walk flag gives way to the turn
	// flag, with the unit direction to the leader as the goal.
	npc.UpdateAI(33);
	EXPECT_TRUE(npc.m_bStopToLook);
	EXPECT_EQ(npc.m_uMoveMode & CMovement::MOVE_TO_TARGET, 0u);
	EXPECT_NE(npc.m_uMoveMode & CMovement::MOVE_TURN, 0u);
	EXPECT_EQ(npc.m_vTargetDir, vector3df(0, 1, 0));

	// One unit beyond the range is enough to resume the walk. The two updates add up to 66 ms, too
	// short for the route timer to interfere.
	placeLeader(vector3df(0, 251, 0));
	npc.UpdateAI(33);
	EXPECT_FALSE(npc.m_bStopToLook);
	EXPECT_NE(npc.m_uMoveMode & CMovement::MOVE_TO_TARGET, 0u);
	EXPECT_EQ(npc.m_vTargetPos, vector3df(900, 0, 0));
}

TEST_F(CharNPCBehaviour, AStandingCharacterLooksBackOnlyWhenNoTalkHoldsIt)
{
	CCharNPC other;
	const struct
	{
		// With no talk, or a talk of its own outside state 9, the character turns back to its
		// default direction. A talk with somebody else, or state 9 during its own, leaves it
		// facing as it was.
		bool partnerIsSelf;
		bool partnerIsOther;
		int state;
		bool looksBack;
	} cases[] = {
		{false, false, 8, true},
		{true, false, 8, true},
		{true, false, 9, false},  // its own cut scene keeps it facing the speaker
		{false, true, 8, false},
	};
	for (const auto& c : cases)
	{
		CCharNPC npc;
		npc.m_nTendency = CCharNPC::TENDENCY_GAZE2;
		npc.m_nActivity = CCharNPC::ACTIVITY_STAY;
		npc.SetPos(vector3df(0, 0, 0));
		// Facing sideways at first, so a turn to the default (0, -1, 0) can be told from no turn.
		// The leader at 400 is outside the talk range.
		npc.SetDir(vector3df(1, 0, 0));
		Field.Partner = c.partnerIsSelf ? static_cast<const IGameBase*>(&npc) : c.partnerIsOther ? &other : nullptr;
		State.State = c.state;
		placeLeader(vector3df(0, 400, 0));
		npc.UpdateAI(33);
		EXPECT_EQ(npc.m_vTargetDir == vector3df(0, -1, 0), c.looksBack) << c.partnerIsSelf << c.partnerIsOther << c.state;
		EXPECT_EQ(npc.m_uMoveMode & CMovement::MOVE_TURN ? 1 : 0, c.looksBack ? 1 : 0);
	}
	// The field host outlives the local character it was pointed at, so the pointer is taken back
	// before that character dies.
	Field.Partner = nullptr;
}

TEST_F(CharNPCBehaviour, WithoutALeaderTheTargetIsTheOrigin)
{
	App.Leader = nullptr;
	CCharNPC npc;
	npc.m_nTendency = CCharNPC::TENDENCY_CHASE;
	npc.SetPos(vector3df(30, 40, 0));
	// The origin is a mere fallback, and at a distance of 50 it lies within sight and perimeter.
	// The chase must therefore test for a leader and not rely on the position.
	EXPECT_EQ(npc.GetTargetPos(), vector3df(0, 0, 0));
	EXPECT_FLOAT_EQ(npc.GetTargetDistance(), 50.0f);
	npc.UpdateAI(33);
	EXPECT_EQ(npc.m_nPursuitState, CCharNPC::PURSUIT_NONE) << "nobody to chase";
}

TEST_F(CharNPCBehaviour, TheShopIsMadeOnceAndDestroyedWithTheCharacter)
{
	{
		CCharNPC npc;
		// A second call reuses the shop and changes its size alone. A negative size is ignored, so
		// the 3 set before it stays.
		CNpcVendor* shop = npc.InitVendor(200);
		ASSERT_NE(shop, nullptr);
		EXPECT_EQ(shop->GetStoreSize(), 200u);
		EXPECT_EQ(npc.InitVendor(3), shop);
		EXPECT_EQ(shop->GetStoreSize(), 3u);
		EXPECT_EQ(npc.InitVendor(-1), shop) << "a size from a script that is no size";
		EXPECT_EQ(shop->GetStoreSize(), 3u);
		EXPECT_EQ(Field.Created, 1);
	}
	// The inner block has ended, and the character's destructor gave the shop back while the field
	// host was still registered.
	EXPECT_EQ(Field.Destroyed, 1);

	CCharNPC::IFieldHost::Register(nullptr);
	CCharNPC lonely;
	EXPECT_EQ(lonely.InitVendor(10), nullptr) << "no field host, no shop";
}

TEST_F(CharNPCBehaviour, FootstepEventsCallTheStepSoundScript)
{
	CScriptManager* scripts = CScriptManager::GetInstance();
	::testing::internal::CaptureStdout();
	const bool created = scripts->Create("./data/script");
	::testing::internal::GetCapturedStdout();
	ASSERT_TRUE(created);
	// Defines the function that the event handler calls, as a recorder that appends level and
	// event name to a table.
	scripts->CallString("steps = {} function NpcStepSound(level, name) steps[#steps + 1] = level .. '|' .. name end",
	                    nullptr, false, nullptr);

	CCharNPC npc;
	// Names that begin with "sn_cloak" are footsteps, with or without a suffix; the other two must
	// not reach the script.
	for (const char* name : {"sn_cloak_l", "sn_other", "AnimEnd", "sn_cloak"})
	{
		collada::STriggeredEvent event{};
		event.Name = name;
		npc.EventsCallback(event);
	}
	scripts->CallString("shown = table.concat(steps, ',')", nullptr, false, nullptr);
	lua_State* L = scripts->GetState();
	lua_getglobal(L, "shown");
	// The string belongs to the Lua stack slot, so it is compared before lua_pop releases it.
	const char* shown = lua_tostring(L, -1);
	EXPECT_STREQ(shown ? shown : "(none)", "field_town|sn_cloak_l,field_town|sn_cloak");
	lua_pop(L, 1);
	// The script manager is shared by the whole process; cleaning up keeps the recorder function
	// out of later tests.
	scripts->CleanUp();
}
