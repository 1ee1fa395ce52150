// The ridden bird's drawn body against the meadow's villagers and save stone (null driver, the
// build's content, a new game, the stick): ridden at Pell, Orin and the stone from eight sides,
// pressed on at them and along them, no drawn part of the bird comes into their drawn bodies,
// and stopped at them, its button (TALK, SAVE) is theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CMapObject.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldriddenbirdbodytest
{

//! The bird's drawn boxes on their bones as content/models/mount_models.py builds them: the
//! body and breast, neck, head, beak and crest, wings, tail and legs with their feet.
struct Part
{
	const char* bone;
	vector3df centre, half;
};
const Part BirdParts[] = {
	{"Bip01", {0, 0, 0}, {70, 105, 60}},          {"Bip01", {0, -60, -20}, {55, 50, 40}},
	{"bird_neck", {0, -15, 70}, {24, 24, 75}},    {"bird_head", {0, -10, 0}, {30, 38, 28}},
	{"bird_head", {0, -55, -6}, {10, 18, 8}},     {"bird_head", {0, 10, 30}, {6, 22, 5}},
	{"bird_l_wing", {-45, 15, 0}, {45, 70, 8}},   {"bird_r_wing", {45, 15, 0}, {45, 70, 8}},
	{"bird_tail", {0, 38, 15}, {45, 42, 6}},      {"bird_tail", {0, 50, 30}, {25, 28, 5}},
	{"bird_l_leg", {0, 0, -60}, {10, 10, 65}},    {"bird_l_leg", {0, -16, -127}, {18, 30, 6}},
	{"bird_r_leg", {0, 0, -60}, {10, 10, 65}},    {"bird_r_leg", {0, -16, -127}, {18, 30, 6}},
};

//! Points through each drawn part of the bird, in the world as drawn this frame; empty when a
//! bone is missing.
std::vector<vector3df> birdPoints(scene::ISceneNode* mesh)
{
	std::vector<vector3df> points;
	for (const Part& part : BirdParts)
	{
		scene::ISceneNode* bone = mesh ? mesh->getSceneNodeFromName(part.bone) : nullptr;
		if (!bone)
			return {};
		const int n = 4;
		for (int i = 0; i <= n; ++i)
			for (int j = 0; j <= n; ++j)
				for (int k = 0; k <= n; ++k)
				{
					vector3df p = part.centre + vector3df(part.half.X * (2.0f * i / n - 1.0f),
					                                      part.half.Y * (2.0f * j / n - 1.0f),
					                                      part.half.Z * (2.0f * k / n - 1.0f));
					bone->getAbsoluteTransformation().transformVect(p);
					points.push_back(p);
				}
	}
	return points;
}

//! Something the bird is ridden at: its drawn boxes in the world, and whether its button shows.
struct Target
{
	std::string name;
	std::vector<core::aabbox3df> boxes;
	const CPhysicsObject* focus;
};

class FieldRiddenBirdBody : public demofield::DemoFieldAtPeace
{
protected:
	//! How far the deepest point of the drawn bird lies inside one of the boxes (0 outside all).
	float deepest(const std::vector<core::aabbox3df>& boxes) const
	{
		float worst = 0.0f;
		for (const vector3df& p : birdPoints(Leader->GetMeshNode()))
			for (const core::aabbox3df& b : boxes)
			{
				const float in = std::min({p.X - b.MinEdge.X, b.MaxEdge.X - p.X, p.Y - b.MinEdge.Y, b.MaxEdge.Y - p.Y,
				                           p.Z - b.MinEdge.Z, b.MaxEdge.Z - p.Z});
				worst = std::max(worst, in);
			}
		return worst;
	}
	//! Whose button the field offers: the villager or thing in focus.
	const CPhysicsObject* inFocus() const
	{
		return State->m_pFocusNpc ? static_cast<const CPhysicsObject*>(State->m_pFocusNpc) : State->m_pFocusObject;
	}
};

TEST_F(FieldRiddenBirdBody, RiddenAtPellOrinAndTheStoneTheDrawnBirdStaysOutOfThemAndTheirButtonShows)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	ASSERT_FALSE(birdPoints(Leader->GetMeshNode()).empty()) << "the bird's bones";
	std::vector<Target> targets;
	for (const char* name : {"pell", "orin"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_TRUE(npc && npc->GetMeshNode()) << name;
		targets.push_back({name, {demofield::drawnParts(npc->GetMeshNode(), true)}, npc});
	}
	// The stone as content/levels/demo_field.py draws it: its slab and the crystal on it.
	const CPhysicsObject* stone = object<CPhysicsObject>("save1");
	ASSERT_NE(nullptr, stone);
	const float floor = State->GetSaftyZPos(vector3df(-300, 200, 500)).Z;
	targets.push_back({"the save stone",
	                   {core::aabbox3df(-360, 140, floor, -240, 260, floor + 10),
	                    core::aabbox3df(-315, 185, floor + 10, -285, 215, floor + 70)},
	                   stone});
	int faults = 0;
	for (const Target& t : targets)
	{
		const vector3df middle = t.boxes.back().getCenter();
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f + 0.2f;
			const vector3df out(std::cos(a), std::sin(a), 0.0f);
			const vector3df side(-out.Y, out.X, 0.0f);
			place(middle + out * 560.0f);
			stick(0.0f, 0.0f);
			frame(2);
			float worst = 0.0f;
			for (int f = 0; f < 2 * Second; ++f)
			{
				pushOnce(middle);
				worst = std::max(worst, deepest(t.boxes));
			}
			stick(0.0f, 0.0f);
			frame(Second / 2);
			const bool offered = inFocus() == t.focus;
			const vector3df stopped = Leader->m_vPos;
			// Then pressed along it one way and the other.
			for (const vector3df& way : {side, side * -1.0f})
			{
				place(stopped);
				frame(2);
				for (int f = 0; f < Second; ++f)
				{
					pushOnce(Leader->m_vPos + way * 1000.0f - out * 300.0f);
					worst = std::max(worst, deepest(t.boxes));
				}
			}
			stick(0.0f, 0.0f);
			frame();
			if (worst > 2.0f && faults++ < 12)
				ADD_FAILURE() << "ridden at " << t.name << " from " << k * 45 << " degrees, the drawn bird came " << worst
				              << " into it";
			if (!offered && faults++ < 12)
				ADD_FAILURE() << "ridden at " << t.name << " from " << k * 45 << " degrees, stopped "
				              << flat(stopped, middle) << " from it, its button did not show";
		}
	}
	EXPECT_EQ(0, faults);
}

