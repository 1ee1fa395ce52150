// The ridden bird against the meadow's drawn things and villagers (null driver, the build's
// content, a new game, the stick): ridden at every tree, the start gate's posts, the save stone,
// the switch post, the chest, Tobin's stall and each villager from eight sides, its body (200 round its middle)
// never comes into them, and pushed on across them it slides by within a second; a villager it is
// ridden at in the open keeps his post.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Prop;
using demofield::Second;

namespace
{
namespace fieldrideintosolidstest
{

//! The mounted body's radius round the bird's middle: its drawn beak, wings and tail keep
//! within it (content/models/mount_models.py); its feet keep within FeetReach.
const float BirdReach = 200.0f;
const float FeetReach = 80.0f;

//! A drawn thing's floor plan, and how far from the bird's middle the bird's drawn body reaches
//! at the thing's height.
struct Solid
{
	Prop plan;
	float reach;
};

//! The meadow's drawn things as content/levels/demo_field.py lays them out: the trees' crowns
//! (their trunks inside them), the start gate's posts with the banner posts inside them, the
//! save stone's crystal and its ankle-high slab, the switch post, the chest, the stall.
std::vector<Solid> meadowSolids()
{
	std::vector<Solid> solids;
	const float trees[][2] = {{-600, -1500}, {650, -1400}, {-700, -300}, {800, -200}, {700, 500}, {380, 950},
	                          {-650, 900},   {-450, 1300}, {600, 1350},  {-900, 1900}, {900, 2000}, {-500, 2400},
	                          {500, 2450},   {0, 2700},    {-1200, 400}, {1200, 1000}, {-1300, -900}, {1100, -1100}};
	for (const auto& t : trees)
		solids.push_back({{"a tree's crown", t[0] - 80, t[1] - 80, t[0] + 80, t[1] + 80}, BirdReach});
	solids.push_back({{"the gate's west post", -2000 - 326, -1980 - 16, -2000 - 256, -1980 + 16}, BirdReach});
	solids.push_back({{"the gate's east post", -2000 + 256, -1980 - 16, -2000 + 326, -1980 + 16}, BirdReach});
	solids.push_back({{"the save stone's crystal", -300 - 15, 200 - 15, -300 + 15, 200 + 15}, BirdReach});
	solids.push_back({{"the save stone's slab", -300 - 60, 200 - 60, -300 + 60, 200 + 60}, FeetReach});
	solids.push_back({{"the switch post", 250 - 14, -300 - 14, 250 + 14, -300 + 14}, BirdReach});
	solids.push_back({{"the chest", 520 - 31, 700 - 21, 520 + 31, 700 + 21}, BirdReach});
	// Tobin's stall: its counter and the awning's four poles.
	solids.push_back({{"the stall's counter", 380, -870, 460, -650}, BirdReach});
	for (const float x : {370.0f, 470.0f})
		for (const float y : {-880.0f, -640.0f})
			solids.push_back({{"a pole of the stall", x - 5, y - 5, x + 5, y + 5}, BirdReach});
	return solids;
}

class FieldRideIntoSolids : public demofield::DemoFieldAtPeace
{
protected:
	//! From eight sides, the bird ridden at middle for two seconds, then pushed along it for
	//! one: it never came nearer than reach to the thing (distance: of the
	//! bird's middle) and within the second moved on, along it one way or the other or back, at 0.4 of its
	//! free speed or more.
	template <class Distance> void rideAtFromEverySide(const std::string& name, const vector3df& middle, float reach,
	                                                   const Distance& distance)
	{
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f + 0.2f;
			const vector3df out(std::cos(a), std::sin(a), 0.0f);
			const vector3df side(-out.Y, out.X, 0.0f);
			place(middle + out * 520.0f);
			stick(0.0f, 0.0f);
			frame(2);
			float nearest = 1e9f;
			for (int f = 0; f < 2 * Second; ++f)
			{
				pushOnce(middle);
				nearest = std::min(nearest, distance(Leader->m_vPos));
			}
			// Along it one way, from where it was pressed the other way, then back out (a way
			// may be shut by another thing beside it): one of them takes it on.
			const vector3df pressed = Leader->m_vPos;
			float moved = 0.0f;
			for (const vector3df& way : {side, side * -1.0f, out})
			{
				place(pressed);
				stick(0.0f, 0.0f);
				frame(2);
				const vector3df from = Leader->m_vPos;
				for (int f = 0; f < Second && demofield::flat(Leader->m_vPos, from) < 0.4f * Free; ++f)
				{
					pushOnce(Leader->m_vPos + way * 1000.0f);
					nearest = std::min(nearest, distance(Leader->m_vPos));
				}
				moved = std::max(moved, demofield::flat(Leader->m_vPos, from));
				if (moved >= 0.4f * Free)
					break;
			}
			stick(0.0f, 0.0f);
			frame();
			if (nearest < reach - 10.0f && Faults++ < 12)
				ADD_FAILURE() << name << " at " << middle.X << ", " << middle.Y << " from " << k * 45
				              << " degrees: the bird came " << reach - nearest << " into it";
			if (moved < 0.4f * Free && Faults++ < 12)
				ADD_FAILURE() << name << " at " << middle.X << ", " << middle.Y << " from " << k * 45
				              << " degrees: pushed along it the bird moved only " << moved << " in a second, of "
				              << Free;
		}
	}
	float Free = 0.0f;
	int Faults = 0;
};

// Bram, by the crown at 700, 500, does not press the bird into it: he gives way.
TEST_F(FieldRideIntoSolids, TheBirdRiddenAtEveryDrawnThingStaysOutOfItAndSlidesOn)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	Free = freeRun();
	ASSERT_GT(Free, 100.0f) << "the bird runs on open grass";
	for (const Solid& solid : meadowSolids())
	{
		const Prop& plan = solid.plan;
		const vector3df middle((plan.x0 + plan.x1) * 0.5f, (plan.y0 + plan.y1) * 0.5f, 0.0f);
		rideAtFromEverySide(plan.name, middle, solid.reach, [&](const vector3df& p) { return plan.distance(p); });
	}
	EXPECT_EQ(0, Faults);
}

