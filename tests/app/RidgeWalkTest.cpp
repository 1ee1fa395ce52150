// The ridge as a new player walks it (null driver, the build's content, a new game, the stick):
// the slope's edges hold the party on its floor; the cave's doorways let the leader through
// from an angle; the follow camera keeps its eye on his side of the walls, however high it is
// pitched or far pulled out; the herder talks and his walk keeps clear of Taric, the fire and the rocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "core/aabbox3d.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/CWorldMapManager.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "video/driver/SVertexStream.h"
#include "game/world/COctree.h"
#include "game/rpg/CQuestProc.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace ridgewalktest
{

//! An area of the floor, x0..x1, y0..y1 (content/levels/demo_ridge.py).
struct Area
{
	float x0, y0, x1, y1;
	bool holds(const vector3df& p, float margin = 0.0f) const
	{
		return p.X >= x0 + margin && p.X <= x1 - margin && p.Y >= y0 + margin && p.Y <= y1 - margin;
	}
	float distance(const vector3df& p) const
	{
		const float dx = std::max({x0 - p.X, 0.0f, p.X - x1});
		const float dy = std::max({y0 - p.Y, 0.0f, p.Y - y1});
		return std::hypot(dx, dy);
	}
};

// The slope inside its walls (40 thick on the lines x = +-1400, y = -1800 and the rock face at
// y = 600), and the cave's chambers inside theirs.
const Area Slope = {-1380, -1780, 1380, 580};
const Area Mouth = {-380, 620, 380, 1480};
const Area Hall = {-780, 1520, 780, 2280};
const Area End = {820, 1520, 1580, 2280};
// The doorways through the walls, 150 either side of their middle.
const Area FaceDoor = {-150, 570, 150, 630};
const Area GateDoor = {-150, 1470, 150, 1530};
const Area EndDoor = {770, 1750, 830, 2050};
// The slope's boulders, (x, y, r): r either side along x, 0.9 r along y; the cairn of the link
// to the field; the fire's ring of stones.
const float SlopeRocks[][3] = {{-600, -200, 90}, {650, -500, 120}, {-900, 300, 70}, {900, 250, 100}, {400, -1100, 80}};
const Area Cairn = {-740, -1040, -660, -960};
const Area Fire = {-472, -112, -368, -8};
// The body's half width on foot (game/rpg/CPlayerRiding.cpp).
const float Body = 80.0f;

class RidgeWalk : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	}
	//! Pushes towards to for at most frames or until within reach; whether he got there.
	bool push(const vector3df& to, int frames, float reach = 60.0f)
	{
		for (int f = 0; f < frames && flat(Leader->m_vPos, to) > reach; ++f)
			pushOnce(to);
		stick(0.0f, 0.0f);
		return flat(Leader->m_vPos, to) <= reach;
	}
	vector3df eye() const { return App->getSceneMgr()->getActiveCamera()->getAbsolutePosition(); }
};

TEST_F(RidgeWalk, TheSlopesEdgesHoldTheLeaderOnItsFloor)
{
	struct Case
	{
		const char* name;
		vector3df from, towards;
	};
	// Each walk aims well past an edge of the slope: down the path from the start, straight at
	// each side, and into the corners.
	const Case cases[] = {
	    {"down the path from the start", {0, -700, 0}, {0, -3000, 0}},
	    {"south, by the link", {-500, -1100, 0}, {-500, -3000, 0}},
	    {"south-west corner", {-1000, -1400, 0}, {-2600, -3000, 0}},
	    {"south-east corner", {1000, -1400, 0}, {2600, -3000, 0}},
	    {"west", {-1000, -500, 0}, {-2600, -500, 0}},
	    {"east", {1000, -200, 0}, {2600, -200, 0}},
	};
	for (const Case& c : cases)
	{
		place(c.from);
		frame(Second);
		const float floor = Leader->m_vPos.Z;
		push(c.towards, 8 * Second);
		frame(Second / 2);
		EXPECT_TRUE(Slope.holds(Leader->m_vPos, Body * 0.5f))
		    << c.name << ": he walked off the slope, to " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		EXPECT_NEAR(floor, Leader->m_vPos.Z, 5.0f) << c.name << ": his feet left the floor";
		// And he walks back from there.
		EXPECT_TRUE(push(c.from, 8 * Second, 100.0f)) << c.name << ": he cannot get back, stuck at "
		                                              << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	}
}

