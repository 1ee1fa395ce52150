// The solid things of the demo's levels as the party meets them (the build's content, a new game,
// the stick): Tobin's stall and the chest in the field, the camp fire and the lever's plinth on
// the ridge hold the leader in front of them and let him walk round them, the chest still opens,
// the lever still pulls and Tobin still trades; the ridden bird stops outside a villager's body;
// the herder's route keeps clear of the rocks; the follow camera keeps its eye out of the stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "core/aabbox3d.h"
#include "core/line3d.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "menus/UI_GetItem.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;
using demofield::flat;

namespace
{

//! A thing's footprint on the floor, x0..x1, y0..y1 (content/levels/demo_field.py, demo_ridge.py).
struct Footprint
{
	float x0, y0, x1, y1;
	//! The distance of p from the footprint (0 inside it).
	float distance(const vector3df& p) const
	{
		const float dx = std::max({x0 - p.X, 0.0f, p.X - x1});
		const float dy = std::max({y0 - p.Y, 0.0f, p.Y - y1});
		return std::hypot(dx, dy);
	}
};

// Tobin's counter and the awning's poles; the chest; the ring of stones round the fire.
const Footprint Stall = {365, -885, 475, -635};
const Footprint Chest = {489, 679, 551, 721};
const Footprint Fire = {-472, -112, -368, -8};
// The lever's plinth on the ridge.
const Footprint Plinth = {255, 1055, 345, 1145};
// The slope's boulders, (x, y, r): r either side along x, 0.9 r along y.
const float SlopeRocks[][3] = {{-600, -200, 90}, {650, -500, 120}, {-900, 300, 70}, {900, 250, 100}, {400, -1100, 80}};
// The body's half width on foot and on the bird (game/rpg/CPlayerRiding.cpp).
const float Body = 80.0f, MountedBody = 200.0f;

class FieldObstacles : public demofield::DemoField
{
protected:
	//! Each frame the stick pushes the leader straight towards to, for at most frames or until he
	//! is within reach of it; what the walk came nearest to the footprint.
	float push(const vector3df& to, int frames, const Footprint* thing = nullptr, float reach = 60.0f)
	{
		float nearest = 1e9f;
		for (int f = 0; f < frames && flat(Leader->m_vPos, to) > reach; ++f)
		{
			// The stick's up is where the camera looks.
			const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			const vector3df front = camera->getTarget() - camera->getAbsolutePosition();
			const float way = std::atan2(to.Y - Leader->m_vPos.Y, to.X - Leader->m_vPos.X) -
			                  std::atan2(front.Y, front.X) + 1.5707963f;
			stick(std::cos(way), -std::sin(way));
			frame();
			if (thing)
				nearest = std::min(nearest, thing->distance(Leader->m_vPos));
		}
		stick(0.0f, 0.0f);
		return nearest;
	}
};

struct ThingApproach
{
	const char* name;
	bool ridge;
	bool mounted;
	const Footprint* thing;
	// From where, straight at it towards where (beyond it); then round it by way of aside to
	// beyond.
	vector3df from, towards, aside;
};

// Each way runs through the middle of the thing's side, from a side clear of villagers.
const ThingApproach Approaches[] = {
    {"the stall from the east", false, false, &Stall, {750, -760, 0}, {150, -760, 0}, {650, -1100, 0}},
    {"the stall from the south", false, false, &Stall, {420, -1200, 0}, {420, -350, 0}, {700, -1100, 0}},
    {"the stall from the north", false, false, &Stall, {420, -350, 0}, {420, -1200, 0}, {700, -450, 0}},
    {"the chest from the path", false, false, &Chest, {250, 700, 0}, {800, 700, 0}, {380, 550, 0}},
    {"the chest from the south", false, false, &Chest, {520, 420, 0}, {520, 950, 0}, {350, 560, 0}},
    {"the chest from the east", false, false, &Chest, {800, 700, 0}, {250, 700, 0}, {680, 850, 0}},
    // The bird's body is wider and taller. Between the chest and the trunks round it (200 to 290
    // from it) there is no way for its body, 400 across: it is only held off (no aside).
    {"the chest from the south, mounted", false, true, &Chest, {520, 300, 0}, {520, 1100, 0}, {0, 0, 0}},
    {"the chest from the path, mounted", false, true, &Chest, {100, 700, 0}, {850, 700, 0}, {0, 0, 0}},
    {"the fire from the south", true, false, &Fire, {-420, -450, 0}, {-420, 300, 0}, {-250, -250, 0}},
    {"the fire from the north", true, false, &Fire, {-420, 250, 0}, {-420, -450, 0}, {-250, 150, 0}},
    {"the fire from the west", true, false, &Fire, {-750, -40, 0}, {-100, -40, 0}, {-650, 150, 0}},
    // The plinth stands close by the chamber's east wall: round it by the west.
    {"the plinth from the south", true, false, &Plinth, {300, 800, 0}, {300, 1400, 0}, {50, 950, 0}},
    {"the plinth from the north", true, false, &Plinth, {300, 1400, 0}, {300, 800, 0}, {50, 1250, 0}},
};

} // namespace

