// The title's new game, as the title menu sends it, through the whole level load of a level
// compiled by kvmodel from app_level_walk.py: the party is made, its leader stands at the
// level's start marker and is the one the collision world moves.
#include <gtest/gtest.h>

#include "game/world/CGenPosition.h"
#include "menus/UI_MenuBase.h"
#include "tests/app/LevelModelFixture.h"

using namespace pelune;

namespace
{

class NewGameField : public leveltests::LevelModelFixture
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
	}
	//! The title menu is up, then its new game is chosen and the level loads to its end.
	void newGame()
	{
		State->Set_Child_State(PROC_MAIN_MENU);
		State->Update();
		ASSERT_EQ(PROC_MAIN_MENU, State->m_chProcMode);
		State->onFxMenuEvent(_FxMenuEvent{4, 0, 0});
		State->Update();
		ASSERT_EQ(PROC_LEVEL_LOADING, State->m_chProcMode);
		// The loading screen asks for a step once it is up and again each time the progress it
		// shows moves, as its movie does.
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
};

} // namespace

TEST_F(NewGameField, TheNewGamesLeaderStandsAtTheStartMarker)
{
	ASSERT_NO_FATAL_FAILURE(newGame());
	CPlayer* hero = State->m_PartySystem.GetPartyMember("zadozod");
	ASSERT_NE(nullptr, hero);
	EXPECT_EQ(hero, State->m_PartySystem.m_pLeader);
	EXPECT_EQ(hero, State->m_pFieldCharacter);
	EXPECT_EQ(hero, State->m_pPartyMember[0]);
	// The start marker "start_a" stands at (100, 200) on the floor, facing -y.
	ASSERT_NE(nullptr, object<CGenPosition>("start_a"));
	EXPECT_NEAR(100.0f, hero->m_vPos.X, 0.01f);
	EXPECT_NEAR(200.0f, hero->m_vPos.Y, 0.01f);
	EXPECT_NEAR(-1.0f, hero->m_vDir.Y, 1e-4f);
	// The collision world's place of it follows, so the field moves it from there.
	EXPECT_NEAR(100.0f, hero->m_vPosition.X, 0.01f);
	EXPECT_NEAR(200.0f, hero->m_vPosition.Y, 0.01f);
	EXPECT_EQ(hero, CBaseObjectIndex::GetInstance()->GetBaseObject(hero->GetObjectIndex()));
}
