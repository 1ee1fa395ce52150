// Bodies in the demo's field and on the ridge (null driver, the build's content, a new game, the
// stick): the hero walking at the camp fire, Taric, Tobin's stall and the save stones stops
// outside them; every villager's post and route keeps clear of the props; the bird called by the
// whistle comes down clear of the stall, of Pell, of the posts and of the trees; the ridden bird's
// drawn body stops at villagers, trunks and the start gate's posts; no two villagers stand in one
// another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldbodiestest
{

using demofield::Prop;

//! A square footprint of half size h round (x, y).
Prop square(const char* name, float x, float y, float h) { return Prop{name, x - h, y - h, x + h, y + h}; }

// The field's props: the stall's counter and its four poles, the save stone's slab, the switch's
// post, the chest, the portal's two posts and the cairn of the link to the ridge.
const Prop FieldProps[] = {
    {"the stall's counter", 390, -870, 444, -650},
    square("the stall's south-west pole", 370, -880, 5),
    square("the stall's north-west pole", 370, -640, 5),
    square("the stall's south-east pole", 470, -880, 5),
    square("the stall's north-east pole", 470, -640, 5),
    square("the save stone", -300, 200, 60),
    square("the switch", 250, -300, 14),
    {"the chest", 489, 679, 551, 721},
    square("the portal's south post", 1500, -100, 20),
    square("the portal's north post", 1500, 100, 20),
    square("the cairn", 1600, 2460, 40),
};
// Trunks by the paths and the race's course, and the race's start gate's posts with the banner's
// posts inside them (content/levels/demo_field.py, content/models/mount_models.py).
const Prop Trunks[] = {
    square("the trunk west of the path", -700, -300, 15),
    square("the trunk by the race's second flag", -1300, -900, 15),
    square("the trunk east of the start", 1100, -1100, 15),
};
const Prop GatePosts[] = {
    {"the start gate's west post", -2326, -1996, -2256, -1964},
    {"the start gate's east post", -1744, -1996, -1674, -1964},
};
// The ridge's props: the fire's ring, the boulders of the slope, the cairn, the lever's plinth,
// the hall's rocks, the crystal's pad and the save stone.
const Prop RidgeProps[] = {
    square("the fire", -420, -60, 52),
    {"a boulder", -690, -281, -510, -119},
    {"a boulder", 530, -608, 770, -392},
    {"a boulder", -970, 237, -830, 363},
    {"a boulder", 800, 160, 1000, 340},
    {"a boulder", 320, -1172, 480, -1028},
    square("the cairn", -700, -1000, 40),
    square("the lever's plinth", 300, 1100, 45),
    square("a hall rock", -600, 2150, 35),
    square("a hall rock", 600, 1650, 35),
    square("a hall rock", 0, 2150, 35),
    square("the crystal's pad", 1300, 1900, 80),
    square("the save stone", 1000, 1650, 60),
};

class FieldBodies : public demofield::DemoFieldAtPeace
{
protected:
	//! The outer points of the ridden bird's drawn body (content/models/mount_models.py): its wings'
	//! tips and edges, its beak, head and tail, each where its bone has it now.
	std::vector<vector3df> birdOutline() const
	{
		struct Part
		{
			const char* bone;
			float x0, y0, x1, y1;
		};
		const Part parts[] = {{"bird_l_wing", -90, -55, 0, 85}, {"bird_r_wing", 0, -55, 90, 85},
		                      {"bird_head", -30, -73, 30, 28}, {"bird_tail", -45, -4, 45, 80},
		                      {"Bip01", -70, -105, 70, 105}};
		std::vector<vector3df> out;
		scene::ISceneNode* mesh = Leader->GetMeshNode();
		if (!mesh)
			return out;
		mesh->updateAbsolutePosition(true);
		for (const Part& p : parts)
		{
			scene::ISceneNode* bone = mesh->getSceneNodeFromName(p.bone);
			if (!bone)
				continue;
			const core::matrix4& m = bone->getAbsoluteTransformation();
			for (int k = 0; k <= 8; ++k)
			{
				const float t = static_cast<float>(k) / 8.0f;
				for (const vector3df& local : {vector3df(p.x0 + (p.x1 - p.x0) * t, p.y0, 0), vector3df(p.x0 + (p.x1 - p.x0) * t, p.y1, 0),
				                               vector3df(p.x0, p.y0 + (p.y1 - p.y0) * t, 0), vector3df(p.x1, p.y0 + (p.y1 - p.y0) * t, 0)})
				{
					vector3df world = local;
					m.transformVect(world);
					out.push_back(world);
				}
			}
		}
		return out;
	}
	//! Rides at the target from eight points round it at distance out, each ride for three seconds:
	//! the bird's drawn body stays outside the props and the villager's body. Answers the deepest
	//! overlap met.
	void rideInto(const vector3df& target, float out, const std::vector<Prop>& props, const CCharNPC* villager)
	{
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
			const vector3df from = target + vector3df(std::cos(a), std::sin(a), 0.0f) * out;
			// A start in one of the props is left out.
			if (std::any_of(props.begin(), props.end(), [&](const Prop& p) { return p.distance(from) < Leader->GetRadius(); }))
				continue;
			place(from);
			frame(Second / 2);
			float worst = 1e9f;
			std::string into;
			for (int f = 0; f < 3 * Second; ++f)
			{
				pushOnce(target);
				for (const vector3df& p : birdOutline())
				{
					for (const Prop& prop : props)
						if (prop.distance(p) == 0.0f)
						{
							const float d = -std::min({p.X - prop.x0, prop.x1 - p.X, p.Y - prop.y0, prop.y1 - p.Y});
							if (d < worst)
								worst = d, into = prop.name;
						}
					if (villager)
					{
						const float d = flat(villager->m_vPos, p) - villager->GetRadius();
						if (d < worst)
							worst = d, into = villager->GetRegistBaseName();
					}
				}
			}
			stick(0.0f, 0.0f);
			EXPECT_GT(worst, -5.0f) << "rode at " << target.X << ", " << target.Y << " from " << from.X << ", " << from.Y
			                        << ": the bird's drawn body " << -worst << " into " << into;
		}
	}
	//! Walks at the target from points round it at distance out, each walk for four seconds: the
	//! leader's body stays outside each of the props and of the villager's body (they may touch).
	//! A point on one of the level's props is left out: the hero would start on its top (a
	//! boulder's, 144 high), where his body reaches over the props on the floor, not on the ground.
	template <std::size_t N>
	void walkInto(const vector3df& target, float out, const std::vector<Prop>& props, const char* villager,
	              const Prop (&level)[N], const Prop* room = nullptr)
	{
		const CCharNPC* npc = villager ? object<CCharNPC>(villager) : nullptr;
		ASSERT_TRUE(npc || !villager) << villager;
		int walks = 0;
		for (int k = 0; k < 16; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 16.0f;
			const vector3df from = target + vector3df(std::cos(a), std::sin(a), 0.0f) * out;
			if (std::any_of(std::begin(level), std::end(level), [&](const Prop& p) { return p.distance(from) == 0; }))
				continue;
			// A start beyond the room's walls is left out too.
			if (room && room->distance(from) > 0)
				continue;
			++walks;
			place(from);
			frame(Second / 2);
			float worst = 1e9f;
			std::string into;
			for (int f = 0; f < 4 * Second; ++f)
			{
				pushOnce(target);
				for (const Prop& p : props)
				{
					const float d = p.distance(Leader->m_vPos) - Leader->GetRadius();
					if (d < worst)
						worst = d, into = p.name;
				}
				const float d = npc ? flat(npc->m_vPos, Leader->m_vPos) - npc->GetRadius() - Leader->GetRadius() : 1e9f;
				if (d < worst)
					worst = d, into = villager;
			}
			stick(0.0f, 0.0f);
			EXPECT_GT(worst, -15.0f) << "walked at " << target.X << ", " << target.Y << " from " << from.X << ", "
			                         << from.Y << ": " << -worst << " into " << into;
		}
		EXPECT_GE(walks, room ? 4 : 14) << "walked at " << target.X << ", " << target.Y;
	}
};