TEST_F(RidgeWalk, TheCavesDoorwaysLetTheLeaderThroughFromAnAngle)
{
	openRidgeGate();
	struct Door
	{
		const char* name;
		vector3df middle, across;
		float inside;
	};
	// Each doorway's middle, the way through it from the side before it to the side after, and
	// how far the walk goes on beyond it (in the last chamber short of the save stone).
	const Door doors[] = {{"the rock face's doorway", {0, 600, 0}, {0, 1, 0}, 300.0f},
	                      {"the gate's doorway", {0, 1500, 0}, {0, 1, 0}, 300.0f},
	                      {"the end chamber's doorway", {800, 1900, 0}, {1, 0, 0}, 200.0f}};
	for (const Door& door : doors)
		for (int sense = -1; sense <= 1; sense += 2)
			for (float degrees : {-45.0f, -30.0f, -15.0f, 0.0f, 15.0f, 30.0f, 45.0f})
			{
				// Out 300 on a line at that angle to the way through, and aimed at a point 300 beyond
				// the middle on the same line: he walks at the doorway as a person would.
				const float a = degrees * 0.01745329f;
				const vector3df along = door.across * static_cast<float>(sense);
				const vector3df side(-along.Y, along.X, 0.0f);
				const vector3df way = along * std::cos(a) + side * std::sin(a);
				const vector3df from = door.middle - way * (sense > 0 ? 300.0f : door.inside);
				const vector3df to = door.middle + way * (sense > 0 ? door.inside : 300.0f);
				place(from);
				frame(Second / 2);
				EXPECT_TRUE(push(to, 6 * Second, 80.0f))
				    << door.name << (sense > 0 ? " on the way in" : " on the way out") << " at " << degrees
				    << " degrees: stuck at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
			}
}

TEST_F(RidgeWalk, TheGatesDoorwayTakesTheLeaderRoundItsJambsFromOffItsMiddle)
{
	openRidgeGate();
	// Walks aimed at points of the doorway off its middle, straight from the chamber before it
	// and slanting from either side of it, and on as far again into the hall. The body (80 either
	// side) meets the jamb (150 off the middle) and is to be turned round it, not held against the
	// wall's face beside it.
	for (const float off : {-120.0f, -100.0f, -60.0f, 0.0f, 60.0f, 100.0f, 120.0f})
		for (const vector3df& from : {vector3df(off, 1100, 0), vector3df(-300, 1100, 0), vector3df(300, 1250, 0)})
		{
			const vector3df aim(off, GateDoor.y0 + 30.0f, 0.0f);
			const vector3df to = aim + (aim - from).normalize() * 300.0f;
			place(from);
			frame(Second / 2);
			EXPECT_TRUE(push(to, 6 * Second, 80.0f))
			    << "aimed " << off << " off the middle from " << from.X << ", " << from.Y << ": held at "
			    << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		}
}

TEST_F(RidgeWalk, TheLeaderWalkingIntoAWallAtASlantSlidesAlongIt)
{
	// The slope's east wall, its inner face at x = 1380, walked into northwards at a slant (the
	// angle from its normal): he slides along it about as far as his walk takes him along it.
	const vector3df start(1150, -1400, 0);
	auto walk = [&](const vector3df& way) {
		place(start);
		frame(Second / 2);
		for (int f = 0; f < 3 * Second; ++f)
			pushOnce(Leader->m_vPos + way * 1000.0f);
		stick(0.0f, 0.0f);
		return Leader->m_vPos.Y - start.Y;
	};
	const float free = walk(vector3df(0, 1, 0));
	ASSERT_GT(free, 500.0f) << "a free walk north";
	for (const float degrees : {30.0f, 45.0f, 60.0f})
	{
		const float a = degrees * 0.01745329f;
		const float along = walk(vector3df(std::cos(a), std::sin(a), 0.0f));
		EXPECT_GT(Leader->m_vPos.X, Slope.x1 - Body - 10.0f) << degrees << " degrees: he reached the wall";
		EXPECT_GT(along, 0.7f * free * std::sin(a)) << degrees << " degrees: held against the wall";
		EXPECT_LT(along, free + 10.0f) << degrees << " degrees";
	}
}

