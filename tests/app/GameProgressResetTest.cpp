// What a new game and a loaded slot start from, through the whole level load of the walk level
// (tests/fixtures/app_level_walk.py, compiled by kvmodel): nothing of the last game's race times,
// tendencies, kept equipment, skills or battle and race counts; and a slot whose place the level
// does not hold puts the leader at the level's start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/state/SaveSlot.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CGenPosition.h"
#include "tests/app/LevelModelFixture.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

class GameProgress : public leveltests::LevelModelFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		ASSERT_NO_FATAL_FAILURE(buildModels("app_level_walk.py", "lvl", {"app_level_walk", "app_level_chest"}));
		ASSERT_NO_FATAL_FAILURE(openEngine());
		resource("walkfield", "lvl/app_level_walk.bdae");
		resource("treasurebox", "lvl/app_level_chest.bdae");
		resource("wolf", "lvl/none.bdae");
		resource("zadozod", "lvl/none.bdae");
		State->m_strStartMap = "walkfield";
		CCharacterManager* db = CCharacterManager::GetInstance();
		CCharacterInfo hero;
		hero.Key = "zadozod";
		hero.Index = 0;
		hero.Tendency = 1;
		db->m_mapCharInfo["zadozod"] = hero;
		db->m_mapTendency["zadozod"] = hero.Tendency;
	}
	void TearDown() override
	{
		CCharacterManager* db = CCharacterManager::GetInstance();
		db->m_mapCharInfo.erase("zadozod");
		db->m_mapTendency.clear();
		LevelModelFixture::TearDown();
	}

	//! Level loading to its last step, stepped as the loading screen asks.
	void loadLevel()
	{
		State->Update();
		ASSERT_EQ(PROC_LEVEL_LOADING, State->m_chProcMode);
		int shown = -1;
		for (int frame = 0; frame < 12 && State->m_nProcStep < 10; ++frame)
		{
			State->Update_Level_Loading();
			if (State->m_nProcStep != shown)
			{
				shown = State->m_nProcStep;
				State->onFxMenuEvent(_FxMenuEvent{25, 0, 0});
			}
		}
		ASSERT_EQ(10, State->m_nProcStep);
	}
	//! The title menu's new game, to the end of the level load.
	void newGame()
	{
		State->Set_Child_State(PROC_MAIN_MENU);
		State->Update();
		ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
		State->onFxMenuEvent(_FxMenuEvent{4, 0, 0});
		ASSERT_NO_FATAL_FAILURE(loadLevel());
	}
	//! What the last game left: a race time, a tendency, a departed member's kept equipment,
	//! a skill learnt in play and the slot it saved last.
	void playALittle()
	{
		State->m_mapRaceBestTime[std::make_pair(std::string("plain_run"), 1)] = 61000;
		CCharacterManager* db = CCharacterManager::GetInstance();
		db->m_mapTendency["zadozod"] = 3;
		_SaveItem kept = {};
		kept.uID = 12001;
		kept.nOwner = 2;
		State->m_vecSavedEquip[2].push_back(kept);
		db->m_mapCharInfo["zadozod"].Skills.push_back(146);
		State->m_nContinueSlot = 2;
		State->m_nRaceWinCount = 2;
		State->m_nBattleCount = 5;
		State->m_nBattleWinCount = 4;
		State->m_nDefeatedEnemyCount = 9;
	}
	//! The game's counts are those of a game with no battle and no race.
	void expectNoCounts() const
	{
		EXPECT_EQ(0u, State->m_nRaceWinCount);
		EXPECT_EQ(0u, State->m_nBattleCount);
		EXPECT_EQ(0u, State->m_nBattleWinCount);
		EXPECT_EQ(0u, State->m_nDefeatedEnemyCount);
	}
	static const std::list<s32>& heroSkills() { return CCharacterManager::GetInstance()->m_mapCharInfo["zadozod"].Skills; }
};