TEST_F(FieldBodies, TheHeroWalkingAtTheStallStopsOutsideItAndTobin)
{
	const std::vector<Prop> stall(std::begin(FieldProps), std::begin(FieldProps) + 5);
	walkInto(vector3df(420, -760, 0), 400.0f, stall, "tobin", FieldProps);
}

// Walks that would start in a boulder are left out: from a boulder's top the hero's rounded body
// passes over the fence's top corner, 200 high.
TEST_F(FieldBodies, TheHeroWalkingAtTheFireAndTaricStopsOutsideThemAndTaricTalks)
{
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
	Leader->m_bDisregard = true;
	const std::vector<Prop> fire = {RidgeProps[0]};
	walkInto(vector3df(-420, -60, 0), 350.0f, fire, "taric_npc", RidgeProps);
	walkInto(vector3df(-135, -200, 0), 350.0f, fire, "taric_npc", RidgeProps);
	// From beside the fire, facing Taric, TALK shows for him.
	const CCharNPC* taric = object<CCharNPC>("taric_npc");
	place(vector3df(-420, -200, 0));
	Leader->SetDir(taric->m_vPos - Leader->m_vPos);
	for (int f = 0; f < 3 * Second && State->m_pFocusNpc != taric; ++f)
		frame();
	EXPECT_EQ(static_cast<const CCharacter*>(taric), State->m_pFocusNpc) << "Taric comes into focus by his fire";
}

