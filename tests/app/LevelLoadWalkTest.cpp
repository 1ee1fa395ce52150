// A whole level load, steps 0 to 10, of a level compiled by kvmodel from app_level_walk.py: the
// loading-screen handshake, the level scene and its collision world, the objects of its
// markers on the ground, the leader at the level's start position, and the hand-over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/world/CGenPosition.h"
#include "game/world/CNaviGroupLinker.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "menus/UI_MenuBase.h"
#include "tests/app/LevelModelFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PopupRecorder.h"

using namespace pelune;
using core::vector3df;

namespace
{

class LevelLoadWalk : public leveltests::LevelModelFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		ASSERT_NO_FATAL_FAILURE(buildModels("app_level_walk.py", "lvl", {"app_level_walk", "app_level_chest", "app_level_extra"}));
		ASSERT_NO_FATAL_FAILURE(openEngine());
		resource("walkfield", "lvl/app_level_walk.bdae");
		resource("treasurebox", "lvl/app_level_chest.bdae");
		resource("wolf", "lvl/none.bdae");
		resource("zadozod", "lvl/none.bdae");
		Leader = new CPlayer("zadozod", 1);
		State->m_PartySystem.AddPartyMembers("zadozod", Leader);
		State->m_PartySystem.m_pLeader = Leader;
		State->m_pFieldCharacter = Leader;
	}
	void TearDown() override
	{
		State->ClearLevel(false);
		LevelModelFixture::TearDown();
	}

	CPlayer* Leader = nullptr;
};

} // namespace

TEST_F(LevelLoadWalk, TheLevelLoadsBehindTheLoadingScreenAndTheLeaderStandsAtItsStart)
{
	State->m_strLevelName = "walkfield";
	State->Set_Child_State(PROC_LEVEL_LOADING);
	State->Update();
	ASSERT_EQ(PROC_LEVEL_LOADING, State->m_chProcMode);
	State->Update_Level_Loading();
	EXPECT_EQ(0, State->m_nProcStep);
	// The loading screen has appeared.
	State->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
	for (int frame = 0; frame < 9; ++frame)
		State->Update_Level_Loading();
	ASSERT_EQ(10, State->m_nProcStep);
	State->Update_Level_Loading();
	EXPECT_EQ(10, State->m_nProcStep) << "step 10 waits for the loading screen to close";

	ASSERT_NE(nullptr, State->m_pWorldMapMgr->GetLevelRoot());
	EXPECT_EQ("walkfield", State->m_strCurrentLevel);
	// The start position stands on the floor (top at z 0) and the leader was placed there.
	CGenPosition* start = object<CGenPosition>("start_a");
	ASSERT_NE(nullptr, start);
	EXPECT_NEAR(10.0f, start->m_vPosition.Z, 0.01f);
	EXPECT_NEAR(100.0f, Leader->m_vPos.X, 0.01f);
	EXPECT_NEAR(200.0f, Leader->m_vPos.Y, 0.01f);
	EXPECT_NEAR(10.0f, Leader->m_vPos.Z, 0.01f);
	EXPECT_NEAR(-1.0f, Leader->m_vDir.Y, 1e-4f);
	EXPECT_EQ(nullptr, State->m_pStartPosition);
	// Without a "group" the object takes the group of the floor under it, and its name joins it.
	EXPECT_EQ(1, start->m_nNaviGroup);
	EXPECT_EQ(1, CNaviGroupManager::GetInstance()->FindGroup("start_a"));

	CTreasureBox* chest = object<CTreasureBox>("chest1");
	ASSERT_NE(nullptr, chest);
	EXPECT_NE(nullptr, chest->GetMeshNode());
	EXPECT_NEAR(10.0f, chest->m_vPosition.Z, 0.01f);
	EXPECT_EQ("walkfield", chest->m_strLevel);
	EXPECT_EQ(1, chest->m_nIndex);
	EXPECT_NE(nullptr, object<CTrigger>("gate_t"));
	ASSERT_EQ(1u, State->m_setNPC.size());
	ASSERT_EQ(1u, State->m_pWorldMapMgr->GetBattleAreas().size());
	EXPECT_FLOAT_EQ(60.0f, State->m_pWorldMapMgr->GetBattleAreas()[0].fRadius);
	EXPECT_NE(nullptr, State->m_pNaviArrow);
	// The linker's gate runs between the first vertex and the first one more than 100 away.
	CNaviGroupLinker* linker = object<CNaviGroupLinker>("gl_node_2_3");
	ASSERT_NE(nullptr, linker);
	EXPECT_EQ(vector3df(800, -10, 0), linker->m_vPointA);
	EXPECT_EQ(vector3df(1200, -10, 0), linker->m_vPointB);
	EXPECT_EQ(-1, State->m_nLoadSlot);

	// The loading screen has closed: the game is live and the field follows.
	State->onFxMenuEvent(_FxMenuEvent{26, 0, 0});
	EXPECT_TRUE(State->m_bInGame);
	EXPECT_EQ(PROC_FIELD, State->m_chNextProcMode);
}

