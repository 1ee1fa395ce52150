// The field camera by the demo field's trees (null driver, the build's content): turned round
// the hero beside each tree, its eye stays out of every crown and no crown fills the frame;
// following him past each tree, its eye never cuts through a crown as it comes in before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/aabbox3d.h"
#include "core/line3d.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::DemoField;
using demofield::Second;

namespace
{

// The trees of content/levels/demo_field.py and their crowns' size: 160 wide, from 150 to 290
// above the floor.
const float Trees[][2] = {{-600, -1500}, {650, -1400}, {-700, -300}, {800, -200}, {700, 500}, {380, 950},
                          {-650, 900},   {-450, 1300}, {600, 1350},  {-900, 1900}, {900, 2000}, {-500, 2400},
                          {500, 2450},   {0, 2700},    {-1200, 400}, {1200, 1000}, {-1300, -900}, {1100, -1100}};
const float CrownHalf = 80.0f, CrownLow = 150.0f, CrownHigh = 290.0f;

core::aabbox3df crown(const float* tree)
{
	return core::aabbox3df(vector3df(tree[0] - CrownHalf, tree[1] - CrownHalf, CrownLow),
	                       vector3df(tree[0] + CrownHalf, tree[1] + CrownHalf, CrownHigh));
}

//! Where the ray first enters the box, as a share of its length (-1 when it misses).
float entry(const core::aabbox3df& box, const vector3df& from, const vector3df& to)
{
	float enter = 0.0f, leave = 1.0f;
	const float a[3] = {from.X, from.Y, from.Z}, b[3] = {to.X, to.Y, to.Z};
	const float lo[3] = {box.MinEdge.X, box.MinEdge.Y, box.MinEdge.Z};
	const float hi[3] = {box.MaxEdge.X, box.MaxEdge.Y, box.MaxEdge.Z};
	for (int k = 0; k < 3; ++k)
	{
		const float d = b[k] - a[k];
		if (std::fabs(d) < 1e-6f)
		{
			if (a[k] < lo[k] || a[k] > hi[k])
				return -1.0f;
			continue;
		}
		float t0 = (lo[k] - a[k]) / d, t1 = (hi[k] - a[k]) / d;
		if (t0 > t1)
			std::swap(t0, t1);
		enter = std::max(enter, t0);
		leave = std::min(leave, t1);
		if (enter > leave)
			return -1.0f;
	}
	return enter;
}

} // namespace

TEST_F(DemoField, TheFieldCameraTurnedRoundTheHeroByEachTreeKeepsOutOfTheCrowns)
{
	Leader->m_bDisregard = true;
	scene::CSceneCollisionManager* rays = App->getSceneMgr()->getSceneCollisionManager();
	for (const auto& tree : Trees)
	{
		// Beside the trunk, under the crown's edge.
		place(vector3df(tree[0] + 100.0f, tree[1] - 60.0f, 0.0f));
		frame(Second);
		for (int heading = 0; heading < 8; ++heading)
		{
			const float yaw = 0.785398f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			frame(2 * Second);
			scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			const vector3df eye = camera->getAbsolutePosition();
			for (const auto& other : Trees)
				EXPECT_FALSE(crown(other).isPointInside(eye))
				    << "by the tree at " << tree[0] << ", " << tree[1] << ", heading " << heading << ": the eye at "
				    << eye.X << ", " << eye.Y << ", " << eye.Z << " stands in the crown at " << other[0] << ", "
				    << other[1];
			// The share of the frame that a crown covers before the hero's distance.
			const float reach = (Leader->m_vPosition - eye).getLength();
			int covered = 0, all = 0;
			for (int y = 15; y < demofield::ScreenH; y += 30)
				for (int x = 16; x < demofield::ScreenW; x += 32)
				{
					const core::line3df ray = rays->getRayFromScreenCoordinates(core::position2d<s32>(x, y), camera);
					const vector3df dir = ray.getVector().normalize();
					const vector3df end = eye + dir * reach;
					bool hit = false;
					for (const auto& other : Trees)
						hit = hit || entry(crown(other), eye, end) >= 0.0f;
					covered += hit;
					++all;
				}
			const float share = static_cast<float>(covered) / static_cast<float>(all);
			EXPECT_LT(share, 0.4f) << "by the tree at " << tree[0] << ", " << tree[1] << ", heading " << heading
			                       << ": crowns cover " << share << " of the frame";
		}
	}
}