// Called a step or two from a villager or the save stone on every side, the bird comes down with
// no drawn part of it in their drawn bodies, or the whistle is refused there.
TEST_F(FieldRiddenBirdBody, CalledBesideAVillagerOrTheStoneTheDrawnBirdLandsOutOfThem)
{
	std::vector<Target> targets;
	for (const char* name : {"orin", "pell", "mira", "bram"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_TRUE(npc && npc->GetMeshNode()) << name;
		targets.push_back({name, {demofield::drawnParts(npc->GetMeshNode(), true)}, npc});
	}
	const float floor = State->GetSaftyZPos(vector3df(-300, 200, 500)).Z;
	targets.push_back({"the save stone",
	                   {core::aabbox3df(-360, 140, floor, -240, 260, floor + 10),
	                    core::aabbox3df(-315, 185, floor + 10, -285, 215, floor + 70)},
	                   nullptr});
	int faults = 0, landed = 0;
	for (const Target& t : targets)
	{
		const vector3df middle = t.boxes.back().getCenter();
		for (float out : {130.0f, 200.0f})
			for (int k = 0; k < 8; ++k)
			{
				const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
				const vector3df at = middle + vector3df(std::cos(a), std::sin(a), 0.0f) * out;
				ASSERT_NO_FATAL_FAILURE(standOnFoot(at));
				if (!Leader->CheckZaveraUseMap(false))
					continue;
				ASSERT_NO_FATAL_FAILURE(whistle(at));
				frame(2);
				++landed;
				std::vector<core::aabbox3df> all;
				// The villagers where they stand now, the stone where it is.
				for (const Target& other : targets)
					if (const CCharNPC* npc = dynamic_cast<const CCharNPC*>(other.focus))
						all.push_back(demofield::drawnParts(npc->GetMeshNode(), true));
					else
						all.insert(all.end(), other.boxes.begin(), other.boxes.end());
				const float worst = deepest(all);
				if (worst > 2.0f && faults++ < 12)
					ADD_FAILURE() << "called " << out << " from " << t.name << " at " << k * 45
					              << " degrees, the bird came down at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
					              << " with its drawn body " << worst << " into a villager or the stone";
			}
	}
	EXPECT_GT(landed, 0);
	EXPECT_EQ(0, faults);
}

} // namespace fieldriddenbirdbodytest
} // namespace