// The chest of Bram's satchel in the cave's hall, as the field's chest: the hero walking at it
// stops outside it, and from beside it OPEN still shows.
TEST_F(FieldBodies, TheHeroWalkingAtTheSatchelsChestStopsOutsideItAndItStillOpens)
{
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
	Leader->m_bDisregard = true;
	openRidgeGate();
	const Prop chest = {"the satchel's chest", -531, 1979, -469, 2021};
	// The hall's floor within its walls, less the hero's body (content/levels/demo_ridge.py).
	const Prop hall = {"the hall", -800 + 100, 1500 + 100, 800 - 100, 2300 - 100};
	walkInto(vector3df(-500, 2000, 0), 250.0f, {chest}, nullptr, RidgeProps, &hall);
	CPhysicsObject* box = object<CPhysicsObject>("chest_satchel");
	ASSERT_NE(nullptr, box);
	ASSERT_NO_FATAL_FAILURE(approach(vector3df(-500, 1750, 0), box));
}

TEST_F(FieldBodies, TheHeroWalkingAtATrunkOrTheStartGateStopsOutsideIt)
{
	const std::vector<Prop> trunk = {Trunks[0]};
	walkInto(vector3df(-700, -300, 0), 300.0f, trunk, nullptr, FieldProps);
	const std::vector<Prop> posts(std::begin(GatePosts), std::end(GatePosts));
	walkInto(vector3df(-2291, -1980, 0), 300.0f, posts, nullptr, FieldProps);
}