TEST_F(GameProgress, ANewGameKeepsNothingOfTheLastGame)
{
	ASSERT_NO_FATAL_FAILURE(newGame());
	playALittle();
	ASSERT_NO_FATAL_FAILURE(newGame());
	EXPECT_TRUE(State->m_mapRaceBestTime.empty()) << "the second game can win the race prize again";
	EXPECT_EQ(1, CCharacterManager::GetInstance()->m_mapTendency["zadozod"]) << "the table's own tendency";
	EXPECT_TRUE(State->m_vecSavedEquip[2].empty());
	EXPECT_EQ(heroSkills().end(), std::find(heroSkills().begin(), heroSkills().end(), 146));
	expectNoCounts();
	// The auto-save of the new level is the game's only save.
	EXPECT_EQ(0, State->m_nContinueSlot);
}

TEST_F(GameProgress, ALoadedSlotReplacesTheLastGamesTimesTendenciesAndSkills)
{
	ASSERT_NO_FATAL_FAILURE(newGame());
	ASSERT_TRUE(State->KV_DoSave(1, &State->m_SaveHeader));
	playALittle();
	State->m_nLoadSlot = 1;
	State->m_bLevelJump = true;
	State->Set_Child_State(PROC_LEVEL_LOADING);
	ASSERT_NO_FATAL_FAILURE(loadLevel());
	EXPECT_TRUE(State->m_mapRaceBestTime.empty());
	EXPECT_EQ(1, CCharacterManager::GetInstance()->m_mapTendency["zadozod"]);
	EXPECT_TRUE(State->m_vecSavedEquip[2].empty());
	EXPECT_EQ(heroSkills().end(), std::find(heroSkills().begin(), heroSkills().end(), 146));
	expectNoCounts();
}

TEST_F(GameProgress, ASlotWhosePlaceTheLevelDoesNotHoldStartsTheLeaderAtTheLevelsStart)
{
	ASSERT_NO_FATAL_FAILURE(newGame());
	CPlayer* hero = State->m_PartySystem.m_pLeader;
	ASSERT_NE(nullptr, hero);
	struct Case
	{
		const char* what;
		core::vector3df place;
		bool kept;
	};
	const Case cases[] = {
		{"on the floor", core::vector3df(-700.0f, 900.0f, 5.0f), true},
		{"in the void", core::vector3df(2e9f, -2e9f, 2e9f), false},
		{"past the floor's edge", core::vector3df(2600.0f, 0.0f, 5.0f), false},
		{"far below", core::vector3df(0.0f, 0.0f, -90000.0f), false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		hero = State->m_PartySystem.m_pLeader;
		hero->SetPos(c.place);
		hero->SetDir(core::vector3df(1.0f, 0.0f, 0.0f));
		ASSERT_TRUE(State->KV_DoSave(1, &State->m_SaveHeader));
		test::LogCapture log;
		State->m_nLoadSlot = 1;
		State->m_bLevelJump = true;
		State->Set_Child_State(PROC_LEVEL_LOADING);
		ASSERT_NO_FATAL_FAILURE(loadLevel());
		hero = State->m_PartySystem.m_pLeader;
		ASSERT_NE(nullptr, hero);
		if (c.kept)
		{
			EXPECT_NEAR(c.place.X, hero->m_vPos.X, 1.0f);
			EXPECT_NEAR(c.place.Y, hero->m_vPos.Y, 1.0f);
			EXPECT_NEAR(1.0f, hero->m_vDir.X, 1e-4f);
			EXPECT_FALSE(log.contains("the leader starts at the level's start")) << log.text();
			continue;
		}
		// The start marker "start_a" stands at (100, 200) on the floor, facing -y.
		EXPECT_NEAR(100.0f, hero->m_vPos.X, 0.01f);
		EXPECT_NEAR(200.0f, hero->m_vPos.Y, 0.01f);
		EXPECT_NEAR(-1.0f, hero->m_vDir.Y, 1e-4f);
		EXPECT_TRUE(log.contains("the leader starts at the level's start")) << log.text();
	}
}

} // namespace