TEST_F(FieldObstacles, TheStallTheChestTheFireAndThePlinthHoldTheLeaderInFrontAndHeWalksRoundThem)
{
	bool onRidge = false;
	for (const ThingApproach& a : Approaches)
	{
		if (a.ridge && !onRidge)
		{
			ASSERT_NO_FATAL_FAILURE(toRidge());
			onRidge = true;
		}
		Leader->m_bDisregard = true;
		// Mounted: the bird's body at the bird's pace (the field's walk speed while riding).
		Leader->SetRideBody(a.mounted);
		Leader->m_bRiding = a.mounted;
		const float body = a.mounted ? MountedBody : Body;
		place(a.from);
		frame(Second);
		// Pushed straight at it for three seconds: he stops against its side, never in it.
		const float nearest = push(a.towards, 3 * Second, a.thing);
		EXPECT_GT(nearest, 0.5f * body) << a.name << ": the leader walked into it, to " << Leader->m_vPos.X << ", "
		                                << Leader->m_vPos.Y;
		const float before = flat(a.from, a.towards);
		EXPECT_GT(flat(Leader->m_vPos, a.towards), 0.5f * before) << a.name << ": he went through it";
		EXPECT_LT(a.thing->distance(Leader->m_vPos), 2.0f * body) << a.name << ": he stopped short of it, at "
		                                                          << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		frame(Second / 2);
		if (a.aside == vector3df(0, 0, 0))
		{
			Leader->SetRideBody(false);
			Leader->m_bRiding = false;
			frame(Second / 2);
			continue;
		}
		// Round it: aside, then to the far side.
		push(a.aside, 4 * Second);
		const vector3df aside = Leader->m_vPos;
		const float round = push(a.towards, 5 * Second, a.thing);
		EXPECT_LT(flat(Leader->m_vPos, a.towards), 60.0f) << a.name << ": round it he is held at " << Leader->m_vPos.X
		                                                  << ", " << Leader->m_vPos.Y << " (from " << aside.X << ", "
		                                                  << aside.Y << ")";
		EXPECT_GT(round, 0.5f * body) << a.name << ": round it he walked into it";
		Leader->SetRideBody(false);
		Leader->m_bRiding = false;
		frame(Second / 2);
	}
}