TEST_F(LevelLoadWalk, AFurtherSceneNumbersItsBoxesUnderItsFileName)
{
	State->m_strLevelName = "walkfield";
	State->m_mapOpenedBox["app_level_extra.bdae"] = {2};
	State->AddLevelProperty("lvl/app_level_extra.bdae");
	CTreasureBox* first = object<CTreasureBox>("x1");
	CTreasureBox* second = object<CTreasureBox>("x2");
	ASSERT_NE(nullptr, first);
	ASSERT_NE(nullptr, second);
	EXPECT_EQ("app_level_extra.bdae", first->m_strLevel);
	EXPECT_EQ("app_level_extra.bdae", second->m_strLevel);
	// Numbered 1 and 2 in the order the scene's tagged nodes are collected; only number 2 opens.
	EXPECT_EQ(3, first->m_nIndex + second->m_nIndex);
	EXPECT_NE(first->m_nIndex, second->m_nIndex);
	EXPECT_EQ(first->m_nIndex == 2, first->m_bOpened);
	EXPECT_EQ(second->m_nIndex == 2, second->m_bOpened);
	EXPECT_TRUE(State->m_strPropertyScene.empty());
	EXPECT_EQ(0, State->m_nPropertyBoxNo);
}

TEST_F(LevelLoadWalk, ANewGameMakesItsPartyAndItsLeaderWalksTheField)
{
	// No party yet, as after the title's new game.
	State->m_PartySystem.ReleaseAll();
	State->m_pFieldCharacter = nullptr;
	Leader = nullptr;
	State->m_strLevelName = "walkfield";
	State->Set_Child_State(PROC_LEVEL_LOADING);
	State->Update();
	State->Update_Level_Loading();
	State->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
	for (int frame = 0; frame < 10 && State->m_nProcStep < 10; ++frame)
		State->Update_Level_Loading();
	ASSERT_EQ(10, State->m_nProcStep);

	CPlayer* hero = State->m_PartySystem.GetPartyMember("zadozod");
	ASSERT_NE(nullptr, hero);
	EXPECT_EQ(hero, State->m_PartySystem.m_pLeader);
	EXPECT_EQ(hero, State->m_pFieldCharacter);
	EXPECT_EQ(hero, CBaseObjectIndex::GetInstance()->GetBaseObject(hero->GetObjectIndex()));
	// It stands at the level's start.
	EXPECT_NEAR(100.0f, hero->m_vPos.X, 0.01f);
	EXPECT_NEAR(200.0f, hero->m_vPos.Y, 0.01f);
}

