// The room each fighter's body has from the level's trunks, crowns, rocks and the cairn in the
// demo's battles, met the ways that used to leave a body right against a tree (null driver, the
// build's content): at the start every body keeps clear of them by its radius and more, and on
// every frame of the fight after it stays clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/app/DemoBattleFixture.h"
#include "tests/app/LevelSolids.h"
#include "game/world/CWorldMapManager.h"
#include <vector>

using namespace pelune;
using core::vector3df;

namespace
{

namespace battlebodyroom
{

using apptest::DemoFight;

//! How far past its radius a body keeps from the solids at the start where the stage allows it.
const float Room = 50.0f;

struct Meeting
{
	const char* name;
	DemoFight fight;
	float degrees;
	//! Whether the stage leaves room for every body that far past its radius.
	bool roomy;
};

const Meeting Meetings[] = {
	{"first battle, met going north-north-east", DemoFight::First, 30.0f, true},
	{"first battle, met going north-east by east", DemoFight::First, 75.0f, true},
	{"Orin's battle, facing north-east by north", DemoFight::Orin, 60.0f, true},
	{"Taric's battle", DemoFight::Taric, 0.0f, false},
};

class BattleBodyRoom : public apptest::DemoMeetingFixture, public testing::WithParamInterface<Meeting>
{
protected:
	//! Just below the top of the fighter's model.
	static float topOf(const CCharacterLogic* f)
	{
		return f->GetMeshNode() ? f->GetMeshNode()->getTransformedBoundingBox().MaxEdge.Z - 5.0f : f->m_vPos.Z + 150.0f;
	}
	//! Whether a solid meets the upright line r out from at (at angle a), from above its feet to top.
	static bool uprightMeets(apptest::LevelSolids& solids, const vector3df& at, float r, float a, float top)
	{
		const vector3df low(at.X + r * std::cos(a), at.Y + r * std::sin(a), at.Z + 15.0f), high(low.X, low.Y, top);
		return solids.blocked(low, high) || solids.blocked(high, low);
	}
	//! The distance out from the body's middle at which a solid first meets an upright line from
	//! above its feet to just below the top of its model, searched in steps of 5 up to reach.
	float roomOf(apptest::LevelSolids& solids, const CCharacterLogic* f, float reach)
	{
		const vector3df at = f->m_vPos;
		const float top = topOf(f);
		for (float r = 0.0f; r <= reach; r += 5.0f)
			for (int k = 0; k < (r > 0.0f ? 24 : 1); ++k)
			{
				if (uprightMeets(solids, at, r, float(k) * 6.2831853f / 24.0f, top))
					return r;
			}
		return reach;
	}
	//! Whether a solid meets an upright line through the body: at its middle, or on the rings at
	//! half its radius and at its radius (twelve lines each), from above its feet to its top.
	bool bodyMeetsASolid(apptest::LevelSolids& solids, const CCharacterLogic* f)
	{
		const vector3df at = f->m_vPos;
		const float radius = f->m_CharInfo.Radius;
		const float top = topOf(f);
		for (float r : {0.0f, radius * 0.5f, radius - 1.0f})
			for (int k = 0; k < (r > 0.0f ? 12 : 1); ++k)
			{
				if (uprightMeets(solids, at, r, float(k) * 6.2831853f / 12.0f, top))
					return true;
			}
		return false;
	}
};

} // namespace battlebodyroom

using battlebodyroom::BattleBodyRoom;
using battlebodyroom::Meeting;

} // namespace