TEST_F(FieldBodies, TheRiddenBirdsDrawnBodyStopsAtVillagersTrunksAndTheStartGate)
{
	run("ZadozodRideZavera()");
	frame(Second);
	ASSERT_TRUE(Leader->m_bRiding);
	ASSERT_FALSE(birdOutline().empty()) << "the bird's bones";
	const std::vector<Prop> posts(std::begin(GatePosts), std::end(GatePosts));
	for (const char* name : {"mira", "orin", "bram"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		rideInto(npc->m_vPos, 650.0f, {}, npc);
	}
	for (const Prop& trunk : Trunks)
		rideInto(vector3df((trunk.x0 + trunk.x1) / 2, (trunk.y0 + trunk.y1) / 2, 0), 650.0f, {trunk}, nullptr);
	for (const Prop& post : GatePosts)
		rideInto(vector3df((post.x0 + post.x1) / 2, (post.y0 + post.y1) / 2, 0), 650.0f, posts, nullptr);
}

// The trunks' fences alone hold the bird's middle 215 from a trunk, and its wings and tail would
// reach some 50 into the leaves.
TEST_F(FieldBodies, TheRiddenBirdsDrawnBodyStaysOutOfTheTreesLeaves)
{
	run("ZadozodRideZavera()");
	frame(Second);
	ASSERT_TRUE(Leader->m_bRiding);
	// The leaves' footprint (kit/levelxml.py's tree()): the wings and the tail are drawn at their
	// height, the head above them.
	for (const Prop& trunk : Trunks)
	{
		const float x = (trunk.x0 + trunk.x1) / 2, y = (trunk.y0 + trunk.y1) / 2;
		rideInto(vector3df(x, y, 0), 650.0f, {square("the tree's leaves", x, y, 80)}, nullptr);
	}
}

TEST_F(FieldBodies, TheBirdCalledAndLeftBesideAPostOrATrunkLeavesBirdAndHeroClearOfIt)
{
	std::vector<Prop> props(std::begin(FieldProps), std::end(FieldProps));
	props.insert(props.end(), std::begin(Trunks), std::end(Trunks));
	props.insert(props.end(), std::begin(GatePosts), std::end(GatePosts));
	// Where the hero stands when he calls: by the switch's post, the chest, a trunk and the start
	// gate's posts, on the way through the gate and beside it.
	const vector3df calls[] = {{250, -400, 0}, {360, -300, 0}, {520, 600, 0}, {-600, -300, 0},
	                           {-2291, -2080, 0}, {-2000, -1900, 0}, {-2240, -1980, 0}};
	auto clear = [&](const char* who, const vector3df& at) {
		const float body = Leader->GetRadius();
		for (const Prop& p : props)
			EXPECT_GT(p.distance(Leader->m_vPos), body - 10.0f)
			    << "called at " << at.X << ", " << at.Y << ": " << who << " at " << Leader->m_vPos.X << ", "
			    << Leader->m_vPos.Y << " stands in " << p.name;
	};
	for (const vector3df& at : calls)
	{
		ASSERT_NO_FATAL_FAILURE(callBird(at));
		clear("the bird", at);
		run("ZadozodGetoffZavera()");
		frame(Second / 2);
		ASSERT_FALSE(Leader->m_bRiding);
		clear("the hero", at);
	}
}

TEST_F(FieldBodies, InThreeMinutesOfPlayNoTwoVillagersStandInOneAnother)
{
	auto check = [&](const char* level, int seconds, const std::vector<vector3df>& rounds) {
		int overlaps = 0;
		for (int f = 0; f < seconds * Second; ++f)
		{
			// The leader walks from one villager to the next, on and on.
			pushOnce(rounds[static_cast<std::size_t>(f / (10 * Second)) % rounds.size()]);
			const std::vector<CCharNPC*> all = villagers();
			for (std::size_t i = 0; i < all.size(); ++i)
				for (std::size_t j = i + 1; j < all.size(); ++j)
				{
					const float d = flat(all[i]->m_vPos, all[j]->m_vPos);
					if (d < all[i]->GetRadius() + all[j]->GetRadius() && overlaps++ < 5)
						ADD_FAILURE() << level << ": " << all[i]->GetRegistBaseName() << " and "
						              << all[j]->GetRegistBaseName() << " stand " << d << " apart at " << all[i]->m_vPos.X
						              << ", " << all[i]->m_vPos.Y;
				}
		}
	};
	check("the field", 150, {{-300, -600, 0}, {-500, -1000, 0}, {240, 320, 0}, {420, -900, 0}});
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
	Leader->m_bDisregard = true;
	check("the ridge", 30, {{-700, 300, 0}, {-135, -300, 0}});
}

TEST_F(FieldBodies, EveryVillagersPostAndRouteKeepsClearOfTheProps)
{
	auto check = [&](const char* level, const auto& props) {
		for (const CCharNPC* npc : villagers())
		{
			std::vector<vector3df> points = npc->m_vecRoute;
			points.push_back(npc->m_vPos);
			for (std::size_t i = 0; i < points.size(); ++i)
			{
				const vector3df a = points[i], b = points[(i + 1) % points.size()];
				for (int k = 0; k <= 20; ++k)
				{
					const vector3df p = a + (b - a) * (static_cast<float>(k) / 20.0f);
					for (const Prop& prop : props)
						EXPECT_GT(prop.distance(p), npc->GetRadius())
						    << level << ": " << npc->GetRegistBaseName() << " at " << p.X << ", " << p.Y << " stands in "
						    << prop.name;
				}
			}
		}
	};
	check("the field", FieldProps);
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
	check("the ridge", RidgeProps);
}

TEST_F(FieldBodies, TheWhistleBesideTheStallOrPellPutsTheBirdClearOfThem)
{
	// Where the hero stands on the grass when he calls: a body's width off the yard by the
	// stall's north-east pole, east of Tobin and south of the counter, and by Pell on either side.
	const CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	const vector3df calls[] = {{690, -420, 0}, {760, -760, 0}, {420, -1170, 0},
	                           pell->m_vPos + vector3df(100, 0, 0), pell->m_vPos + vector3df(-60, 90, 0)};
	for (const vector3df& at : calls)
	{
		ASSERT_NO_FATAL_FAILURE(standOnFoot(at));
		ASSERT_TRUE(State->CheckRideEnable(Leader)) << "the bird may come at " << at.X << ", " << at.Y;
		ASSERT_NO_FATAL_FAILURE(whistle(at));
		const float body = Leader->GetRadius();
		for (const Prop& p : FieldProps)
			EXPECT_GT(p.distance(Leader->m_vPos), body - 10.0f)
			    << "called at " << at.X << ", " << at.Y << ": the bird at " << Leader->m_vPos.X << ", "
			    << Leader->m_vPos.Y << " stands in " << p.name;
		for (const CCharNPC* npc : villagers())
			EXPECT_GT(flat(npc->m_vPos, Leader->m_vPos), npc->GetRadius() + body - 10.0f)
			    << "called at " << at.X << ", " << at.Y << ": the bird at " << Leader->m_vPos.X << ", "
			    << Leader->m_vPos.Y << " stands in " << npc->GetRegistBaseName();
		EXPECT_LT(flat(Leader->m_vPos, at), 2.0f * body + 100.0f) << "the bird comes down beside him";
		EXPECT_TRUE(State->CheckRideEnable(Leader)) << "on ground it may be ridden, not in the yard";
	}
}

TEST_F(FieldBodies, InTobinsYardTheBirdMayNotComeAndOnTheGrassByItItMay)
{
	// The yard is 200..540 by -950..-570 (content/levels/demo_field.py); the hero walks in from
	// the path and stands. Round it, on the grass a body's width out, the bird may come.
	struct Case
	{
		vector3df at;
		bool yard;
	};
	std::vector<Case> cases;
	for (float x = 220; x <= 360; x += 70)
		for (float y = -930; y <= -590; y += 85)
			cases.push_back(Case{vector3df(x, y, 0), true});
	for (const vector3df& at : {vector3df(215, -760, 0), vector3df(300, -585, 0), vector3df(300, -935, 0),
	                            vector3df(215, -935, 0)})
		cases.push_back(Case{at, true});
	for (const vector3df& at : {vector3df(690, -420, 0), vector3df(760, -760, 0), vector3df(420, -1170, 0),
	                            vector3df(-20, -760, 0), vector3df(190, -350, 0)})
		cases.push_back(Case{at, false});
	int wrong = 0;
	for (const Case& c : cases)
	{
		place(vector3df(c.at.X < 380 ? -100.0f : 700.0f, c.at.Y, 0));
		frame(Second / 2);
		for (int f = 0; f < 5 * Second && flat(Leader->m_vPos, c.at) > 20.0f; ++f)
			pushOnce(c.at);
		stick(0.0f, 0.0f);
		frame(Second / 2);
		// Where a pole held him short of the point, his feet decide.
		const Prop yard = {"the yard", 200, -950, 540, -570};
		const float off = yard.distance(Leader->m_vPos);
		const bool inYard = off == 0.0f;
		if (inYard != c.yard && off < 5.0f)
			continue;
		// The mounted body (200) less a touch: nearer the paving than that the bird would stand
		// on it, and is refused too; at about that distance either answer is taken.
		const float reach = 190.0f;
		const bool refused = off < reach;
		if (!inYard && std::fabs(off - reach) < 15.0f)
			continue;
		if (State->CheckRideEnable(Leader) == refused && wrong++ < 5)
			ADD_FAILURE() << "at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
			              << (inYard     ? " in the yard the bird may come"
			                  : refused ? " a body's width from the yard the bird may come"
			                            : " on the grass the bird may not come");
	}
	EXPECT_EQ(0, wrong);
}


TEST_F(FieldBodies, TheHeroWalkingAtASaveStoneStopsOutsideItAndSaveShowsFromBesideIt)
{
	auto check = [&](const char* name, const Prop& stone, const auto& level, const Prop* room) {
		const vector3df middle((stone.x0 + stone.x1) / 2, (stone.y0 + stone.y1) / 2, 0);
		walkInto(middle, room ? 250.0f : 350.0f, {stone}, nullptr, level, room);
		CPhysicsObject* save = object<CPhysicsObject>(name);
		ASSERT_NE(nullptr, save) << name;
		// Walked up to it from each of eight sides, stopped at the slab and let go of the stick,
		// the hero is offered SAVE.
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
			const vector3df way(std::cos(a), std::sin(a), 0.0f);
			const vector3df at = middle + way * 230.0f;
			// The side by the chamber's wall has no room for him.
			if (room && room->distance(at) > 0)
				continue;
			place(at);
			frame(Second / 2);
			for (int f = 0; f < 2 * Second; ++f)
				pushOnce(middle);
			stick(0.0f, 0.0f);
			frame(Second / 2);
			EXPECT_EQ(save, State->m_pFocusObject)
			    << name << " from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ": SAVE shows beside it";
		}
	};
	check("save1", FieldProps[5], FieldProps, nullptr);
	ASSERT_NO_FATAL_FAILURE(toLevel("demo_ridge", "ridge_start"));
	Leader->m_bDisregard = true;
	openRidgeGate();
	// The last chamber's floor within its walls, less the hero's body (content/levels/demo_ridge.py).
	const Prop chamber = {"the last chamber", 800 + 100, 1500 + 100, 1600 - 100, 2300 - 100};
	check("ridge_save", RidgeProps[12], RidgeProps, &chamber);
}