TEST_F(RidgeWalk, TheFollowCameraKeepsItsEyeOnTheLeadersSideOfTheWalls)
{
	openRidgeGate();
	// Where the eye may stand: over the floor the leader walks, a doorway included.
	const Area open[] = {Slope, Mouth, Hall, End, FaceDoor, GateDoor, EndDoor};
	auto inside = [&](const vector3df& p) {
		return std::any_of(std::begin(open), std::end(open), [&](const Area& a) { return a.holds(p); });
	};
	struct Room
	{
		const char* name;
		Area area;
		const scene::ISceneNode* node;
	};
	std::vector<Room> rooms;
	for (const auto& [name, area] : {std::pair<const char*, Area>{"ridge_out", Slope}, {"cave_mouth", Mouth},
	                                 {"cave_hall", Hall}, {"cave_end", End}})
	{
		const scene::ISceneNode* node = App->getSceneMgr()->getSceneNodeFromName(name);
		ASSERT_NE(nullptr, node) << name;
		rooms.push_back(Room{name, area, node});
	}
	// Up the slope, through the rock face, the mouth, the gate, the hall and into the last
	// chamber to the crystal, and back; the camera as a new game sets it, then pitched up by
	// a drag and pulled out by a pinch.
	const vector3df walk[] = {{0, -300, 0},   {0, 400, 0},     {0, 900, 0},     {-200, 1200, 0}, {0, 1400, 0},
	                          {0, 1700, 0},   {500, 1900, 0},  {1100, 1900, 0}, {1250, 1800, 0}, {1000, 2100, 0},
	                          {500, 1900, 0}, {0, 1700, 0},    {0, 1100, 0},    {0, 300, 0}};
	struct View
	{
		const char* name;
		float pitch, zoom;
	};
	const View views[] = {{"as set", 0.0f, 0.0f}, {"pitched up", 0.6f, 0.0f}, {"pulled out", 0.6f, 5000.0f}};
	for (const View& view : views)
	{
		place(walk[0]);
		frame(Second);
		if (view.pitch != 0.0f)
			State->m_FieldCamera.SetViewDirection_Immediate(
			    (State->m_FieldCamera.GetWantedDirection() + vector3df(0, 0, view.pitch)).normalize());
		if (view.zoom != 0.0f)
			State->m_FieldCamera.AddViewDistance(view.zoom);
		frame(Second);
		int outside = 0, hidden = 0;
		for (std::size_t i = 1; i < sizeof walk / sizeof walk[0]; ++i)
			for (int f = 0; f < 10 * Second && flat(Leader->m_vPos, walk[i]) > 60.0f; ++f)
			{
				pushOnce(walk[i]);
				const vector3df at = eye();
				if (!inside(at) && outside++ < 3)
					ADD_FAILURE() << view.name << ", on the way to point " << i << ": the eye at " << at.X << ", "
					              << at.Y << ", " << at.Z << " stands beyond the walls, the leader at "
					              << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
				// The room under the eye is drawn, however high the eye: no sky below its floor.
				for (const Room& room : rooms)
					if (room.area.holds(at) && !room.node->isVisible() && hidden++ < 3)
						ADD_FAILURE() << view.name << ", on the way to point " << i << ": the eye at " << at.X << ", "
						              << at.Y << ", " << at.Z << " stands over " << room.name << ", not drawn";
			}
		stick(0.0f, 0.0f);
		EXPECT_EQ(0, outside) << view.name;
		EXPECT_EQ(0, hidden) << view.name;
	}
}