TEST_F(DemoField, TheFieldCameraFollowingTheHeroPastEachTreeKeepsOutOfTheCrowns)
{
	Leader->m_bDisregard = true;
	for (const auto& tree : Trees)
		for (int side = 0; side < 4; ++side)
		{
			// Walks past the tree, 120 to its side, the view behind him turned by side.
			const float yaw = 1.5707963f * static_cast<float>(side);
			const vector3df along(std::cos(yaw), std::sin(yaw), 0.0f), across(-along.Y, along.X, 0.0f);
			const vector3df centre(tree[0], tree[1], 0.0f);
			place(centre - along * 600.0f + across * 120.0f);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-along.X, -along.Y, 0.3f).normalize());
			frame(Second);
			for (int f = 0; f < 3 * Second; ++f)
			{
				stick(0.0f, -1.0f);
				frame();
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				for (const auto& other : Trees)
					EXPECT_FALSE(crown(other).isPointInside(eye))
					    << "past the tree at " << tree[0] << ", " << tree[1] << ", side " << side << ", frame " << f
					    << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z << " stands in the crown at "
					    << other[0] << ", " << other[1];
			}
			stick(0.0f, 0.0f);
			frame(5);
		}
}

// The hedge's inner face lies 3940 from the middle (content/levels/demo_field.py). Beside it,
// with the view turned so that the eye would stand beyond it, the eye stays on the field's
// side: from beyond, the floor is seen from outside and the hero seems to float in the air.
TEST_F(DemoField, TheFieldCameraByTheHedgeKeepsItsEyeOnTheFieldsSide)
{
	Leader->m_bDisregard = true;
	const float Hedge = 3940.0f;
	const vector3df outward[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
	for (const vector3df& out : outward)
		for (const float along : {-1200.0f, 0.0f, 1500.0f})
		{
			const vector3df side(-out.Y, out.X, 0.0f);
			place(out * (Hedge - 150.0f) + side * along);
			// The view from beyond the hedge, straight and slanting.
			for (const float slant : {0.0f, 0.6f})
			{
				const vector3df from = (out + side * slant).normalize();
				State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-from.X, -from.Y, 0.3f).normalize());
				frame(2 * Second);
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				EXPECT_LT(eye.dotProduct(out), Hedge)
				    << "by the hedge towards " << out.X << ", " << out.Y << " at " << along << ", slant " << slant
				    << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z;
			}
		}
}

namespace
{

//! The distance of p from the box (0 inside it).
float boxGap(const core::aabbox3df& box, const vector3df& p)
{
	const float dx = std::max({box.MinEdge.X - p.X, 0.0f, p.X - box.MaxEdge.X});
	const float dy = std::max({box.MinEdge.Y - p.Y, 0.0f, p.Y - box.MaxEdge.Y});
	const float dz = std::max({box.MinEdge.Z - p.Z, 0.0f, p.Z - box.MaxEdge.Z});
	return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The slope's boulders of content/levels/demo_ridge.py, (x, y, r): r, 0.9 r and 0.8 r either side
// of a middle 0.8 r above the floor.
const float RidgeRocks[][3] = {{-600, -200, 90}, {650, -500, 120}, {-900, 300, 70}, {900, 250, 100}, {400, -1100, 80}};
// A trunk: 15 either side, 160 tall.
const float TrunkHalf = 15.0f, TrunkHigh = 160.0f;

core::aabbox3df rock(const float* r)
{
	return core::aabbox3df(vector3df(r[0] - r[2], r[1] - 0.9f * r[2], 0.0f),
	                       vector3df(r[0] + r[2], r[1] + 0.9f * r[2], 1.6f * r[2]));
}

core::aabbox3df trunk(const float* tree)
{
	return core::aabbox3df(vector3df(tree[0] - TrunkHalf, tree[1] - TrunkHalf, 0.0f),
	                       vector3df(tree[0] + TrunkHalf, tree[1] + TrunkHalf, TrunkHigh));
}

} // namespace

TEST_F(DemoField, TheFieldCameraTurnedRoundTheHeroKeepsItsEyeOffTheTrunksAndOutOfTheRidgesRocks)
{
	// The eye's least distance from a trunk: nearer, the trunk fills a side of the view.
	const float TrunkGap = 100.0f;
	Leader->m_bDisregard = true;
	auto turnRound = [&](const vector3df& at, const char* where, const std::vector<core::aabbox3df>& things,
	                     float gap) {
		place(at);
		frame(Second);
		for (int heading = 0; heading < 16; ++heading)
		{
			const float yaw = 0.3926991f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			frame(Second);
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			for (const core::aabbox3df& thing : things)
				EXPECT_GE(boxGap(thing, eye), gap) << where << ", heading " << heading << ": the eye at " << eye.X << ", "
				                                 << eye.Y << ", " << eye.Z << " stands " << boxGap(thing, eye)
				                                 << " from the box at " << thing.getCenter().X << ", "
				                                 << thing.getCenter().Y;
		}
	};
	std::vector<core::aabbox3df> trunks;
	for (const auto& tree : Trees)
		trunks.push_back(trunk(tree));
	for (const auto& tree : Trees)
	{
		// Beside the trunk, clear of the crown, and further out.
		turnRound(vector3df(tree[0] + 170.0f, tree[1] - 60.0f, 0.0f), "by a tree", trunks, TrunkGap);
	}

	State->m_strLevelName = "demo_ridge";
	State->m_strNextStartPos = "ridge_start";
	State->Set_Child_State(PROC_LEVEL_LEAVING);
	for (int f = 0; f < 200 && State->m_chProcMode == PROC_FIELD; ++f)
		frame();
	for (int f = 0; f < 3000 && State->m_chProcMode != PROC_FIELD; ++f)
		frame();
	ASSERT_EQ("demo_ridge", State->m_strCurrentLevel);
	Leader = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, Leader);
	Leader->m_bDisregard = true;
	// Every rock keeps the eye out: a camera block holds it.
	const std::vector<core::aabbox3df>& blocks = State->m_FieldCamera.GetEyeBlocks();
	std::vector<core::aabbox3df> rocks;
	for (const auto& r : RidgeRocks)
	{
		rocks.push_back(rock(r));
		const bool held = std::any_of(blocks.begin(), blocks.end(), [&](const core::aabbox3df& b) {
			return b.isPointInside(rocks.back().MinEdge + vector3df(1, 1, 1)) &&
			       b.isPointInside(rocks.back().MaxEdge - vector3df(1, 1, 1));
		});
		EXPECT_TRUE(held) << "no camera block round the rock at " << r[0] << ", " << r[1];
	}
	for (const auto& r : RidgeRocks)
		for (const vector3df& side : {vector3df(1, 0, 0), vector3df(0, -1, 0)})
			turnRound(vector3df(r[0], r[1], 0) + side * (r[2] + 140.0f), "by a rock", rocks, 20.0f);
}