TEST_F(FieldBodies, AWolfOrAVillagerWalkingAtABodyStopsAtIt)
{
	// Each walker is sent at a standing body through it, from four sides, for four seconds.
	auto send = [&](CCharNPC* walker, const vector3df& at, float otherRadius, const char* what) {
		float worst = 1e9f;
		for (int k = 0; k < 4; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 4.0f + 0.3f;
			const vector3df way(std::cos(a), std::sin(a), 0.0f);
			walker->SetPos(State->GetSaftyZPos(at + way * 300.0f + vector3df(0, 0, 500)));
			walker->m_nActivity = CCharNPC::ACTIVITY_STAY;
			walker->m_nTendency = 0;
			for (int f = 0; f < 4 * Second; ++f)
			{
				walker->MoveTo(at - way * 300.0f, false);
				frame();
				worst = std::min(worst, flat(walker->m_vPos, at) - walker->GetRadius() - otherRadius);
			}
		}
		EXPECT_GT(worst, -15.0f) << walker->GetRegistBaseName() << " walked " << -worst << " into " << what;
	};
	CCharNPC* lysty = object<CCharNPC>("lysty_npc");
	CCharNPC* wolf = object<CCharNPC>("wolf1");
	CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_TRUE(lysty && wolf && bram);
	place(vector3df(600, 1500, 0));
	send(wolf, lysty->m_vPos, lysty->GetRadius(), "lysty");
	place(vector3df(0, 300, 0));
	frame(Second);
	send(bram, Leader->m_vPos, Leader->GetRadius(), "the hero");
	send(bram, lysty->m_vPos, lysty->GetRadius(), "lysty");
}