TEST_F(RidgeWalk, TheSlopeIsDrawnUnderTheEyeOfACameraBehindAPartyJustInsideTheCave)
{
	const scene::ISceneNode* slope = App->getSceneMgr()->getSceneNodeFromName("ridge_out");
	const scene::ISceneNode* mouth = App->getSceneMgr()->getSceneNodeFromName("cave_mouth");
	ASSERT_NE(nullptr, slope);
	ASSERT_NE(nullptr, mouth);
	struct Case
	{
		const char* name;
		vector3df at;
		//! From the leader to the eye; zero: behind him as he walks in, as a new game sets it.
		vector3df view;
	};
	// Just past the rock face (y 600), the camera behind the party looking in over the doorway,
	// pitched up over it, and turned round to look out through it.
	const Case cases[] = {{"just past the doorway", {0, 700, 0}, {}},
	                      {"a step further in", {-60, 850, 0}, {}},
	                      {"the eye high over the doorway", {0, 700, 0}, {0, -1, 1.2f}},
	                      {"looking out through the doorway", {0, 900, 0}, {0, 1, 0.3f}}};
	for (const Case& c : cases)
	{
		place(c.at);
		State->m_FieldCamera.SetViewDirection_Immediate(
		    c.view != vector3df() ? vector3df(c.view).normalize() : vector3df(0, -1, 0.3f).normalize());
		frame(2 * Second);
		EXPECT_TRUE(Mouth.holds(Leader->m_vPos)) << c.name;
		EXPECT_TRUE(mouth->isVisible()) << c.name;
		// The eye stands over the slope or looks out at it: its floor and rock face show under
		// the party, not the sky.
		EXPECT_TRUE(slope->isVisible()) << c.name << ": the eye at " << eye().X << ", " << eye().Y << ", " << eye().Z;
	}
}

TEST_F(RidgeWalk, FromTheSlopeTheGateAndTheLeverShowOnlyThroughTheRockFacesDoorway)
{
	// What the rooms draw: the slope with its rock face, the chambers with their walls.
	COctree drawn;
	for (const char* name : {"ridge_out", "cave_mouth", "cave_hall", "cave_end"})
	{
		scene::ISceneNode* room = App->getSceneMgr()->getSceneNodeFromName(name);
		ASSERT_NE(nullptr, room) << name;
		const CLevelMeshTree tree(room);
		drawn.PushTriangles(tree.GetTree(), 0);
	}
	drawn.ConstructOctree();
	auto hidden = [&](const vector3df& from, const vector3df& to) {
		vector3df point;
		COctree::_Triangle triangle = {};
		const float length = from.getDistanceFrom(to) - 2.0f;
		return drawn.getCollisionPoint(core::line3df(from, to), point, triangle, length) < length;
	};
	// The gate's bars, their tops and the bar across them, and the lever's handle and plinth
	// (content/models/make_models.py).
	std::vector<vector3df> things;
	for (float x = -130.0f; x < 150.0f; x += 45.0f)
		things.push_back(vector3df(x, 1500, 280));
	for (float x : {-150.0f, -75.0f, 0.0f, 75.0f, 150.0f})
		things.push_back(vector3df(x, 1486, 318));
	for (const vector3df& p : {vector3df(300, 1100, 70), vector3df(256, 1056, 20), vector3df(344, 1056, 20)})
		things.push_back(p);
	// The leader on the slope before the rock face, the camera behind him as a new game sets it.
	int seen = 0, over = 0;
	for (const vector3df& at : {vector3df(0, 300, 0), vector3df(-100, 450, 0), vector3df(120, 150, 0),
	                            vector3df(-350, 0, 0), vector3df(300, 400, 0), vector3df(0, -400, 0)})
	{
		place(at);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
		frame(2 * Second);
		const vector3df from = eye();
		ASSERT_LT(from.Y, FaceDoor.y0) << "the eye stands over the slope";
		for (const vector3df& p : things)
		{
			if (hidden(from, p))
				continue;
			++seen;
			// Where the line of sight passes the rock face's middle line.
			const vector3df cross = from + (p - from) * ((600.0f - from.Y) / (p.Y - from.Y));
			if (std::fabs(cross.X) < 150.0f)
				continue;
			if (over++ < 5)
				ADD_FAILURE() << "from the eye at " << from.X << ", " << from.Y << ", " << from.Z << " the point " << p.X
				              << ", " << p.Y << ", " << p.Z << " shows over the rock face, past it at " << cross.X
				              << ", " << cross.Z;
		}
	}
	EXPECT_GT(seen, 0) << "through the doorway the gate shows";
	EXPECT_EQ(0, over);
}