TEST_F(FieldObstacles, TheLeaderOpensTheChestFromThePathSideAndTradesWithTobinByHisCounter)
{
	Leader->m_bDisregard = true;
	CTreasureBox* chest = object<CTreasureBox>("chest1");
	ASSERT_NE(nullptr, chest);
	// From the path at the chest: he stops before it, facing it, and the action button offers it.
	place(vector3df(250, 700, 0));
	frame(Second);
	const float nearest = push(vector3df(800, 700, 0), 3 * Second, &Chest);
	EXPECT_GT(nearest, 0.5f * Body) << "he walked into the chest";
	EXPECT_LT(Leader->m_vPos.X, Chest.x0) << "he stays on the path side";
	frame(Second / 2);
	ASSERT_EQ(chest, State->m_pFocusObject) << "the chest in reach, at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	const UI_GetItem* panel = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem());
	ASSERT_NE(nullptr, panel);
	EXPECT_EQ(static_cast<int>(GameCommon::UI_BUTTON_TALK), panel->getState()) << "the action button shows";
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(Second);
	ASSERT_EQ(1u, State->m_mapOpenedBox.count(chest->m_strLevel));
	EXPECT_EQ(1u, State->m_mapOpenedBox[chest->m_strLevel].count(static_cast<unsigned>(chest->m_nIndex)))
	    << "the chest opened";

	// Into the yard from the west and at Tobin, who keeps his place by the counter.
	CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	const vector3df post = tobin->m_vPos;
	EXPECT_LT(flat(post, vector3df(510, -760, 0)), 5.0f) << "Tobin stands at " << post.X << ", " << post.Y;
	place(vector3df(100, -760, 0));
	frame(Second);
	push(vector3df(510, -760, 0), 3 * Second, &Stall, 100.0f);
	frame(Second / 2);
	EXPECT_LT(flat(tobin->m_vPos, post), 10.0f) << "Tobin keeps his place";
	ASSERT_EQ(static_cast<CPhysicsObject*>(tobin), State->m_pFocusObject)
	    << "Tobin in reach, from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(2);
	EXPECT_EQ(static_cast<CCharacter*>(tobin), State->m_pTalkNpc) << "the talk with Tobin begins";
	const MenuMgr* menus = App->getMenuMgr();
	EXPECT_TRUE(State->m_pPendingVendor != nullptr || menus->getSlotState(MenuMgr::SlotVender).visible)
	    << "his shop opens, or opens after his line";
}

TEST_F(FieldObstacles, TheFollowCameraKeepsItsEyeOutOfTheStallAndSeesTheLeaderPastIt)
{
	// The stall, awning and all.
	const core::aabbox3df stall(vector3df(360, -880, 0), vector3df(480, -640, 226));
	Leader->m_bDisregard = true;
	// Against its east side, each time the view turned to look through it from behind him: the
	// eye out west beyond it, or in it.
	struct Stand
	{
		const char* name;
		vector3df at;
		float yaw;
	};
	const Stand stands[] = {{"against its east side", {560, -760, 0}, 0.0f},
	                        {"against its east side, the view askew", {560, -720, 0}, 0.35f},
	                        {"against its south-east corner", {530, -930, 0}, -0.785f},
	                        {"against its north side", {420, -550, 0}, 1.5707963f}};
	for (const Stand& s : stands)
	{
		place(s.at);
		// The eye behind him towards the west (turned by the yaw): set the view and let it settle.
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(s.yaw), -std::sin(s.yaw), 0.3f));
		frame(2 * Second);
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		EXPECT_FALSE(stall.isPointInside(eye)) << s.name << ": the eye stands in the stall at " << eye.X << ", "
		                                       << eye.Y << ", " << eye.Z;
		// Nor does the stall stand between the eye and him.
		const vector3df middle = Leader->m_vPosition;
		const core::line3df sight(eye, middle);
		EXPECT_FALSE(stall.intersectsWithLine(sight)) << s.name << ": the stall hides him from the eye at " << eye.X
		                                              << ", " << eye.Y << ", " << eye.Z << " (he stands at "
		                                              << middle.X << ", " << middle.Y << ")";
	}
}

TEST_F(FieldObstacles, TheLeaderPullsTheLeverFromInFrontOfItsPlinth)
{
	ASSERT_NO_FATAL_FAILURE(toRidge());
	Leader->m_bDisregard = true;
	CSwitchObject* lever = object<CSwitchObject>("ridge_lever");
	ASSERT_NE(nullptr, lever);
	// The satchel sought (quest 12): the pull opens the gate.
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestHave(12u));
	place(vector3df(300, 850, 0));
	frame(Second);
	const float floor = Leader->m_vPos.Z;
	const float nearest = push(vector3df(300, 1100, 0), 3 * Second, &Plinth);
	// His body against its side, his feet on the floor.
	EXPECT_GT(nearest, 0.9f * Body) << "he walked into the plinth, to " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	EXPECT_LT(Leader->m_vPos.Z, floor + 5.0f) << "he stepped up on it";
	frame(Second / 2);
	ASSERT_EQ(static_cast<CPhysicsObject*>(lever), State->m_pFocusObject)
	    << "the lever in reach, from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(3 * Second);
	EXPECT_EQ(1, State->GetWorldMapState("ridge_gate")) << "the pull opened the gate";
}

