// The demo's three battles met on the seeds players played (null driver, the build's content):
// every fighter's place, at the start and each time it stands there again during the fight,
// keeps its body clear of the level's solids past its radius and of every other fighter's body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/app/DemoBattleFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace placesonseeds
{

using apptest::DemoFight;

struct SeededMeeting
{
	DemoFight fight;
	float degrees;
	u32 seed;
};

//! Past its radius a body keeps this far from a solid: nearer, the screen shows it in it.
const float SolidRoom = 20.0f;
//! Round its drawn body a fighter keeps this far from a solid.
const float DrawnRoom = 5.0f;

class BattlePlacesOnSeeds : public apptest::DemoMeetingFixture, public testing::WithParamInterface<SeededMeeting>
{
protected:
	//! The distance out from at where a solid first meets an upright line from above the feet to
	//! just below the top, in steps of 5 up to reach.
	static float roomOf(apptest::LevelSolids& solids, const CCharacterLogic* f, const vector3df& at, float reach)
	{
		const float top = f->GetMeshNode() ? f->GetMeshNode()->getTransformedBoundingBox().MaxEdge.Z - 5.0f : at.Z + 150.0f;
		for (float r = 0.0f; r <= reach; r += 5.0f)
			for (int k = 0; k < (r > 0.0f ? 24 : 1); ++k)
			{
				const float a = float(k) * 6.2831853f / 24.0f;
				const vector3df low(at.X + r * std::cos(a), at.Y + r * std::sin(a), at.Z + 15.0f), high(low.X, low.Y, top);
				if (solids.blocked(low, high) || solids.blocked(high, low))
					return r;
			}
		return reach;
	}
	//! Each fighter's drawn body, standing or lying fallen, clear of the solids: no upright line
	//! over its drawn footprint (and DrawnRoom round it) meets one from above the feet up to the
	//! body's top.
	static void checkDrawn(apptest::LevelSolids& solids, const CCharacterLogic* f, const std::string& when)
	{
		if (!f->GetMeshNode())
			return;
		core::aabbox3df box;
		bool any = false;
		apptest::addDrawnBox(f->GetMeshNode(), box, any);
		if (!any)
			return;
		const float feet = f->m_vPos.Z + 15.0f, top = std::max(box.MaxEdge.Z - 5.0f, feet + 20.0f);
		for (float x = box.MinEdge.X - DrawnRoom; x <= box.MaxEdge.X + DrawnRoom; x += 5.0f)
			for (float y = box.MinEdge.Y - DrawnRoom; y <= box.MaxEdge.Y + DrawnRoom; y += 5.0f)
			{
				const vector3df low(x, y, feet), high(x, y, top);
				if (solids.blocked(low, high) || solids.blocked(high, low))
				{
					ADD_FAILURE() << when << ": " << f->m_CharInfo.Key << (f->IsFallen() ? " fallen" : "") << " at "
					              << f->m_vPos.X << ", " << f->m_vPos.Y << ": its drawn body (" << box.MinEdge.X << ".."
					              << box.MaxEdge.X << ", " << box.MinEdge.Y << ".." << box.MaxEdge.Y
					              << ") meets a solid at " << x << ", " << y;
					return;
				}
			}
	}
	//! Each fighter standing at where: clear of the solids and of the others.
	void check(apptest::LevelSolids& solids, const std::string& when, bool atPlaceOnly)
	{
		const int fighters = Db->m_nPartyNum + Db->m_nEnemyNum;
		for (s16 s = 0; s < fighters; ++s)
		{
			const CCharacterLogic* f = Db->GetCharacterLogic(s);
			if (!f)
				continue;
			const vector3df at = f->m_vPos;
			const bool home = std::hypot(at.X - f->m_StageLocation.X, at.Y - f->m_StageLocation.Y) < 5.0f;
			if (!atPlaceOnly || home || f->IsFallen())
				checkDrawn(solids, f, when);
			if (f->IsFallen() || (atPlaceOnly && !home))
				continue;
			const float radius = f->m_CharInfo.Radius;
			const float room = roomOf(solids, f, at, radius + SolidRoom);
			EXPECT_GE(room, radius + SolidRoom) << when << ": " << f->m_CharInfo.Key << " (slot " << s << ") at " << at.X << ", "
			                                    << at.Y << ": a solid " << room - radius << " past its body";
			for (s16 o = s16(s + 1); o < fighters; ++o)
			{
				const CCharacterLogic* g = Db->GetCharacterLogic(o);
				if (!g || g->IsFallen())
					continue;
				const float apart = std::hypot(at.X - g->m_vPos.X, at.Y - g->m_vPos.Y);
				EXPECT_GE(apart, radius + g->m_CharInfo.Radius)
					<< when << ": " << f->m_CharInfo.Key << " (slot " << s << ") at " << at.X << ", " << at.Y << " in "
					<< g->m_CharInfo.Key << " (slot " << o << ") at " << g->m_vPos.X << ", " << g->m_vPos.Y;
			}
		}
	}
};

const SeededMeeting Meetings[] = {
	{DemoFight::First, 90.0f, 44}, {DemoFight::First, 30.0f, 45}, {DemoFight::First, 200.0f, 46},
	{DemoFight::Orin, 45.0f, 44}, {DemoFight::Orin, 180.0f, 45}, {DemoFight::Orin, 300.0f, 46},
	{DemoFight::Taric, 45.0f, 44}, {DemoFight::Taric, 180.0f, 45}, {DemoFight::Taric, 270.0f, 46},
	{DemoFight::Taric, 0.0f, 47},
};

} // namespace placesonseeds

using placesonseeds::BattlePlacesOnSeeds;
using placesonseeds::SeededMeeting;

} // namespace

TEST_P(BattlePlacesOnSeeds, EveryPlaceIsClearOfTheSceneryAndTheOthers)
{
	const SeededMeeting& m = GetParam();
	Seed = m.seed;
	const float a = m.degrees * 0.017453293f;
	ASSERT_NO_FATAL_FAILURE(meet("battle_places_on_seeds", m.fight, vector3df(std::cos(a), std::sin(a), 0.0f)));
	apptest::LevelSolids solids;
	ASSERT_NO_FATAL_FAILURE(solids.build(*State));
	check(solids, "at the start", false);
	// The fight goes on by itself; whoever stands at its place again is checked there.
	Hero->m_AIType = AI_TYPE_AUTO;
	for (int i = 0; i < 6 * Second && State->m_chProcMode == PROC_BATTLE_PROG && !HasFailure(); ++i)
	{
		if (popupShown())
			tap(OkX, OkY);
		frame();
		if (i % 10 == 0)
			check(solids, "frame " + std::to_string(i), true);
	}
}

INSTANTIATE_TEST_SUITE_P(Demo, BattlePlacesOnSeeds, testing::ValuesIn(placesonseeds::Meetings),
	[](const testing::TestParamInfo<SeededMeeting>& info) { return std::to_string(info.index); });