TEST_F(RidgeWalk, TheHerderTalksAndWalksClearOfTaricTheFireAndTheRocks)
{
	CCharNPC* herder = object<CCharNPC>("ridge_herder");
	const CCharNPC* taric = object<CCharNPC>("taric_npc");
	ASSERT_NE(nullptr, herder);
	ASSERT_NE(nullptr, taric);
	std::vector<Area> solids = {Cairn, Fire};
	for (const auto& r : SlopeRocks)
		solids.push_back(Area{r[0] - r[2], r[1] - 0.9f * r[2], r[0] + r[2], r[1] + 0.9f * r[2]});
	const float reach = herder->GetRadius() + taric->GetRadius();
	auto clearance = [&](const vector3df& p) {
		float d = flat(p, taric->m_vPos) - reach;
		for (const Area& s : solids)
			d = std::min(d, s.distance(p) - herder->GetRadius());
		return d;
	};
	// The route, each leg sampled, the last back to the first.
	const std::vector<vector3df>& route = herder->m_vecRoute;
	ASSERT_GE(route.size(), 2u);
	for (std::size_t i = 0; i < route.size(); ++i)
	{
		const vector3df a = route[i], b = route[(i + 1) % route.size()];
		EXPECT_TRUE(Slope.holds(a, herder->GetRadius())) << "route point " << i << " at " << a.X << ", " << a.Y;
		for (int k = 0; k <= 50; ++k)
		{
			const vector3df p = a + (b - a) * (static_cast<float>(k) / 50.0f);
			if (clearance(p) < 30.0f)
			{
				ADD_FAILURE() << "the leg from point " << i << " passes by " << p.X << ", " << p.Y
				              << ", too near Taric, the fire or a rock";
				break;
			}
		}
	}
	// Three minutes of his walk, the leader out of his way.
	place(vector3df(800, -900, 0));
	float nearest = 1e9f;
	for (int f = 0; f < 180 * Second; ++f)
	{
		frame();
		nearest = std::min(nearest, clearance(herder->m_vPos));
	}
	EXPECT_GT(nearest, 0.0f) << "his body came into Taric, the fire or a rock";

	// Talked to, he has his lines.
	place(herder->m_vPos + vector3df(0, -150, 0));
	Leader->SetDir(vector3df(0, 1, 0));
	for (int f = 0; f < 3 * Second && State->m_pFocusNpc != herder; ++f)
		frame();
	ASSERT_EQ(static_cast<CCharacter*>(herder), State->m_pFocusNpc) << "the herder comes into focus";
	const unsigned index = herder->GetObjectIndex();
	ASSERT_EQ(1u, State->m_mapNpcTalk.count(index)) << "the herder has a talk list";
	const unsigned first = State->GetNpcTalkStart(index), last = State->GetNpcTalkEnd(index);
	ASSERT_LE(first, last);
	EXPECT_EQ(9311u, State->Get_TalkList_Text(first));
	EXPECT_EQ(9312u, State->Get_TalkList_Text(last));
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	frame(2);
	EXPECT_EQ(static_cast<CCharacter*>(herder), State->m_pTalkNpc) << "TALK begins his talk";
}

