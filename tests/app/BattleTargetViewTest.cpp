// What a person sees while a command waits for its target (null driver, the build's content): the
// first battle, Orin's battle in the meadow and Taric's battle on the ridge, each reached as a
// player reaches it. At every camera angle the battle settles into, every standing fighter, the
// party's and the monsters', shows inside the screen in front of the eye and clear of the HUD's
// panels, and the eye stands outside the level's collision; in Taric's battle no fighter's body
// stands in a rock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/CLevelMeshTree.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CWorldMapManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/GameSeed.h"
#include "core/os.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Tutorial.h"
#include "scene/CSceneCollisionManager.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"
#include "tests/support/MenuTestSupport.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;

using Meeting = apptest::DemoMeeting;

const Meeting Meetings[] = {
	{"the first battle, met going north", DemoFight::First, {0, 1, 0}},
	{"the first battle, met going north-east", DemoFight::First, {0.7071f, 0.7071f, 0}},
	{"the first battle, met going east", DemoFight::First, {1, 0, 0}},
	{"the first battle, met going south", DemoFight::First, {0, -1, 0}},
	{"the first battle, met going south-west", DemoFight::First, {-0.7071f, -0.7071f, 0}},
	{"Orin's battle, facing north-east", DemoFight::Orin, {0.7071f, 0.7071f, 0}},
	{"Orin's battle, facing south-east", DemoFight::Orin, {0.7071f, -0.7071f, 0}},
	{"Orin's battle, facing south", DemoFight::Orin, {0, -1, 0}},
	{"Orin's battle, facing north-west", DemoFight::Orin, {-0.7071f, 0.7071f, 0}},
	{"Taric's battle, talked to from the south-west", DemoFight::Taric, {0.7071f, 0.7071f, 0}},
	{"Taric's battle, talked to from the east", DemoFight::Taric, {-1, 0, 0}},
};

class BattleTargetView : public apptest::DemoHeldGaugesFixture, public testing::WithParamInterface<Meeting>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meet("battle_target_view", GetParam().fight, GetParam().facing));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		ASSERT_NO_FATAL_FAILURE(Solids.build(*State));
	}

	//! Every fighter's body (its mesh's box, from a little over its feet) free of the level's
	//! solids: segments across it at three heights and down its middle meet nothing.
	void expectBodiesInTheOpen(const std::string& what)
	{
		for (u16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot));
			ASSERT_NE(nullptr, fighter);
			const core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
			const vector3df c = box.getCenter();
			const vector3df half = box.getExtent() * 0.5f;
			const float floor = fighter->m_vPos.Z + 8.0f;
			SCOPED_TRACE(testing::Message() << what << ", " << fighter->m_CharInfo.Key << " at " << fighter->m_vPos.X << ", "
												<< fighter->m_vPos.Y << ", " << fighter->m_vPos.Z);
			EXPECT_FALSE(Solids.blocked(vector3df(c.X, c.Y, box.MaxEdge.Z), vector3df(c.X, c.Y, floor)))
				<< "something solid in the body's middle";
			for (float share : {0.25f, 0.5f, 0.75f})
			{
				const float z = std::max(floor, box.MinEdge.Z + share * (box.MaxEdge.Z - box.MinEdge.Z));
				EXPECT_FALSE(Solids.blocked(vector3df(c.X - half.X, c.Y, z), vector3df(c.X + half.X, c.Y, z)))
					<< "something solid across the body at " << z;
				EXPECT_FALSE(Solids.blocked(vector3df(c.X, c.Y - half.Y, z), vector3df(c.X, c.Y + half.Y, z)))
					<< "something solid across the body at " << z;
			}
		}
	}

	//! Every standing fighter's feet and top inside the screen, in front of the eye, its body
	//! clear of the HUD's panels, and the eye out of the level's solids with ground under it.
	void expectAllInView(const std::string& what)
	{
		apptest::expectBodiesClearOfHudPanels(App->getMenuMgr()->Get_UIBattle(), Db,
			[this](const vector3df& at) { return onScreen(at); }, what);
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		ASSERT_NE(nullptr, camera);
		const vector3df eye = camera->getAbsolutePosition();
		vector3df ahead = camera->getTarget() - eye;
		ahead.normalize();
		SCOPED_TRACE(testing::Message() << what << ", eye " << eye.X << ", " << eye.Y << ", " << eye.Z);
		EXPECT_FALSE(Solids.enclosed(eye)) << "the eye stands inside something solid";
		vector3df ground;
		EXPECT_TRUE(State->m_pPhysicsWorld->GetRayCollisionResult(eye, vector3df(0, 0, -1), ground, 5000.0f, nullptr,
			nullptr, nullptr, nullptr))
			<< "no ground under the eye";
		for (u16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot));
			if (!fighter || fighter->IsFallen())
				continue;
			for (const vector3df& p : {fighter->m_vPos, fighter->GetTop(true)})
			{
				const core::position2d<s32> at = onScreen(p);
				EXPECT_GT((p - eye).dotProduct(ahead), 0.0f) << fighter->m_CharInfo.Key << " stands behind the eye";
				EXPECT_TRUE(at.X >= 0 && at.X < 1024 && at.Y >= 0 && at.Y < 600)
					<< fighter->m_CharInfo.Key << " at " << p.X << ", " << p.Y << ", " << p.Z << " shows at " << at.X << ", "
					<< at.Y;
			}
		}
	}

	apptest::LevelSolids Solids;
};

} // namespace

TEST_P(BattleTargetView, EveryStandingFighterShowsAtEverySettledAngle)
{
	const std::vector<vector3df> angles = Battle->m_vecCameraAngle;
	ASSERT_FALSE(angles.empty());
	if (GetParam().fight == DemoFight::Taric)
		expectBodiesInTheOpen("as the battle begins");
	for (std::size_t a = 0; a < angles.size(); ++a)
	{
		const std::string what = "angle " + std::to_string(int(angles[a].Y)) + "/" + std::to_string(int(angles[a].Z));
		Battle->m_nCameraElevation = s16(angles[a].Y);
		Battle->m_nCameraAzimuth = s16(angles[a].Z);
		Battle->CameraAngleUpdated();
		frame(6 * Second);
		HeroReady = true;
		Hero->m_CharInfo.Gauge = Hero->m_CharInfo.GaugeMax;
		frame(Second / 2);
		tap(AttackX, AttackY);
		frame(Second);
		ASSERT_TRUE(State->m_BattleCamera.IsHeld()) << what << ": the attack waits for its target";
		expectAllInView(what);
		UI_Battle* hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, hud);
		hud->OnFSCommand("28", "");
		HeroReady = false;
		frame();
	}
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleTargetView, testing::ValuesIn(Meetings));
