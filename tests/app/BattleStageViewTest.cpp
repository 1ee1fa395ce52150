// Where the demo's meadow battles are fought (null driver, the build's content): the first
// battle, met from any side, and Orin's battle against two wolves and a boar, started from any
// facing. Every fighter stands on the floor's top, clear of the trees' trunks and crowns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CWorldMapManager.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

// The meadow's trees (content/levels/demo_field.py): a trunk 15 each way round the middle, a
// crown 80 each way from 160 up; the floor's top is at 0.
const float TrunkHalf = 15.0f;
const float CrownHalf = 80.0f;
const float FloorTop = 0.0f;

struct Start
{
	const char* name;
	bool orin;
	vector3df facing;
};

const Start Starts[] = {
	{"the first battle, met going north", false, {0, 1, 0}},
	{"the first battle, met going south", false, {0, -1, 0}},
	{"the first battle, met going east", false, {1, 0, 0}},
	{"the first battle, met going north-west", false, {-0.7071f, 0.7071f, 0}},
	{"Orin's battle, facing west", true, {-1, 0, 0}},
	{"Orin's battle, facing north", true, {0, 1, 0}},
	{"Orin's battle, facing south-west", true, {-0.7071f, -0.7071f, 0}},
	{"Orin's battle, facing south-east", true, {0.7071f, -0.7071f, 0}},
};

class BattleStageView : public apptest::DemoBattleFixture, public testing::WithParamInterface<Start>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_stage_view"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		ASSERT_NO_FATAL_FAILURE(buildTrees());
	}
	void beforeBattle() override
	{
		CPlayer* leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, leader);
		leader->SetDir(GetParam().facing);
		if (!GetParam().orin)
			return;
		// Orin sends the party against the boars (content/scripts/levelscript/thicket_battle.lua).
		State->AddPartyMember("lysty", "lysty", 1);
		CScriptManager::GetInstance()->CallString("KV.DoBattle_Base(\"thicket\", \"wolf\", \"boar\", \"wolf\")",
			"battle_stage_view", false, nullptr);
		for (int f = 0; f < 20 * Second && State->m_chProcMode != PROC_BATTLE_PROG; ++f)
			frame();
		ASSERT_EQ(PROC_BATTLE_PROG, State->m_chProcMode);
	}

	//! The trees' middles, from the level's boxes round them.
	void buildTrees()
	{
		for (scene::ISceneNode* node : State->m_pWorldMapMgr->GetLevelObjectNodes())
			if (node && std::string(node->getName()).rfind("camblock_tree", 0) == 0)
				Trees.push_back(node->getAbsolutePosition());
		ASSERT_GT(Trees.size(), 10u);
	}
	std::vector<vector3df> Trees;
};

} // namespace

TEST_P(BattleStageView, EveryFighterStandsOnTheFloorClearOfTheTrees)
{
	ASSERT_EQ(GetParam().orin ? 5 : 3, Db->m_nPartyNum + Db->m_nEnemyNum);
	for (u16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
	{
		const CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot));
		ASSERT_NE(nullptr, fighter);
		const vector3df at = fighter->m_StageLocation;
		SCOPED_TRACE(testing::Message() << fighter->m_CharInfo.Key << " at " << at.X << ", " << at.Y << ", " << at.Z);
		EXPECT_NEAR(FloorTop, at.Z, 0.5f) << "on the floor's top";
		const float body = std::max(fighter->m_CharInfo.Radius, 30.0f);
		for (const vector3df& tree : Trees)
		{
			const float away = std::hypot(at.X - tree.X, at.Y - tree.Y);
			EXPECT_GT(away, TrunkHalf + body) << "in the trunk at " << tree.X << ", " << tree.Y;
			EXPECT_GT(away, CrownHalf) << "under the crown at " << tree.X << ", " << tree.Y;
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Meadow, BattleStageView, testing::ValuesIn(Starts));
