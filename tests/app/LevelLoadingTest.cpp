// Level loading and leaving driven step by step: the wait for the loading screen, a load from
// a save slot, the auto-save rules, a missing level entry, and the cleared level.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/Application.h"
#include "app/state/GameState.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/world/CGenPosition.h"
#include "menus/MenuMgr.h"
#include "tests/app/LevelObjectFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

// Runs the game state's level loading and leaving by hand and checks what each call leaves behind.
// SetUp gives the party one leader, who is also the field character. A test then prepares State
// (level name, flags, markers or a save header) and uses step() to enter the load at a chosen
// step, without the steps before it. Results are read back from State: the step reached, the mode
// requested next, the leader's place and the flags that a load uses up.
class LevelLoading : public leveltests::LevelStateFixture
{
protected:
	void SetUp() override
	{
		LevelStateFixture::SetUp();
		Leader = new CPlayer("zadozod", 1);
		State->m_PartySystem.AddPartyMembers("zadozod", Leader);
		State->m_PartySystem.m_pLeader = Leader;
		State->m_pFieldCharacter = Leader;
	}
	// Fills the save header through its raw bytes at the SaveHeaderField offsets: the position as
	// three 32-bit integers, the direction as x and y only. The name must be shorter than
	// LevelNameSize, because strlen leaves out its terminator and the zeros written first have to
	// supply it.
	void header(const char* level, s32 x, s32 y, s32 z, float dx, float dy)
	{
		_KVSaveHeader& h = State->m_SaveHeader;
		// Not zero, so that the reset to 0 after the placement can be seen.
		h.uVersion = 24;
		u8* bytes = reinterpret_cast<u8*>(&h);
		std::memset(bytes + SaveHeaderField::LevelName, 0, SaveHeaderField::LevelNameSize);
		std::memcpy(bytes + SaveHeaderField::LevelName, level, std::strlen(level));
		const s32 pos[3] = {x, y, z};
		std::memcpy(bytes + SaveHeaderField::Position, pos, sizeof(pos));
		const float dir[2] = {dx, dy};
		std::memcpy(bytes + SaveHeaderField::Direction, dir, sizeof(dir));
	}
	//! Runs one step alone.
	void step(int n)
	{
		// The step is set outright, so whatever the skipped steps would have prepared must come
		// from the test. The update may move the number on: step 9 leaves it at 10.
		State->m_nProcStep = n;
		State->Update_Level_Loading();
	}

	CPlayer* Leader = nullptr;
};

} // namespace

TEST_F(LevelLoading, WithoutTheLoadingScreensSignalStepZeroWaits)
{
	State->Set_Child_State(PROC_LEVEL_LOADING);
	EXPECT_EQ(0, State->m_nProcStep);
	for (int frame = 0; frame < 50; ++frame)
		State->Update_Level_Loading();
	EXPECT_EQ(0, State->m_nProcStep);
	EXPECT_EQ(1, State->m_nProcSubStep) << "the loading screen is set up on the first frame only";
	EXPECT_TRUE(CScriptManager::GetInstance()->m_bHoldNew);
}

TEST_F(LevelLoading, LeavingFadesForASecondThenRequestsLoading)
{
	// Any step but 0 would do: it lets the last check see the reset.
	State->m_nProcStep = 7;
	App->m_uStateTime = 0;
	State->Update_Level_Leaving();
	// The limit is strict: with the first update at 0, time 1000 still requests nothing and 1001
	// does.
	App->m_uStateTime = 1000;
	State->Update_Level_Leaving();
	EXPECT_EQ(-1, State->m_chNextProcMode);
	App->m_uStateTime = 1001;
	State->Update_Level_Leaving();
	EXPECT_EQ(PROC_LEVEL_LOADING, State->m_chNextProcMode);
	EXPECT_EQ(0, State->m_nProcStep);
}