TEST_F(FieldRideIntoSolids, TheBirdRiddenAtEveryVillagerStaysOutOfHimAndSlidesOn)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	Free = freeRun();
	ASSERT_GT(Free, 100.0f) << "the bird runs on open grass";
	for (const char* name : {"mira", "orin", "bram", "pell", "tobin"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		rideAtFromEverySide(name, npc->m_vPos, BirdReach,
		                    [&](const vector3df& p) { return demofield::flat(p, npc->m_vPos) - npc->GetRadius(); });
	}
	EXPECT_EQ(0, Faults);
}

// Ridden at a villager on open grass and pressed on at him, the bird stops at his body and he
// keeps his post: he steps aside only for a bird held between him and another thing.
TEST_F(FieldRideIntoSolids, AVillagerRiddenAtInTheOpenKeepsHisPost)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	const struct
	{
		const char* name;
		vector3df from;
	} cases[] = {
		{"pell", {-1080, -2420, 0}},
		{"orin", {200, -1000, 0}},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		const CCharNPC* npc = object<CCharNPC>(c.name);
		ASSERT_NE(nullptr, npc);
		const vector3df post = npc->m_vPos;
		place(c.from);
		stick(0.0f, 0.0f);
		frame(Second / 2);
		for (int f = 0; f < 3 * Second; ++f)
			pushOnce(post);
		stick(0.0f, 0.0f);
		EXPECT_LT(demofield::flat(Leader->m_vPos, post) - npc->GetRadius(), BirdReach + 10.0f) << "the bird got to him";
		EXPECT_LT(demofield::flat(npc->m_vPos, post), 5.0f)
		    << "pressed by the bird he went from " << post.X << ", " << post.Y << " to " << npc->m_vPos.X << ", "
		    << npc->m_vPos.Y;
	}
}

// A bird caught inside a crown's reach and a villager's at once (he walked back to his post into
// it, or it was set down so) is not held there: ridden away from them, it gets out, the villager
// giving way.
TEST_F(FieldRideIntoSolids, ABirdCaughtBetweenACrownAndAVillagerGetsOut)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	const CCharNPC* orin = object<CCharNPC>("orin");
	ASSERT_NE(nullptr, orin);
	// 190 from the crown at -600, -1500 and 191 from Orin's body: inside both.
	const vector3df caught(-527, -1230, 0);
	const vector3df ways[] = {{-1, 0, 0}, {1, 0, 0}, {0.7f, -0.7f, 0}, {-0.7f, -0.7f, 0}};
	int out = 0;
	std::string stuck;
	for (const vector3df& way : ways)
	{
		place(caught);
		const vector3df from = Leader->m_vPos;
		for (int f = 0; f < 2 * Second; ++f)
			pushOnce(Leader->m_vPos + way * 1000.0f);
		stick(0.0f, 0.0f);
		const float moved = demofield::flat(Leader->m_vPos, from);
		if (moved >= 150.0f)
			++out;
		else
			stuck += " (" + std::to_string(way.X) + ", " + std::to_string(way.Y) + "): " + std::to_string(moved);
	}
	EXPECT_EQ(4, out) << "ridden away from the crown and Orin the bird stayed caught:" << stuck;
}

} // namespace fieldrideintosolidstest
} // namespace