TEST_F(DemoField, TheFieldCameraAtTheHedgesEdgesAndCornersKeepsItsEyeInsideOnFootAndOnTheBird)
{
	Leader->m_bDisregard = true;
	const float Hedge = 3940.0f;
	for (const bool mounted : {false, true})
	{
		if (mounted)
		{
			run("ZadozodRideZavera()");
			frame(Second);
			ASSERT_TRUE(Leader->m_bRiding);
		}
		// The four edges' middles and the four corners, the leader a body's width inside.
		const float in = Hedge - (mounted ? 260.0f : 150.0f);
		const vector3df places[] = {{in, 0, 0}, {-in, 0, 0}, {0, in, 0}, {0, -in, 0},
		                            {in, in, 0}, {-in, in, 0}, {in, -in, 0}, {-in, -in, 0}};
		for (const vector3df& at : places)
		{
			place(at);
			// Looked at from beyond the hedge, straight and from either side.
			const vector3df out = vector3df(at.X, at.Y, 0.0f).normalize();
			for (const float turn : {-0.7f, 0.0f, 0.7f})
			{
				const float c = std::cos(turn), s = std::sin(turn);
				const vector3df from(out.X * c - out.Y * s, out.X * s + out.Y * c, 0.0f);
				State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-from.X, -from.Y, 0.3f).normalize());
				frame(2 * Second);
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				EXPECT_LT(std::max(std::fabs(eye.X), std::fabs(eye.Y)), Hedge)
				    << (mounted ? "mounted" : "on foot") << " at " << at.X << ", " << at.Y << ", turned " << turn
				    << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z;
			}
		}
	}
}