TEST_F(LevelLoading, ASlotLoadEntersTheSavedLevelAtTheSavedPlace)
{
	resource("harbour", "data/3d/level/none.bdae");
	// Differs from the header's level, so the name found after step 4 can only have come from the
	// header.
	State->m_strLevelName = "forest";
	State->m_bLoadedFromSave = true;
	header("harbour", 120, -340, 56, 0.0f, -1.0f);
	step(4);
	EXPECT_EQ("harbour", State->m_strLevelName);
	// This fixture has no level file: the load stops there (a whole one is LevelLoadWalk's);
	// the placement of step 9 still reads the slot's header.
	EXPECT_EQ(PROC_MAIN_MENU, State->m_chNextProcMode);
	// Written again so that step 9 does not depend on what the aborted load left in the header.
	header("harbour", 120, -340, 56, 0.0f, -1.0f);
	step(9);
	// The saved height is used as it stands, 56, while a start marker's height is raised by 10.
	EXPECT_EQ(vector3df(120, -340, 56), Leader->m_vPos);
	EXPECT_EQ(vector3df(0, -1, 0), Leader->m_vDir);
	EXPECT_EQ(0u, State->m_SaveHeader.uVersion) << "the saved place is used once";
	EXPECT_EQ(10, State->m_nProcStep);
}

TEST_F(LevelLoading, WithoutASaveTheLeaderStartsAtTheNamedStartPosition)
{
	State->m_strLevelName = "town";
	build({marker("type=character\nname=gate_in\ndir=90", vector3df(5, 6, 7)),
		marker("type=character\nname=default", vector3df(100, 100, 0))});
	State->m_strNextStartPos = "gate_in";
	step(9);
	// The marker's height 7 becomes 17; x and y are kept.
	EXPECT_EQ(vector3df(5, 6, 17), Leader->m_vPos);
	// The name serves one placement, so it cannot steer the next load.
	EXPECT_TRUE(State->m_strNextStartPos.empty());
	EXPECT_EQ(nullptr, State->m_pStartPosition);

	// A name of another kind leaves the level's own start position.
	State->ClearLevel(false);
	build({marker("type=character\nname=default", vector3df(100, 100, 0)), marker("type=trigger\nname=not_start")});
	State->m_strNextStartPos = "not_start";
	step(9);
	EXPECT_EQ(vector3df(100, 100, 10), Leader->m_vPos);
}

TEST_F(LevelLoading, TheAutoSaveSkipsLoadsAndTheLevelsWithoutIt)
{
	struct Case
	{
		const char* level;
		bool fromSave;
		bool selected;
		bool forestDone;
		bool saved;
	};
	// The first row saves; the next two each turn on one flag and must not. Three levels do not
	// save even with both flags off, and "forest" saves only until quest 60130 is completed.
	const Case cases[] = {
		{"town", false, false, false, true},
		{"town", true, false, false, false},
		{"town", false, true, false, false},
		{"chamber", false, false, false, false},
		{"arena_inside", false, false, false, false},
		{"training_room", false, false, false, false},
		{"forest", false, false, false, true},
		{"forest", false, false, true, false},
	};
	for (const Case& c : cases)
	{
		// Quests 1 and 2 are always held, so there is a current quest.
		CQuestProc* quests = CQuestProc::GetInstance();
		// The quest singleton outlives each pass, so it is emptied before the row's own quest
		// state is set.
		quests->ClearAll();
		CQuestDictoinary::GetInstance()->Add(60130);
		if (c.forestDone)
			quests->LoadCompleted(60130);
		// A file left by an earlier row would otherwise pass for this row's save.
		std::filesystem::remove("data/KVSave_0.sav");
		State->m_strLevelName = c.level;
		State->m_bLoadedFromSave = c.fromSave;
		State->m_bLevelSelected = c.selected;
		State->m_nContinueSlot = -1;
		step(9);
		EXPECT_EQ(c.saved, std::filesystem::exists("data/KVSave_0.sav"))
			<< c.level << " " << c.fromSave << c.selected << c.forestDone;
		EXPECT_EQ(c.saved ? 0 : -1, State->m_nContinueSlot) << c.level;
		// The one-shot flags are spent, saved or not.
		EXPECT_FALSE(State->m_bLoadedFromSave) << c.level;
		EXPECT_FALSE(State->m_bLevelSelected) << c.level;
	}
}