// Seen by the follow camera behind a leader on the way up to the doorway, or behind one who has
// walked up beside the herder from the south or the south-east, no boulder stands between the eye
// and the herder's feet or knees anywhere on his route: he never seems to stand in a rock or on
// its top. His route keeps the fire's north side free for a leader walking round it.
TEST_F(RidgeWalk, NoBoulderStandsBeforeTheHerdersFeetAsTheCameraSeesHim)
{
	const CCharNPC* herder = object<CCharNPC>("ridge_herder");
	ASSERT_NE(nullptr, herder);
	const std::vector<vector3df> route = herder->m_vecRoute;
	ASSERT_GE(route.size(), 2u);
	std::vector<core::aabbox3df> stones;
	for (const auto& r : SlopeRocks)
		stones.push_back(core::aabbox3df(vector3df(r[0] - r[2], r[1] - 0.9f * r[2], 0.0f),
		                                 vector3df(r[0] + r[2], r[1] + 0.9f * r[2], 1.6f * r[2])));
	std::vector<vector3df> spots;
	for (std::size_t i = 0; i + 1 < route.size() || (i == 0 && route.size() == 1); ++i)
		for (int k = 0; k <= 4; ++k)
			spots.push_back(route[i] + (route[i + 1] - route[i]) * (static_cast<float>(k) / 4.0f));
	struct Stand
	{
		vector3df at;
		const vector3df* towards;
	};
	std::vector<Stand> stands;
	for (float y : {-900.0f, -700.0f, -500.0f, -300.0f, 0.0f, 300.0f})
		stands.push_back(Stand{vector3df(0, y, 0), nullptr});
	// A stand on a boulder is left out: the leader would be on its top.
	auto onRock = [&](const vector3df& p) {
		return std::any_of(stones.begin(), stones.end(), [&](const core::aabbox3df& b) {
			return p.X > b.MinEdge.X - Body && p.X < b.MaxEdge.X + Body && p.Y > b.MinEdge.Y - Body && p.Y < b.MaxEdge.Y + Body;
		});
	};
	for (const vector3df& spot : spots)
		for (const vector3df& off : {vector3df(0, -200, 0), vector3df(170, -170, 0), vector3df(-170, -170, 0)})
			if (!onRock(spot + off))
				stands.push_back(Stand{spot + off, &spot});
	int hidden = 0;
	for (const Stand& s : stands)
	{
		place(s.at);
		Leader->SetDir(s.towards ? *s.towards - s.at : vector3df(0, 1, 0));
		State->m_FieldCamera.SetTargetPos_Immediate(Leader->m_vPos);
		frame(Second);
		const vector3df from = eye();
		for (const vector3df& spot : (s.towards ? std::vector<vector3df>{*s.towards} : spots))
			for (float z : {5.0f, 50.0f})
				for (const core::aabbox3df& stone : stones)
					if (stone.intersectsWithLine(core::line3df(from, vector3df(spot.X, spot.Y, z))) && hidden++ < 4)
						ADD_FAILURE() << "from the eye at " << from.X << ", " << from.Y << ", " << from.Z
						              << " (the leader at " << s.at.X << ", " << s.at.Y << ") a boulder hides the herder's "
						              << (z < 10 ? "feet" : "knees") << " at " << spot.X << ", " << spot.Y;
	}
	EXPECT_EQ(0, hidden);
}

TEST_F(RidgeWalk, BelowTheHorizonTheSkyShowsTheFarGround)
{
	// The sky box follows the eye: its corners below the eye's height are what shows beyond the
	// rock round the slope, under the horizon. There it is ground, not sky: no bluer than red.
	scene::ISceneNode* sky = State->m_pWorldMapMgr->GetSkyBox();
	ASSERT_NE(nullptr, sky);
	std::vector<scene::ISceneNode*> meshes;
	CLevelMeshTree::CollectMeshNodes(sky, meshes);
	int below = 0, above = 0;
	for (scene::ISceneNode* node : meshes)
	{
		boost::intrusive_ptr<scene::IMesh> mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
		for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
		{
			boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(b);
			std::vector<vector3df> points;
			ASSERT_TRUE(buffer && CLevelMeshTree::ReadPositions(*buffer, points));
			const video::SVertexStream* colours = nullptr;
			for (u32 i = 0; i < buffer->VertexStreams->getStreamCount(); ++i)
				if (buffer->VertexStreams->getStreams()[i].Attribute == video::EVA_COLOR0)
					colours = &buffer->VertexStreams->getStreams()[i];
			ASSERT_NE(nullptr, colours);
			ASSERT_EQ(4u, colours->ValueCount);
			video::SMapBufferRead map(colours->Buffer, video::EBRMA_READ_CLIENT);
			ASSERT_NE(nullptr, map.Ptr);
			const u8* data = static_cast<const u8*>(map.Ptr) + colours->Offset;
			const u32 stride = colours->Stride ? colours->Stride : colours->getElementSize();
			for (std::size_t v = 0; v < points.size(); ++v)
			{
				float red, blue;
				if (colours->ValueType == video::EVAVT_FLOAT)
				{
					float c[4];
					std::memcpy(c, data + v * stride, sizeof c);
					red = c[0], blue = c[2];
				}
				else
				{
					ASSERT_EQ(video::EVAVT_UBYTE, colours->ValueType);
					red = data[v * stride], blue = data[v * stride + 2];
				}
				if (points[v].Z < -1.0f)
				{
					++below;
					EXPECT_LE(blue, red) << "a corner " << -points[v].Z << " below the eye shows sky";
				}
				else if (points[v].Z > 1.0f)
				{
					++above;
					EXPECT_GT(blue, red) << "a corner " << points[v].Z << " above the eye shows no sky";
				}
			}
		}
	}
	EXPECT_GT(below, 0);
	EXPECT_GT(above, 0);
}

