// Taric's battle on the ridge as a person starts it (null driver, the build's content): a new
// game, the ridge, a talk with Taric from one side of him or another, and the battle that
// follows it. Each fighter's body stands on the open ground, clear of the rocks, the cairn and
// the camp fire, whichever way the leader faced Taric.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CPhysicalWorld.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;

using demofield::DemoField;
using demofield::Second;

namespace
{

// The camp fire's middle and the half size of its ring of stones (content/levels/demo_ridge.py).
const vector3df Fire(-420.0f, -60.0f, 0.0f);
const float FireRing = 52.0f;
// The cairn of the link to the field: 40 either side of its middle; and the slope's boulders,
// (x, y, r): r either side along x, 0.9 r along y.
const vector3df CairnMiddle(-700.0f, -1000.0f, 0.0f);
const float CairnHalf = 40.0f;
const float SlopeBoulders[][3] = {{-600, -200, 90}, {650, -500, 120}, {-900, 300, 70}, {900, 250, 100}, {400, -1100, 80}};

//! The distance of (x, y) from the box of half sizes hx, hy round (cx, cy).
float boxDistance(float x, float y, float cx, float cy, float hx, float hy)
{
	return std::hypot(std::max(std::fabs(x - cx) - hx, 0.0f), std::max(std::fabs(y - cy) - hy, 0.0f));
}
// The ground's top; the moss strip stands 1 above it, the embers 5, a ring stone 16.
const float GroundTop = 3.0f;

class RidgeBattlePlacement : public DemoField
{
protected:
	//! The leader at Taric's side, facing him, taps TALK and reads on until the battle is up.
	void talkToTaricFrom(const vector3df& side)
	{
		const CCharNPC* taric = object<CCharNPC>("taric_npc");
		ASSERT_NE(nullptr, taric);
		place(taric->m_vPos + side);
		vector3df facing(-side.X, -side.Y, 0.0f);
		Leader->SetDir(facing.normalize());
		for (int f = 0; f < 3 * Second && State->m_pFocusNpc != taric; ++f)
			frame();
		ASSERT_EQ(taric, State->m_pFocusNpc) << "Taric comes into focus";
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		for (int f = 0; f < 60 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
		{
			frame(Second / 2);
			// Each page of the talk is read and tapped on.
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
		}
		ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode) << "the wolves attack";
	}
	//! The height of the first solid thing under (x, y), from high above.
	float groundAt(float x, float y) const
	{
		vector3df hit;
		if (!State->m_pPhysicsWorld->GetRayCollisionResult(vector3df(x, y, 1000.0f), vector3df(0, 0, -1), hit, 2000.0f,
		        nullptr, nullptr, nullptr, nullptr))
			return -1e9f;
		return hit.Z;
	}
};

struct Side
{
	const char* name;
	vector3df offset;
};

// The leader's place beside Taric; from the south-east he faces the fire over Taric's shoulder.
const Side Sides[] = {
	{"from the south-east", {100, -100, 0}},
	{"from the south", {0, -130, 0}},
	{"from the east", {130, 0, 0}},
	{"from the north", {0, 130, 0}},
	// From the west he stands below the fire's ring, clear of it.
	{"from the west", {-130, -60, 0}},
	{"from the south-west", {-100, -100, 0}},
};

} // namespace

TEST_F(RidgeBattlePlacement, EveryFighterInTaricsBattleStandsClearOfTheRocksAndTheFire)
{
	bool first = true;
	for (const Side& side : Sides)
	{
		SCOPED_TRACE(side.name);
		if (!first)
		{
			TearDown();
			SetUp();
		}
		first = false;
		Leader->m_bDisregard = true;
		run("KV.DeleteNPC(\"lysty_npc\")\nKV.AddPartyMember(\"lysty\", \"lysty\", 1)\n");
		ASSERT_NO_FATAL_FAILURE(toRidge());
		Leader->m_bDisregard = true;
		ASSERT_NO_FATAL_FAILURE(talkToTaricFrom(side.offset));
		CCharacterManager* db = CCharacterManager::GetInstance();
		ASSERT_EQ(3, db->m_nPartyNum) << "Zadozod, Lysty and Taric";
		ASSERT_EQ(3, db->m_nEnemyNum) << "two wolves and a boar";
		for (s16 slot = 0; slot < db->m_nPartyNum + db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* fighter = db->GetCharacterLogic(slot);
			ASSERT_NE(nullptr, fighter);
			const vector3df at = fighter->m_StageLocation;
			const float body = std::max(fighter->m_CharInfo.Radius, 40.0f);
			SCOPED_TRACE(testing::Message() << fighter->m_CharInfo.Key << " at " << at.X << ", " << at.Y << ", " << at.Z);
			EXPECT_GT(std::hypot(at.X - Fire.X, at.Y - Fire.Y), FireRing + body) << "in the camp fire";
			EXPECT_GT(boxDistance(at.X, at.Y, CairnMiddle.X, CairnMiddle.Y, CairnHalf, CairnHalf), body) << "on the cairn";
			for (const auto& r : SlopeBoulders)
				EXPECT_GT(boxDistance(at.X, at.Y, r[0], r[1], r[2], 0.9f * r[2]), body)
				    << "on the rock at " << r[0] << ", " << r[1];
			EXPECT_NEAR(groundAt(at.X, at.Y), at.Z, 1.0f) << "stands on the ground, not in it";
			// Under the body and round its edge nothing stands above the ground.
			for (int k = -1; k < 8; ++k)
			{
				const float a = float(k) * 0.7853982f;
				const float x = at.X + (k < 0 ? 0.0f : body * std::cos(a)), y = at.Y + (k < 0 ? 0.0f : body * std::sin(a));
				EXPECT_LE(groundAt(x, y), GroundTop) << "something solid at " << x << ", " << y;
				EXPECT_GT(groundAt(x, y), -1.0f) << "no ground at " << x << ", " << y;
			}
		}
	}
}