TEST_F(LevelLoading, AMissingLevelEntryIsLoggedAndAbortsTheLoad)
{
	State->m_strLevelName = "nowhere";
	State->m_nLoadSlot = 2;
	step(4);
	EXPECT_TRUE(Log.contains("no resource entry for the level \"nowhere\"", ELL_ERROR));
	EXPECT_EQ(PROC_MAIN_MENU, State->m_chNextProcMode);
	EXPECT_EQ(-1, State->m_nLoadSlot);
	EXPECT_EQ(nullptr, State->m_pWorldMapMgr->GetLevelRoot());

	// A party member without an entry stops the load at step 8 too.
	resource("nowhere");
	// The abort above left the main menu requested; without this reset the last check would pass
	// even if step 8 did nothing.
	State->m_chNextProcMode = -1;
	step(8);
	EXPECT_EQ(PROC_MAIN_MENU, State->m_chNextProcMode);
}

TEST_F(LevelLoading, ClearingALevelLeavesOneNullIndexEntry)
{
	resource("wolf");
	build({marker("type=mon\nname=m\nnpctype=wolf\narea=60"), marker("type=character\nname=s"),
		marker("type=trigger\nname=t")});
	// Makes sure there was something to clear, or the empty set below would prove nothing.
	ASSERT_FALSE(State->m_setNPC.empty());
	State->m_bInGame = true;
	State->ClearLevel(false);
	const CBaseObjectIndex* index = CBaseObjectIndex::GetInstance();
	ASSERT_EQ(1u, index->m_vecObjects.size());
	EXPECT_EQ(nullptr, index->m_vecObjects[0]);
	EXPECT_TRUE(index->m_mapObjects.empty());
	EXPECT_TRUE(State->m_setNPC.empty());
	EXPECT_EQ(nullptr, State->m_pStartPosition);
	EXPECT_FALSE(State->m_bInGame);
	EXPECT_TRUE(State->m_pWorldMapMgr->GetMapObjects().empty());
	EXPECT_TRUE(State->m_pWorldMapMgr->GetBattleAreas().empty());
}

TEST_F(LevelLoading, SelectingALevelStartsANewGameAtTheRowOrOnlyClearsTheGame)
{
	CQuestDictoinary::GetInstance()->Add(1030);
	// The counters and the slot start away from their reset values, so the checks below show that
	// the selection reset them.
	State->m_nBattleCount = 4;
	State->m_nRaceWinCount = 2;
	State->m_nContinueSlot = 3;
	State->m_strLevelName = "before";
	// Row 1: "arena_inside", chapter 0, start quest 1030, "zadozod" at level 2.
	State->OnSelectLevel(10001);
	EXPECT_EQ("arena_inside", State->m_strLevelName);
	CPlayer* hero = State->m_PartySystem.GetPartyMember("zadozod");
	ASSERT_NE(nullptr, hero);
	EXPECT_NE(Leader, hero) << "the party is made anew";
	EXPECT_EQ(2u, hero->m_Level);
	EXPECT_EQ(hero, State->m_pFieldCharacter);
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestHave(1030));
	EXPECT_EQ(PROC_LEVEL_LOADING, State->m_chNextProcMode);
	EXPECT_EQ(0, State->m_nProcStep);
	EXPECT_FALSE(State->m_bLevelJump);
	EXPECT_TRUE(State->m_bLevelSelected);
	EXPECT_EQ(-1, State->m_nContinueSlot);
	EXPECT_EQ(0u, State->m_nBattleCount);
	EXPECT_EQ(0u, State->m_nRaceWinCount);

	// A code past the table clears the game and selects nothing.
	State->m_chNextProcMode = -1;
	// Made nonzero again, to show that a code without a row still clears the game.
	State->m_nBattleCount = 9;
	State->OnSelectLevel(10042);
	// The level name stays from the first selection, though the party is gone.
	EXPECT_EQ("arena_inside", State->m_strLevelName);
	EXPECT_EQ(nullptr, State->m_PartySystem.GetPartyMember("zadozod"));
	EXPECT_EQ(-1, State->m_chNextProcMode);
	EXPECT_EQ(0u, State->m_nBattleCount);
	// The party that SetUp put this player in has been replaced and cleared, so the pointer is not
	// kept.
	Leader = nullptr;
}