TEST_F(FieldObstacles, TheRiddenBirdPushedAtAVillagerStopsOutsideHisBody)
{
	Leader->m_bDisregard = true;
	run("ZadozodRideZavera()");
	frame(Second);
	ASSERT_TRUE(Leader->m_bRiding);
	// At each from his free side, pushed at him for three seconds (Mira from short of the save
	// stone north of her, which holds the bird off).
	struct Case
	{
		const char* name;
		vector3df from;
	};
	const Case cases[] = {{"bram", {900, 320, 0}}, {"bram", {-150, -300, 0}}, {"pell", {-1780, -1800, 0}},
	                      {"mira", {-300, -100, 0}}, {"orin", {-500, -1700, 0}}};
	for (const Case& c : cases)
	{
		CCharNPC* villager = object<CCharNPC>(c.name);
		ASSERT_NE(nullptr, villager) << c.name;
		place(c.from);
		frame(Second);
		const float reach = MountedBody + villager->GetRadius();
		float nearest = 1e9f;
		for (int f = 0; f < 3 * Second; ++f)
		{
			nearest = std::min(nearest, flat(Leader->m_vPos, villager->m_vPos));
			push(villager->m_vPos, 1);
		}
		EXPECT_GT(nearest, reach - 20.0f) << c.name << " from " << c.from.X << ", " << c.from.Y
		                                  << ": the bird came into his body, " << nearest << " from him";
		EXPECT_LT(flat(Leader->m_vPos, villager->m_vPos), reach + 60.0f) << c.name << ": the bird stopped short";
	}
}

TEST_F(FieldObstacles, TheHerdersRouteAndHisWalkKeepClearOfTheSlopesRocks)
{
	ASSERT_NO_FATAL_FAILURE(toRidge());
	Leader->m_bDisregard = true;
	CCharNPC* herder = object<CCharNPC>("ridge_herder");
	ASSERT_NE(nullptr, herder);
	const std::vector<vector3df> route = herder->m_vecRoute;
	ASSERT_GE(route.size(), 2u);
	std::vector<Footprint> rocks;
	std::vector<core::aabbox3df> stones;
	for (const auto& r : SlopeRocks)
	{
		rocks.push_back(Footprint{r[0] - r[2], r[1] - 0.9f * r[2], r[0] + r[2], r[1] + 0.9f * r[2]});
		stones.push_back(core::aabbox3df(vector3df(r[0] - r[2], r[1] - 0.9f * r[2], 0.0f),
		                                 vector3df(r[0] + r[2], r[1] + 0.9f * r[2], 1.6f * r[2])));
	}
	// Where the camera stands behind a leader on the way up to the doorway: from there no rock
	// may stand between it and the herder's middle, or he seems to walk in the rock.
	const vector3df views[] = {{0, -1000, 300}, {0, -800, 300}, {0, -600, 300}, {0, -400, 300}};
	auto hidden = [&](const vector3df& p) {
		for (const vector3df& view : views)
			for (const core::aabbox3df& stone : stones)
				if (stone.intersectsWithLine(core::line3df(view, vector3df(p.X, p.Y, 80.0f))))
					return true;
		return false;
	};
	// His body and a hand's breadth between it and the stone.
	const float clear = herder->GetRadius() + 30.0f;
	auto nearest = [&](const vector3df& p) {
		float d = 1e9f;
		for (const Footprint& rock : rocks)
			d = std::min(d, rock.distance(p));
		return d;
	};
	for (std::size_t i = 0; i < route.size(); ++i)
	{
		const vector3df a = route[i], b = route[(i + 1) % route.size()];
		EXPECT_GT(nearest(a), clear) << "route point " << i << " at " << a.X << ", " << a.Y;
		// The leg to the next point, the last back to the first.
		for (int k = 0; k < 100; ++k)
		{
			const vector3df p = a + (b - a) * (static_cast<float>(k) / 100.0f);
			if (nearest(p) <= clear || hidden(p))
			{
				ADD_FAILURE() << "the leg from point " << i << " passes " << nearest(p) << " from a rock at " << p.X
				              << ", " << p.Y << (hidden(p) ? ", a rock before him seen from the way up" : "");
				break;
			}
		}
	}
	// Walking it, the leader out of his way: never in a rock.
	place(vector3df(800, -900, 0));
	float walked = 1e9f;
	for (int f = 0; f < 40 * Second; ++f)
	{
		frame();
		walked = std::min(walked, nearest(herder->m_vPos));
	}
	EXPECT_GT(walked, herder->GetRadius()) << "the herder's body went into a rock";
}