// On the bird, ridden towards the eye past each tree, 150 to its side: the tree comes between
// the bird and the eye, and the eye, held in before it, stays out of the bird's and the rider's
// drawn body, whichever way it turns.
TEST_F(DemoField, TheFieldCameraRiddenPastEachTreeTowardsTheEyeStaysOutOfTheBird)
{
	Leader->m_bDisregard = true;
	run("ZadozodRideZavera()");
	frame(Second);
	ASSERT_TRUE(Leader->m_bRiding);
	int inside = 0;
	for (const auto& tree : Trees)
		for (int side = 0; side < 4; ++side)
		{
			const float yaw = 1.5707963f * static_cast<float>(side);
			const vector3df along(std::cos(yaw), std::sin(yaw), 0.0f), across(-along.Y, along.X, 0.0f);
			const vector3df centre(tree[0], tree[1], 0.0f);
			// Beyond the tree from the eye, riding at it and past it.
			place(centre + along * 700.0f + across * 150.0f);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-along.X, -along.Y, 0.3f).normalize());
			frame(Second);
			for (int f = 0; f < 3 * Second; ++f)
			{
				stick(0.0f, 1.0f);
				frame();
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				scene::ISceneNode* mesh = Leader->GetMeshNode();
				ASSERT_NE(nullptr, mesh);
				if (demofield::drawnParts(mesh, true).isPointInside(eye) && inside++ < 5)
					ADD_FAILURE() << "past the tree at " << tree[0] << ", " << tree[1] << ", side " << side
					              << ", frame " << f << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z
					              << " stands in the body about " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
			}
			stick(0.0f, 0.0f);
			frame(5);
		}
	EXPECT_EQ(0, inside);
}

// Bram walks up behind the standing hero, towards him along the line to the eye, and back; Tobin
// walks across that line, one way and back. With the view as a new game sets it, pitched low and
// pinched in, no villager's drawn body lies on the line from the eye to the hero's head for more
// than a few frames in a row, and the view never flips round meanwhile.
TEST_F(DemoField, VillagersWalkingPastBehindTheHeroNeverStandBetweenTheEyeAndHim)
{
	Leader->m_bDisregard = true;
	CCharNPC* bram = object<CCharNPC>("bram");
	CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, bram);
	ASSERT_NE(nullptr, tobin);
	struct Walk
	{
		CCharNPC* npc;
		vector3df from, to;
	};
	// Up to 250 behind the hero, and across the line 450 behind him.
	const vector3df hero(0, 0, 0);
	const Walk walks[] = {{bram, {20, -1100, 0}, {20, -250, 0}}, {tobin, {500, -450, 0}, {-500, -450, 0}}};
	struct View
	{
		const char* name;
		float pitch, distance;
	};
	const View views[] = {{"as set", 0.3f, 900.0f}, {"pitched low", 0.1f, 900.0f}, {"pinched in", 0.3f, 600.0f}};
	for (const View& view : views)
	{
		place(hero);
		Leader->SetDir(vector3df(0, 1, 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, view.pitch).normalize());
		State->m_FieldCamera.SetViewDistance_Immediate(view.distance);
		for (const Walk& w : walks)
		{
			w.npc->SetPos(State->GetSaftyZPos(w.from + vector3df(0, 0, 500)));
			w.npc->ClearActivityPoint();
			w.npc->InsertActivityPoint(w.from);
			w.npc->InsertActivityPoint(w.to);
			w.npc->m_nActivity = CCharNPC::ACTIVITY_ROUTE;
			w.npc->m_nTendency = 0;
			// The first leg starts at the next frame, the way back seven seconds later.
			w.npc->m_uInterval = 7000;
			w.npc->m_uTimerLast = w.npc->m_uTimer - w.npc->m_uInterval + demofield::FrameMs;
		}
		frame();
		vector3df last = State->m_FieldCamera.GetFrontVec();
		int inRow[2] = {0, 0}, longest[2] = {0, 0}, crossed[2] = {0, 0};
		float worstTurn = 0.0f;
		for (int f = 0; f < 12 * Second; ++f)
		{
			frame();
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const vector3df head = Leader->m_vPos + vector3df(0, 0, 150);
			const vector3df front = State->m_FieldCamera.GetFrontVec();
			worstTurn = std::max(worstTurn, std::acos(std::min(1.0f, front.dotProduct(last))) * 57.29578f);
			last = front;
			for (int i = 0; i < 2; ++i)
			{
				const CCharNPC* npc = walks[i].npc;
				const core::aabbox3df body = demofield::drawnParts(npc->GetMeshNode(), true);
				const bool between = entry(body, eye, head) >= 0.0f;
				inRow[i] = between ? inRow[i] + 1 : 0;
				longest[i] = std::max(longest[i], inRow[i]);
				// He came by behind the hero.
				if (std::fabs(npc->m_vPos.X) < 60.0f && npc->m_vPos.Y > -500.0f)
					++crossed[i];
			}
		}
		for (int i = 0; i < 2; ++i)
		{
			EXPECT_GT(crossed[i], 0) << view.name << ", " << i << ": he never came past the hero";
			EXPECT_LE(longest[i], 3) << view.name << ", " << i << ": his body stood between the eye and the hero "
			                         << longest[i] << " frames in a row";
		}
		EXPECT_LT(worstTurn, 20.0f) << view.name;
	}
}