// Disabled while the ridge's script gives the herder a talk range of 0, so that he never stops
// for the leader and walks out of his reach: it passes once he keeps the default range.
TEST_F(RidgeWalk, TheHerderKeepsToHisRouteAndStopsForTheLeaderBesideHim)
{
	CCharNPC* herder = object<CCharNPC>("ridge_herder");
	ASSERT_NE(nullptr, herder);
	const std::vector<vector3df> route = herder->m_vecRoute;
	ASSERT_EQ(2u, route.size());
	// How far he is from the line he walks.
	auto offRoute = [&](const vector3df& p) {
		const vector3df a(route[0].X, route[0].Y, 0), b(route[1].X, route[1].Y, 0), q(p.X, p.Y, 0);
		const float t = std::clamp((q - a).dotProduct(b - a) / (b - a).getLengthSQ(), 0.0f, 1.0f);
		return flat(q, a + (b - a) * t);
	};
	// The leader comes up to him at the east end of his walk, the doorway's end, and stands
	// beside him there, facing him, for three minutes.
	place(vector3df(-100, 200, 0));
	for (int f = 0; f < 30 * Second && herder->m_vPos.X < route[1].X - 30.0f; ++f)
		frame();
	place(herder->m_vPos + vector3df(150, 0, 0));
	Leader->SetDir(vector3df(-1, 0, 0));
	frame(Second);
	int unfocused = 0;
	float furthest = 0.0f;
	for (int f = 0; f < 180 * Second; ++f)
	{
		frame();
		furthest = std::max(furthest, offRoute(herder->m_vPos));
		if (State->m_pFocusNpc != herder && unfocused++ < 3)
			ADD_FAILURE() << "after " << f / Second << " s beside him, the herder at " << herder->m_vPos.X << ", "
			              << herder->m_vPos.Y << " is out of focus: no TALK, the leader at " << Leader->m_vPos.X << ", "
			              << Leader->m_vPos.Y;
	}
	EXPECT_EQ(0, unfocused);
	EXPECT_LT(furthest, 40.0f) << "he left his route";
	// The leader walks on up to the doorway and into the cave: the herder walks his route again,
	// on the slope, and stays on it.
	ASSERT_TRUE(push(vector3df(0, 300, 0), 8 * Second));
	ASSERT_TRUE(push(vector3df(0, 900, 0), 8 * Second));
	float west = herder->m_vPos.X, east = west;
	for (int f = 0; f < 180 * Second; ++f)
	{
		frame();
		furthest = std::max(furthest, offRoute(herder->m_vPos));
		west = std::min(west, herder->m_vPos.X);
		east = std::max(east, herder->m_vPos.X);
	}
	EXPECT_LT(furthest, 40.0f) << "he left his route";
	EXPECT_GT(east - west, 300.0f) << "he walks on once the leader has gone";
}

} // namespace ridgewalktest
} // namespace