// Round Tobin's yard, just inside its edge and just outside: the whistle is refused where the hero
// stands on the paving, and elsewhere the bird comes down clear of the stall, of Tobin and of the
// yard.
TEST_F(FieldBodies, WhistledAtTheYardsEdgeTheBirdLandsClearOrIsRefused)
{
	const std::vector<Prop> props(std::begin(FieldProps), std::end(FieldProps));
	const Prop yard = {"the yard", 200, -950, 540, -570};
	std::vector<vector3df> edge;
	for (float m : {-15.0f, 15.0f})
	{
		for (float x = 200 - m; x <= 540 + m; x += 40)
			edge.push_back({x, -950 - m, 0}), edge.push_back({x, -570 + m, 0});
		for (float y = -950 - m; y <= -570 + m; y += 40)
			edge.push_back({200 - m, y, 0}), edge.push_back({540 + m, y, 0});
	}
	for (const vector3df& at : edge)
	{
		ASSERT_NO_FATAL_FAILURE(standOnFoot(at));
		if (!State->CheckRideEnable(Leader))
			continue;
		State->Update_UseZaveraItemScene();
		frame(Second);
		if (!Leader->m_bRiding)
			continue;
		for (const Prop& p : props)
			EXPECT_GT(p.distance(Leader->m_vPos), Leader->GetRadius() - 10.0f)
			    << "called at " << at.X << ", " << at.Y << ": the bird at " << Leader->m_vPos.X << ", "
			    << Leader->m_vPos.Y << " stands in " << p.name;
		EXPECT_GT(yard.distance(Leader->m_vPos), 0.0f)
		    << "called at " << at.X << ", " << at.Y << ": the bird in the yard at " << Leader->m_vPos.X << ", "
		    << Leader->m_vPos.Y;
		const CCharNPC* tobin = object<CCharNPC>("tobin");
		EXPECT_GT(flat(tobin->m_vPos, Leader->m_vPos), tobin->GetRadius() + Leader->GetRadius() - 10.0f)
		    << "called at " << at.X << ", " << at.Y << ": the bird in Tobin";
	}
}

} // namespace fieldbodiestest
} // namespace
