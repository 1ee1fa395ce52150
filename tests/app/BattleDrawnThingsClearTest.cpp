// Where the fighters stand as a battle starts, on the ridge by Taric's fire (with and without
// Lysty, Taric talked to from several sides) and in the meadow's battles (null driver, the build's
// content): every fighter's drawn body, from above its feet to its top, meets none of the level's
// drawn things (the link's cairn, the boulders, the fire's stones, the trees' trunks), and every
// fighter stands on the stage's ground, not on top of one of them.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/app/DemoBattleFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;
using core::vector3df;

namespace
{

namespace battledrawnclear
{

using apptest::DemoFight;

struct DrawnClearStart
{
	const char* name;
	DemoFight fight;
	float degrees;
	bool withLysty;
};

const DrawnClearStart DrawnClearStarts[] = {
	{"TaricFromTheSouthWestPartyOfTwo", DemoFight::Taric, 45.0f, false},
	{"TaricFromTheEastPartyOfTwo", DemoFight::Taric, 180.0f, false},
	{"TaricFromTheNorthPartyOfTwo", DemoFight::Taric, 270.0f, false},
	{"TaricFromTheSouthPartyOfTwo", DemoFight::Taric, 90.0f, false},
	{"TaricFromTheSouthWest", DemoFight::Taric, 45.0f, true},
	{"TaricFromTheEast", DemoFight::Taric, 180.0f, true},
	{"TaricFromTheWest", DemoFight::Taric, 0.0f, true},
	{"FirstWolvesGoingNorth", DemoFight::First, 90.0f, false},
	{"FirstWolvesGoingEast", DemoFight::First, 0.0f, false},
	{"FirstWolvesWithLystyGoingSouthWest", DemoFight::First, 225.0f, true},
	{"OrinFacingNorthEast", DemoFight::Orin, 45.0f, true},
	{"OrinFacingSouth", DemoFight::Orin, 270.0f, true},
	{"OrinFacingWest", DemoFight::Orin, 180.0f, true},
};

class BattleDrawnThingsClear : public apptest::DemoMeetingFixture, public testing::WithParamInterface<DrawnClearStart>
{
protected:
	void beginFight(const DrawnClearStart& s)
	{
		ASSERT_NO_FATAL_FAILURE(startNewGame("battle_drawn_clear"));
		CPlayer* leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		leader->m_bDisregard = true;
		if (s.withLysty)
			joinLysty();
		const float a = s.degrees * 0.017453293f;
		const vector3df facing(std::cos(a), std::sin(a), 0.0f);
		if (s.fight == DemoFight::First)
			ASSERT_NO_FATAL_FAILURE(meetTheWolf(facing));
		else if (s.fight == DemoFight::Orin)
		{
			leader->SetDir(facing);
			meetOrin();
		}
		else
			ASSERT_NO_FATAL_FAILURE(talkToTaric(facing, Second));
		ASSERT_NO_FATAL_FAILURE(awaitBattle());
	}
	//! The fighter's drawn box as it stands posed.
	static core::aabbox3df drawnBox(const CCharacterLogic* f)
	{
		core::aabbox3df box;
		bool any = false;
		if (f->GetMeshNode())
			apptest::addDrawnBox(f->GetMeshNode(), box, any);
		if (!any)
			box = core::aabbox3df(f->m_vPos - vector3df(20, 20, 0), f->m_vPos + vector3df(20, 20, 150));
		return box;
	}
	//! Where a drawn thing meets an upright line of the body's footprint (a 5 x 5 grid over its
	//! drawn box, a little in from its sides) from above its feet to just below its top.
	static bool meets(apptest::LevelSolids& solids, const CCharacterLogic* f, vector3df& where)
	{
		const core::aabbox3df box = drawnBox(f);
		const float inX = (box.MaxEdge.X - box.MinEdge.X) * 0.1f, inY = (box.MaxEdge.Y - box.MinEdge.Y) * 0.1f;
		const float low = f->m_vPos.Z + 15.0f, high = box.MaxEdge.Z - 5.0f;
		for (int i = 0; i < 5; ++i)
			for (int j = 0; j < 5; ++j)
			{
				const float x = box.MinEdge.X + inX + (box.MaxEdge.X - box.MinEdge.X - 2 * inX) * float(i) / 4.0f;
				const float y = box.MinEdge.Y + inY + (box.MaxEdge.Y - box.MinEdge.Y - 2 * inY) * float(j) / 4.0f;
				const vector3df a(x, y, low), b(x, y, high);
				if (solids.blocked(a, b) || solids.blocked(b, a))
				{
					where = a;
					return true;
				}
			}
		return false;
	}
};

} // namespace battledrawnclear

using battledrawnclear::BattleDrawnThingsClear;
using battledrawnclear::DrawnClearStart;

} // namespace

TEST_P(BattleDrawnThingsClear, EveryFighterStandsClearOfTheDrawnThings)
{
	ASSERT_NO_FATAL_FAILURE(beginFight(GetParam()));
	apptest::LevelSolids solids;
	ASSERT_NO_FATAL_FAILURE(solids.build(*State));
	const float floor = Battle->m_vStagePos.Z;
	const int fighters = Db->m_nPartyNum + Db->m_nEnemyNum;
	for (s16 s = 0; s < fighters; ++s)
	{
		const CCharacterLogic* f = Db->GetCharacterLogic(s);
		ASSERT_NE(nullptr, f);
		vector3df where;
		EXPECT_FALSE(meets(solids, f, where)) << f->m_CharInfo.Key << " (slot " << s << ") at " << f->m_vPos.X << ", "
		                                      << f->m_vPos.Y << ", " << f->m_vPos.Z << ": a drawn thing in its body at "
		                                      << where.X << ", " << where.Y;
		EXPECT_LT(std::fabs(f->m_vPos.Z - floor), 40.0f)
		    << f->m_CharInfo.Key << " (slot " << s << ") stands at height " << f->m_vPos.Z << ", the stage at " << floor;
	}
}

INSTANTIATE_TEST_SUITE_P(DemoBattles, BattleDrawnThingsClear, testing::ValuesIn(battledrawnclear::DrawnClearStarts),
	[](const testing::TestParamInfo<DrawnClearStart>& info) { return std::string(info.param.name); });