TEST_F(LevelLoadWalk, AContinueStandsTheLeaderWhereTheSlotSaysAndTheFieldKeepsItThere)
{
	// A new game enters the level; the leader walks off its start and the game is saved there.
	State->m_PartySystem.ReleaseAll();
	State->m_pFieldCharacter = nullptr;
	Leader = nullptr;
	State->m_strLevelName = "walkfield";
	auto load = [this] {
		State->Set_Child_State(PROC_LEVEL_LOADING);
		State->Update();
		State->Update_Level_Loading();
		State->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
		for (int frame = 0; frame < 10 && State->m_nProcStep < 10; ++frame)
			State->Update_Level_Loading();
		ASSERT_EQ(10, State->m_nProcStep);
	};
	ASSERT_NO_FATAL_FAILURE(load());
	ASSERT_NE(nullptr, State->m_pFieldCharacter);
	State->m_pFieldCharacter->SetPos(vector3df(-700.0f, 450.0f, 10.0f));
	State->m_pFieldCharacter->SetDir(vector3df(1.0f, 0.0f, 0.0f));
	ASSERT_TRUE(State->KV_DoSave(1, &State->m_SaveHeader));

	// Continue from that slot, as the load screen's yes asks for it.
	State->m_strLevelName = "elsewhere";
	State->m_nLoadSlot = 1;
	State->m_bLevelJump = true;
	ASSERT_NO_FATAL_FAILURE(load());
	CPlayer* hero = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, hero);
	EXPECT_EQ("walkfield", State->m_strCurrentLevel);
	EXPECT_NEAR(-700.0f, hero->m_vPos.X, 0.01f);
	EXPECT_NEAR(450.0f, hero->m_vPos.Y, 0.01f);
	EXPECT_NEAR(1.0f, hero->m_vDir.X, 1e-4f);
	// The loaded leader is a whole field character: the collision world moves it and keeps it
	// on the floor at the saved place.
	State->Set_Child_State(PROC_FIELD);
	State->Update();
	for (int frame = 0; frame < 30; ++frame)
		State->UpdatePhysics(33);
	EXPECT_TRUE(std::isfinite(hero->m_vPos.X) && std::isfinite(hero->m_vPos.Y) && std::isfinite(hero->m_vPos.Z))
		<< hero->m_vPos.X << " " << hero->m_vPos.Y << " " << hero->m_vPos.Z;
	EXPECT_NEAR(-700.0f, hero->m_vPos.X, 1.0f);
	EXPECT_NEAR(450.0f, hero->m_vPos.Y, 1.0f);
	EXPECT_GT(hero->m_vHalfSize.Z, 0.0f);
}

TEST_F(LevelLoadWalk, BrokenLevelDataTellsThePlayerAndGoesBackToTheTitle)
{
	// A level file cut short, as a damaged download leaves it.
	ASSERT_EQ(0, std::system(("head -c 100 '" + Dir + "/data/lvl/app_level_walk.bdae' > '" + Dir +
		"/data/lvl/broken.bdae'").c_str()));
	resource("brokenfield", "lvl/broken.bdae");
	resource("lostfield", "lvl/missing.bdae");
	const struct
	{
		const char* level;
		const char* cause;
	} cases[] = {
		{"brokenfield", "lvl/broken.bdae"},
		{"lostfield", "lvl/missing.bdae"},
		{"nowhere", "no resource entry for the level"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.level);
		pelune::test::PopupRecorder popups;
		pelune::test::LogCapture log;
		State->m_strLevelName = c.level;
		State->m_chNextProcMode = -1;
		State->Set_Child_State(PROC_LEVEL_LOADING);
		State->Update();
		State->Update_Level_Loading();
		State->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
		for (int frame = 0; frame < 10 && State->m_nProcStep < 10 && State->m_chNextProcMode == -1; ++frame)
			State->Update_Level_Loading();
		EXPECT_EQ(PROC_MAIN_MENU, State->m_chNextProcMode);
		ASSERT_EQ(1u, popups.Popups.size());
		EXPECT_TRUE(log.contains(c.cause, pelune::ELL_ERROR)) << log.text();
	}
}