TEST_P(BattleBodyRoom, EveryBodyStandsClearOfTheScenery)
{
	const Meeting& m = GetParam();
	const float a = m.degrees * 0.017453293f;
	ASSERT_NO_FATAL_FAILURE(meet("battle_body_room", m.fight, vector3df(std::cos(a), std::sin(a), 0.0f)));
	apptest::LevelSolids solids;
	ASSERT_NO_FATAL_FAILURE(solids.build(*State));
	const int fighters = Db->m_nPartyNum + Db->m_nEnemyNum;
	for (s16 s = 0; s < fighters; ++s)
	{
		const CCharacterLogic* f = Db->GetCharacterLogic(s);
		ASSERT_NE(nullptr, f);
		const float radius = f->m_CharInfo.Radius;
		const float room = roomOf(solids, f, radius + battlebodyroom::Room);
		EXPECT_GT(room, radius) << f->m_CharInfo.Key << " (slot " << s << ") at " << f->m_vPos.X << ", " << f->m_vPos.Y
		                        << ": a solid within its body";
		if (m.roomy)
		{
			EXPECT_GE(room, radius + battlebodyroom::Room) << f->m_CharInfo.Key << " (slot " << s << ") at " << f->m_vPos.X << ", "
			                               << f->m_vPos.Y << ": a solid " << room - radius << " past its body";
		}
	}
	// The fight goes on by itself, the hero too; no body meets a solid on any frame.
	Hero->m_AIType = AI_TYPE_AUTO;
	int met = 0;
	for (int i = 0; i < 6 * Second && met < 5; ++i)
	{
		if (popupShown())
			tap(OkX, OkY);
		frame();
		for (s16 s = 0; s < fighters; ++s)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(s))
				if (f->GetMeshNode() && f->GetMeshNode()->isVisible() && !f->IsFallen() && bodyMeetsASolid(solids, f))
				{
					++met;
					ADD_FAILURE() << "frame " << i << ": " << f->m_CharInfo.Key << " at " << f->m_vPos.X << ", " << f->m_vPos.Y
					              << " meets a solid";
				}
	}
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleBodyRoom, testing::ValuesIn(battlebodyroom::Meetings),
	[](const testing::TestParamInfo<Meeting>& info) { return std::to_string(info.index); });

namespace
{

namespace battlebodyroom
{

class BattleBodyRoomSweep : public BattleBodyRoom
{
};

} // namespace battlebodyroom

using battlebodyroom::BattleBodyRoomSweep;

} // namespace

// The clearing's battle started afresh on the same stage for every facing a leader may meet the
// wolves with, with one, two and three members: every body keeps its room from the trees.
TEST_F(BattleBodyRoomSweep, EveryFacingInTheClearingLeavesEveryBodyItsRoom)
{
	ASSERT_NO_FATAL_FAILURE(meet("battle_body_room_sweep", apptest::DemoFight::First, vector3df(0.0f, 1.0f, 0.0f)));
	apptest::LevelSolids solids;
	ASSERT_NO_FATAL_FAILURE(solids.build(*State));
	ASSERT_FALSE(State->m_pWorldMapMgr->GetBattleAreas().empty());
	const CWorldMapManager::_BattleArea& area = State->m_pWorldMapMgr->GetBattleAreas().front();
	const vector3df stage(area.vPos[0], area.vPos[1], area.vPos[2]);
	const std::vector<std::string> members = {"zadozod", "lysty", "taric"};
	for (unsigned party = 1; party <= 3; ++party)
		for (int degrees = 0; degrees < 360; degrees += 10)
		{
			SCOPED_TRACE(testing::Message() << party << " members, facing " << degrees);
			std::vector<std::string> names(members.begin(), members.begin() + party);
			std::vector<std::string> enemies = party == 1 ? std::vector<std::string>{"wolf", "wolf"}
			                                               : std::vector<std::string>{"wolf", "boar", "wolf"};
			const float a = float(degrees) * 0.017453293f;
			Battle->Init(u16(names.size()), names, u16(enemies.size()), enemies, stage, vector3df(std::cos(a), std::sin(a), 0.0f),
				area.fRadius, true, GameCommon::ENCOUNT_NORMAL);
			for (s16 s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
			{
				const CCharacterLogic* f = Db->GetCharacterLogic(s);
				ASSERT_NE(nullptr, f);
				const float radius = f->m_CharInfo.Radius;
				EXPECT_GE(roomOf(solids, f, radius + battlebodyroom::Room), radius + battlebodyroom::Room)
				    << f->m_CharInfo.Key << " (slot " << s << ") at " << f->m_vPos.X << ", " << f->m_vPos.Y;
			}
		}
}