// Walked at the camp fire from eight ways, the leader's drawn body stops at least its own breadth
// from the ring of stones: the flames rising off the logs show beside him, not on him.
TEST_F(FieldObstacles, TheLeaderStopsHisOwnBreadthFromTheCampFire)
{
	ASSERT_NO_FATAL_FAILURE(toRidge());
	Leader->m_bDisregard = true;
	const vector3df fire(-420, -60, 0);
	for (int k = 0; k < 8; ++k)
	{
		const float a = 0.7853982f * static_cast<float>(k);
		const vector3df way(std::cos(a), std::sin(a), 0);
		place(fire + way * 400.0f);
		frame(Second);
		float nearest = 1e9f;
		for (int f = 0; f < 3 * Second; ++f)
		{
			push(fire - way * 100.0f, 1);
			const core::aabbox3df b = demofield::drawnParts(Leader->GetMeshNode(), true);
			const float dx = std::max({Fire.x0 - b.MaxEdge.X, 0.0f, b.MinEdge.X - Fire.x1});
			const float dy = std::max({Fire.y0 - b.MaxEdge.Y, 0.0f, b.MinEdge.Y - Fire.y1});
			nearest = std::min(nearest, std::hypot(dx, dy));
		}
		// His breadth standing, across the shoulders.
		frame(Second);
		const core::aabbox3df standing = demofield::drawnParts(Leader->GetMeshNode(), true);
		const float breadth = std::max(standing.MaxEdge.X - standing.MinEdge.X, standing.MaxEdge.Y - standing.MinEdge.Y);
		EXPECT_GE(nearest, breadth) << "from " << k * 45 << " degrees he stood " << nearest << " from the ring (his breadth "
		                            << breadth << "), at "
		                            << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	}
}

// The fire's fence holds bodies only: a sight line through it, between the fence and the stones,
// meets nothing (the battle's eye and its places look past it to the drawn ring), while the
// plinth's fence still stops one.
TEST_F(FieldObstacles, ASightLineGoesThroughTheFiresFenceButNotThePlinths)
{
	ASSERT_NO_FATAL_FAILURE(toRidge());
	CPhysicalWorld* world = State->m_pPhysicsWorld;
	ASSERT_NE(nullptr, world);
	struct Line
	{
		const char* name;
		vector3df from;
		float length;
		bool hits;
	};
	// North at the height of a body's middle, ending short of the fire's stones (y -112) and
	// past the plinth's south face (y 1055).
	const Line lines[] = {{"into the fire's fence", {-420, -300, 100}, 180.0f, false},
	                      {"into the plinth's fence", {300, 900, 100}, 200.0f, true}};
	for (const Line& l : lines)
	{
		vector3df hit;
		EXPECT_EQ(l.hits, world->GetRayCollisionResult(l.from, vector3df(0, 1, 0), hit, l.length, nullptr, nullptr,
		                                              nullptr, nullptr))
		    << l.name << ", hit at " << hit.X << ", " << hit.Y << ", " << hit.Z;
	}
}
