// The game state's battle and race states on a real battle manager and race manager, with
// records in the character database and no models: what each state requests next and what it
// leaves behind in the field.
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTablet.h"
#include "app/Application.h"
#include "app/links/BattleGameLink.h"
#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CZaveraRaceManager.h"
#include "game/data/CScriptManager.h"
#include "game/data/Singleton.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CWorldMapManager.h"

using pelune::core::vector3df;
using pelune::u32;

namespace
{

// Drives the handlers of a GameState directly, setting the application's state time by hand, and
// checks which state each handler requests next and what it leaves in the party, the level, the
// cameras and the character database. A battle test lays out an area and a field monster or script
// lists, runs the loading handler at 0 ms and again past the fade, and reads the battle manager;
// an end test sets the outcome itself instead of fighting. The race tests fill an entry of the
// race manager and run the loading, progress and end handlers in the same way. The character
// database, quest list, level table, race manager and script manager are singletons that outlive a
// test, so whatever is put into them has to be taken out or overwritten before the next one.
const pelune::u32 BtQuest = 9041;

// Holds a fresh application and game state per test. Tests that loop over cases call TearDown()
// and then SetUp() at the top of each pass, so both must work several times in one test: the
// framework's own SetUp comes before the first pass and its TearDown after the last.
class BattleTransition : public ::testing::Test
{
protected:
	void SetUp() override
	{
		App.reset(new Application());
		State.reset(new GameState());
		// State keeps a plain pointer to App, which is why TearDown resets State before App.
		State->m_pApp = App.get();
		Db = CCharacterManager::GetInstance();
		GameCommon::SCharStat levelOne;
		levelOne.MaxHP = 100;
		levelOne.MaxMP = 50;
		// Gives level 1 its own stat row in a shared table; TearDown clears the whole table again.
		Singleton<CAbilityLevelManager>::GetInstance()->AddAbilityLevelTable(1, levelOne);
		for (const char* name : {"lysty", "zadozod", "wolf", "bat", "boss"})
			record(name);
		Leader = member("lysty");
		State->m_PartySystem.SetLeader("lysty", true);
		// Set by hand because no field loading runs here; the handlers read the position,
		// direction and movement of this character.
		State->m_pFieldCharacter = Leader;
		State->m_pWorldMapMgr = new CWorldMapManager(App.get());
		State->m_pBattleMgr = new CBattleManager(App.get());
		// Counts kind-4 triggers naming "wolf_field" or "the_duel".
		CQuest quest;
		quest.id = BtQuest;
		quest.type = 2;
		// The order gives the conditions their index: 0 counts "wolf_field" and 1 counts
		// "the_duel", which is how triggers() is asked for them.
		for (const char* name : {"wolf_field", "the_duel"})
		{
			TargetCondition condition;
			condition.kind = 4;
			condition.targetName = name;
			// Far above the single trigger a case expects, so the quest stays active and its
			// progress can still be read after the battle.
			condition.count = 100;
			quest.targets.push_back(condition);
		}
		CQuestProc::GetInstance()->AddQuest(quest);
	}

	// Undoes SetUp in dependency order: monsters and battle first, then the world map and the
	// party, then the state and the application they were built on, and the database records last.
	void TearDown() override
	{
		CQuestProc::GetInstance()->ClearAll();
		// Gives back one reference for each monster still in the level. A test that raises a count
		// must bring it down to one again, or the monster outlives the test.
		for (CCharNPC* npc : State->m_setNPC)
			npc->Release();
		State->m_setNPC.clear();
		if (State->m_pBattleMgr)
			State->m_pBattleMgr->UnInit();
		// The managers are created by the fixture with new, so the fixture deletes them; UnInit
		// has to come first, while the party and the application are still there.
		delete State->m_pBattleMgr;
		delete State->m_pWorldMapMgr;
		State->m_PartySystem.ReleaseAll();
		State.reset();
		App.reset();
		Db->Init();
		Db->m_nPartyNum = Db->m_nEnemyNum = 0;
		// Added is not emptied between passes of a looping test, so a name can come up more than
		// once; erasing a key that is already gone does nothing.
		for (const std::string& name : Added)
			Db->m_mapCharInfo.erase(name);
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
	}

	void record(const std::string& name)
	{
		// The index operator creates the record or finds an old one, and the assignment then
		// resets it, so nothing from an earlier pass remains in the stats.
		CCharacterInfo& info = Db->m_mapCharInfo[name];
		info = CCharacterInfo();
		info.Key = info.Name = name;
		info.Stat.MaxHP = 100;
		info.Stat.HP = 100.0f;
		info.GaugeMax = 100.0f;
		Added.push_back(name);
	}

	// The party system takes the player over, and ReleaseAll in TearDown lets it go; the pointer
	// returned must not be used after that.
	CPlayer* member(const char* key)
	{
		CPlayer* player = new CPlayer();
		State->m_PartySystem.AddPartyMembers(key, player);
		return player;
	}

	void area(float x, float y, float radius)
	{
		CWorldMapManager::_BattleArea zone = {{x, y, 0.0f}, radius, 1};
		State->m_pWorldMapMgr->AddBattleArea(zone);
	}

	//! A field monster at pos facing dir that brings names into battle.
	CCharNPC* monster(const vector3df& pos, const vector3df& dir, std::vector<std::string> names, bool data = true)
	{
		// The new monster's reference passes to the level's set below, so a caller releases it
		// only if the code under test has removed it from that set.
		CCharNPC* npc = new CCharNPC();
		npc->SetRegistBaseName("wolf_field");
		// Without this block the monster has no encounter data, which is one of the ways loading
		// can fail.
		if (data)
		{
			npc->m_pBattleNPCInfo = new GameCommon::CNPCBattleInfo::_tBattleNPCInfo();
			npc->m_pBattleNPCInfo->strMonsterType = "wolf";
			npc->m_pBattleNPCInfo->vecMonsterNames = names;
		}
		State->m_setNPC.insert(npc);
		State->m_pEncounterNpc = npc;
		State->m_vEncounterNpcPos = pos;
		State->m_vEncounterNpcDir = dir;
		return npc;
	}

	// Sets how long the state has been running and calls one handler once. A time of 0 stands for
	// the state's first frame; no time passes by itself between calls.
	void run(void (GameState::*handler)(), pelune::u32 t)
	{
		App->m_uStateTime = t;
		(State.get()->*handler)();
	}

	//! Battle loading from its first frame to the step after the fade.
	void load()
	{
		// Both calls are needed: the first does the first-frame work, and the second, at 501 ms,
		// is just past the limit, since at exactly 500 ms the handler still waits.
		run(&GameState::Update_BattleScene_Loading, 0);
		run(&GameState::Update_BattleScene_Loading, 501);
	}

	// Progress counted for one condition of the test quest. The progress list may be shorter than
	// the condition list when nothing has been counted, and that reads as 0; at() throws if the
	// quest is not active.
	int triggers(int condition) const
	{
		const CQuest& quest = CQuestProc::GetInstance()->GetActive().at(BtQuest);
		return quest.progress.size() > static_cast<std::size_t>(condition) ? static_cast<int>(quest.progress[condition]) : 0;
	}

	// Declared before State so that, even without TearDown, the state would be destroyed first.
	std::unique_ptr<Application> App;
	std::unique_ptr<GameState> State;
	CCharacterManager* Db = nullptr;
	// Not owned: the party system holds the player, and each SetUp points this at a new one.
	CPlayer* Leader = nullptr;
	std::vector<std::string> Added;
};

} // namespace

TEST_F(BattleTransition, FieldEncounterStartsAtTheNearestAreaWithTheMonstersFirstThreeNames)
{
	// The far area is added first, so taking the first of the list would fail. From the leader at
	// (0, -100) the areas lie about 5001 and 141 units away, and the second must win.
	area(5000.0f, 0.0f, 10.0f);
	area(100.0f, 0.0f, 77.0f);
	Leader->SetPos(vector3df(0.0f, -100.0f, 0.0f));
	Leader->SetDir(vector3df(0.0f, 1.0f, 0.0f));
	// The leader comes from behind the monster.
	monster(vector3df(0.0f, 0.0f, 0.0f), vector3df(0.0f, 1.0f, 0.0f), {"wolf", "bat", "wolf", "boss"});

	run(&GameState::Update_BattleScene_Loading, 0);
	// -1 means that no state has been requested yet.
	EXPECT_EQ(-1, State->m_chNextProcMode);
	// The start position is stored on the first frame; the end of the battle puts the leader back
	// there.
	EXPECT_EQ(vector3df(0.0f, -100.0f, 0.0f), State->m_vBattleStartPos);
	run(&GameState::Update_BattleScene_Loading, 500);
	EXPECT_EQ(0u, State->m_nBattleCount) << "nothing happens before the fade has run 500 ms";

	run(&GameState::Update_BattleScene_Loading, 501);
	EXPECT_EQ(PROC_BATTLE_PROG, State->m_chNextProcMode);
	EXPECT_EQ(1u, State->m_nBattleCount);
	EXPECT_EQ(1, Db->m_nPartyNum);
	// Four names were given, but "boss", the fourth, is left out.
	EXPECT_EQ(3, Db->m_nEnemyNum);
	const CBattleManager& battle = *State->m_pBattleMgr;
	EXPECT_EQ(vector3df(100.0f, 0.0f, 0.0f), battle.m_vStagePos);
	EXPECT_FLOAT_EQ(77.0f, battle.m_fStageDepth);
	// The leader at y = -100 looks along +y at a monster that also looks along +y, so he meets its
	// back and the party gets the first move.
	EXPECT_EQ(GameCommon::ENCOUNT_PARTY_FIRST, battle.m_eEncountType);
	EXPECT_TRUE(battle.m_bCanEscape);
	EXPECT_EQ(vector3df(0.0f, 0.0f, 0.0f), State->m_vBattleDir);
}

TEST_F(BattleTransition, ScriptedBattleTakesTheScriptListsAndDirectionAndCannotBeEscaped)
{
	// There is no field monster in this test: the area gives the stage, while fighters and
	// direction come from the script fields.
	area(0.0f, 0.0f, 50.0f);
	State->m_bScriptBattle = true;
	State->m_vecScriptParty = {"lysty"};
	State->m_vecScriptEnemy = {"boss", "wolf"};
	State->m_vBattleDir = vector3df(1.0f, 0.0f, 0.0f);
	load();
	EXPECT_EQ(PROC_BATTLE_PROG, State->m_chNextProcMode);
	EXPECT_EQ(2, Db->m_nEnemyNum);
	EXPECT_FALSE(State->m_pBattleMgr->m_bCanEscape);
	EXPECT_EQ(GameCommon::ENCOUNT_NORMAL, State->m_pBattleMgr->m_eEncountType);
	EXPECT_EQ(vector3df(1.0f, 0.0f, 0.0f), State->m_pBattleMgr->m_vStageDir);
	// A direction left behind would turn the stage of the next battle as well.
	EXPECT_EQ(vector3df(0.0f, 0.0f, 0.0f), State->m_vBattleDir) << "the direction is used once";
}

TEST_F(BattleTransition, LoadingFailuresGoBackToTheField)
{
	struct Case
	{
		const char* what;
		bool withArea;
		bool withMonsterData;
		bool scripted;
		// Tells how far loading got: a missing area stops it before the battle is counted, the
		// other two failures come after the count.
		pelune::u32 battleCount;
	};
	const Case cases[] = {
		{"no battle area", false, true, false, 0u},
		{"monster without encounter data", true, false, false, 1u},
		{"empty script enemy list", true, true, true, 1u},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		TearDown();
		SetUp();
		if (c.withArea)
			area(0.0f, 0.0f, 50.0f);
		// The scripted case leaves m_vecScriptEnemy empty on purpose; its withMonsterData value is
		// not used.
		if (c.scripted)
		{
			State->m_bScriptBattle = true;
			State->m_vecScriptParty = {"lysty"};
		}
		else
			monster(vector3df(0.0f, 50.0f, 0.0f), vector3df(0.0f, -1.0f, 0.0f), {"wolf"}, c.withMonsterData);
		// Sets the leader walking before loading, so that the MOVE_STOP check below cannot pass
		// merely because he was standing still.
		Leader->MoveTo(vector3df(500.0f, 0.0f, 0.0f));
		load();
		EXPECT_EQ(PROC_FIELD, State->m_chNextProcMode);
		EXPECT_EQ(c.battleCount, State->m_nBattleCount);
		EXPECT_EQ(0, Db->m_nEnemyNum);
		if (c.withArea)
		{
			EXPECT_EQ(static_cast<pelune::u32>(CMovement::MOVE_STOP), Leader->m_uMoveMode) << "the leader stops";
		}
	}
}

TEST_F(BattleTransition, BattleEndByResult)
{
	struct Case
	{
		const char* what;
		bool scripted;
		// Result as the battle manager stores it: 0 is a win, 1 a loss and 2 an escape.
		int outcome;
		signed char next;
		// Progress of condition 0, raised by beating the field monster; scriptTriggers is
		// condition 1, raised by winning the named script battle. An escape or a loss raises
		// neither.
		int monsterTriggers;
		int scriptTriggers;
		pelune::u32 wins;
	};
	const Case cases[] = {
		{"field win", false, 0, PROC_FIELD, 1, 0, 1u},
		{"field escape", false, 2, PROC_FIELD, 0, 0, 0u},
		{"field loss", false, 1, PROC_GAME_OVER, 0, 0, 0u},
		{"scripted win", true, 0, PROC_CINEMATIC, 0, 1, 1u},
		{"scripted loss", true, 1, PROC_GAME_OVER, 0, 0, 0u},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		TearDown();
		SetUp();
		CCharNPC* npc = nullptr;
		if (c.scripted)
		{
			State->m_bScriptBattle = true;
			State->m_strScriptBattleName = "the_duel";
			State->m_vecScriptEnemy = {"boss"};
		}
		else
		{
			npc = monster(vector3df(0.0f, 0.0f, 0.0f), vector3df(0.0f, 1.0f, 0.0f), {"wolf"});
			// The second reference belongs to the test. When a win removes the monster from the
			// level and drops the level's reference, the object must still be there for the checks
			// on it.
			npc->m_nReferenceCount = 2;
		}
		State->m_vBattleStartPos = vector3df(30.0f, 40.0f, 0.0f);
		// Stands in for a fought battle: the end handler reads the outcome from the manager.
		State->m_pBattleMgr->m_nOutcome = c.outcome;

		run(&GameState::Update_BattleScene_End, 0);
		// A loss requests the game over on the first frame, so the second call is made only for a
		// win or an escape.
		if (c.outcome != 1)
		{
			EXPECT_EQ(-1, State->m_chNextProcMode) << "a win or an escape waits for the fade";
			run(&GameState::Update_BattleScene_End, 501);
		}
		EXPECT_EQ(c.next, State->m_chNextProcMode);
		EXPECT_EQ(c.monsterTriggers, triggers(0));
		EXPECT_EQ(c.scriptTriggers, triggers(1));
		EXPECT_EQ(c.wins, State->m_nBattleWinCount);
		// Script data and the encounter pointer are cleared whatever the result; otherwise the
		// next field encounter would be taken for a scripted one or would refer to an old monster.
		EXPECT_FALSE(State->m_bScriptBattle);
		EXPECT_TRUE(State->m_vecScriptEnemy.empty());
		EXPECT_EQ(nullptr, State->m_pEncounterNpc);
		if (c.scripted && c.outcome == 0)
		{
			// A scripted win goes on into a cinematic, so the cinematic camera must already be the
			// current one.
			EXPECT_EQ(&State->m_CinematicCamera, State->m_pCurCamera);
		}
		if (npc && c.outcome == 0)
		{
			EXPECT_EQ(0u, State->m_setNPC.count(npc)) << "the monster beaten leaves the level";
			// Down from 2 to 1 shows that the level gave up exactly its own reference; the Release
			// below gives up the test's.
			EXPECT_EQ(1, npc->m_nReferenceCount);
			EXPECT_EQ(&State->m_FieldCamera, State->m_pCurCamera);
			EXPECT_EQ(vector3df(30.0f, 40.0f, 0.0f), Leader->m_vPos);
			npc->Release();
		}
		else if (npc && c.outcome == 2)
		{
			// Fled: it stays where it stood, at peace with the party until it steps clear.
			EXPECT_EQ(1u, State->m_setNPC.count(npc)) << "the monster fled from stays in the level";
			EXPECT_EQ(npc, State->m_pFledFrom);
			EXPECT_EQ(&State->m_FieldCamera, State->m_pCurCamera);
			EXPECT_EQ(vector3df(30.0f, 40.0f, 0.0f), Leader->m_vPos);
			// Drops the test's extra reference by hand, because the monster is still in the set
			// and TearDown releases it once.
			npc->m_nReferenceCount = 1;
		}
		else if (npc)
		{
			// Lost: the level goes with the game over and takes the monster with it.
			EXPECT_EQ(1u, State->m_setNPC.count(npc));
			npc->m_nReferenceCount = 1;
		}
	}
}

TEST_F(BattleTransition, UnknownRaceNameGoesBackToTheField)
{
	State->m_strRaceMap = "no_such_race_here";
	State->m_nRaceType = 1;
	State->Update_ZaveraScene_Loading();
	EXPECT_EQ(PROC_FIELD, State->m_chNextProcMode);
	// The failed loading must not have added the name to the race list as a side effect.
	EXPECT_EQ(nullptr, CZaveraRaceManager::GetInstance()->FindRaceInfo("no_such_race_here"));
	EXPECT_EQ(Leader, State->m_pFieldCharacter);
}

// Run with the rider as second member and as leader: in both cases zadozod rides, and afterwards
// the earlier leader is back in the lead at his old position.
TEST_F(BattleTransition, RaceRidesWithZadozodAndGivesTheLeadBack)
{
	struct Case
	{
		const char* leader;
	};
	for (const Case& c : {Case{"lysty"}, Case{"zadozod"}})
	{
		SCOPED_TRACE(c.leader);
		TearDown();
		SetUp();
		CPlayer* rider = member("zadozod");
		CPlayer* first = std::string(c.leader) == "zadozod" ? rider : Leader;
		State->m_PartySystem.SetLeader(c.leader, true);
		State->m_pFieldCharacter = first;
		// The position before the race, which must come back at the end although loading moves the
		// rider to the start.
		first->SetPos(vector3df(7.0f, 8.0f, 0.0f));

		// GetRaceInfo hands out an entry that can be filled in place, so this also registers the
		// course under its name.
		SZaveraRaceInfo& info = CZaveraRaceManager::GetInstance()->GetRaceInfo("bt_course");
		info.startPos = vector3df(1000.0f, 0.0f, 0.0f);
		info.flagPos[1] = vector3df(1000.0f, 500.0f, 0.0f);
		State->m_strRaceMap = "bt_course";
		State->Update_ZaveraScene_Loading();
		EXPECT_EQ(PROC_ZAVERA_PROG, State->m_chNextProcMode);
		EXPECT_EQ(rider, State->m_pFieldCharacter);
		EXPECT_EQ(vector3df(1000.0f, 0.0f, 0.0f), rider->m_vPos);
		// The rider faces from the start to flag 1: (1000, 500) minus (1000, 0) is (0, 500), of
		// unit length (0, 1).
		EXPECT_EQ(vector3df(0.0f, 1.0f, 0.0f), rider->m_vTargetDir);
		EXPECT_EQ(std::string(c.leader), CZaveraRaceManager::GetInstance()->GetPrevLeader());

		State->Update_ZaveraScene_End();
		EXPECT_EQ(PROC_FIELD, State->m_chNextProcMode);
		EXPECT_EQ(first, State->m_pFieldCharacter);
		EXPECT_EQ(first, State->m_PartySystem.m_pLeader);
		EXPECT_EQ(vector3df(7.0f, 8.0f, 0.0f), State->m_pFieldCharacter->m_vPos);
		EXPECT_TRUE(State->m_bNaviRefresh);
	}
}

TEST_F(BattleTransition, RaceCameraIsPlacedOnTheFirstFrameAndBlendsAfterwards)
{
	// Two offsets from the rider, the eye and then the look point, with x measured along his
	// heading. Heading +y from the origin, -400 along and 200 up gives an eye at (0, -400, 200).
	const float cam[6] = {-400.0f, 0.0f, 200.0f, 0.0f, 0.0f, 100.0f};
	for (int i = 0; i < 6; ++i)
		State->m_fZaveraCam[i] = cam[i];
	Leader->SetPos(vector3df(0.0f, 0.0f, 0.0f));
	Leader->SetDir(vector3df(0.0f, 1.0f, 0.0f));
	// A place far from the wanted one: any blending on the first frame would show up in the exact
	// comparison below.
	State->m_CinematicCamera.CCustomCamera::SetPos(vector3df(999.0f, 999.0f, 999.0f));
	State->m_fRaceSpeed = 5.0f;
	App->m_uDt = 40;

	run(&GameState::Update_ZaveraScene_Prog, 0);
	EXPECT_EQ(vector3df(0.0f, -400.0f, 200.0f), State->m_CinematicCamera.GetPos());
	EXPECT_EQ(vector3df(0.0f, 0.0f, 100.0f), State->m_CinematicCamera.GetTarget());

	// Speed 5 and 40 ms: halfway toward the wanted place.
	Leader->SetPos(vector3df(100.0f, 0.0f, 0.0f));
	run(&GameState::Update_ZaveraScene_Prog, 40);
	const vector3df eye = State->m_CinematicCamera.GetPos();
	// The rider moved 100 in x, so the eye's wanted x goes from 0 to 100 and half of that is 50.
	// His y did not change, so the eye stays at -400.
	EXPECT_FLOAT_EQ(50.0f, eye.X);
	EXPECT_FLOAT_EQ(-400.0f, eye.Y);
	EXPECT_FLOAT_EQ(50.0f, State->m_CinematicCamera.GetTarget().X);
}

// A film ends with whatever up vector its last key had (a talk's or the mount's cut scene): the
// race's camera stands upright all the same, on its first frame and as it follows the rider.
TEST_F(BattleTransition, TheRaceCameraStandsUprightWhateverUpTheLastFilmLeft)
{
	const float cam[6] = {-400.0f, 0.0f, 200.0f, 0.0f, 0.0f, 100.0f};
	for (int i = 0; i < 6; ++i)
		State->m_fZaveraCam[i] = cam[i];
	Leader->SetPos(vector3df(0.0f, 0.0f, 0.0f));
	Leader->SetDir(vector3df(0.0f, 1.0f, 0.0f));
	// An up vector leaning to the side, as a film could leave it; if the race kept it, the view
	// would be rolled.
	State->m_CinematicCamera.SetUp(vector3df(0.7f, 0.0f, 0.7f));
	State->m_fRaceSpeed = 5.0f;
	App->m_uDt = 40;
	for (const u32 t : {0u, 40u})
	{
		run(&GameState::Update_ZaveraScene_Prog, t);
		const vector3df up = State->m_CinematicCamera.GetUpVec();
		const vector3df front = State->m_CinematicCamera.GetFrontVec();
		// No roll: the up vector has no part across the view, only along the upright plane.
		const vector3df across = front.crossProduct(vector3df(0.0f, 0.0f, 1.0f)).normalize();
		EXPECT_NEAR(0.0f, up.dotProduct(across), 1e-4f) << "rolled at " << t << " ms";
		// On the first frame the view drops 100 over 400 units, so an upright up vector has z =
		// 400 / sqrt(400² + 100²), about 0.97.
		EXPECT_GT(up.Z, 0.9f) << t;
		EXPECT_NEAR(0.0f, up.dotProduct(front), 1e-4f) << t;
		// Turns the rider after the first frame, so the second one checks the camera while it is
		// swinging round to a new heading.
		Leader->SetDir(vector3df(1.0f, 1.0f, 0.0f).normalize());
	}
}

TEST_F(BattleTransition, TheRaceRidesAlongTheCameraAndTheTiltSteers)
{
	SZaveraRaceInfo& info = CZaveraRaceManager::GetInstance()->GetRaceInfo("steer_course");
	info.startPos = vector3df(0.0f, 0.0f, 0.0f);
	info.flagPos[1] = vector3df(0.0f, 5000.0f, 0.0f);
	CZaveraRaceManager::GetInstance()->AddLimitTime("steer_course", 1, 60000, std::list<int>());
	State->m_strRaceMap = "steer_course";
	State->m_nRaceType = 1;
	State->Update_ZaveraScene_Loading();
	// Read only after loading, since loading may change who the field character is.
	CPlayer* rider = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, rider);
	// The application moves the game's own state.
	struct GameOfTheApp
	{
		// Points the global instance at the test's state for the length of the test body. The
		// destructor puts the old value back on every way out of the body, before TearDown frees
		// the state.
		explicit GameOfTheApp(GameState* state) : Before(GameState::m_pInstance) { GameState::m_pInstance = state; }
		~GameOfTheApp() { GameState::m_pInstance = Before; }
		GameState* Before;
	} game(State.get());
	State->m_chProcMode = PROC_ZAVERA_PROG;
	CCustomCamera& camera = State->m_BattleCamera;
	camera.CCustomCamera::SetPos(vector3df(0.0f, -600.0f, 300.0f));
	camera.CCustomCamera::SetDir(vector3df(0.0f, 1.0f, 0.0f));
	State->m_pCurCamera = &camera;
	State->m_fRaceSpeed = 5.0f;
	App->m_uDt = 40;
	// The tilt is a global that other tests read too, so it is put back at the end.
	const float tiltBefore = mAccelerometerY;
	CZaveraRace& race = CZaveraRaceManager::GetInstance()->GetRace();

	struct Case
	{
		int raceState;
		bool paused;
		float tilt;
		bool rides;
		float ground;
	};
	// The ground's normal z under the rider: on a slope (0.7 or less) the step is shorter.
	const Case cases[] = {{RACE_START, false, 0.0f, false, 1.0f}, {RACE_RACING, true, 0.0f, false, 1.0f},
		{RACE_RACING, false, 0.0f, true, 1.0f}, {RACE_RACING, false, 0.5f, true, 1.0f},
		{RACE_RACING, false, -0.5f, true, 1.0f}, {RACE_RACING, false, 0.5f, true, 0.7f},
		{RACE_FINISH, false, 0.5f, false, 1.0f}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "state " << c.raceState << " paused " << c.paused << " tilt " << c.tilt << " ground " << c.ground);
		race.StateStart(c.raceState);
		CZaveraRaceManager::GetInstance()->SetPause(c.paused);
		// These lines wipe what the previous case left. Without them, a push or a speed of 5 from
		// a riding case would make the next one that must not ride fail.
		rider->StopMove();
		rider->m_vPushDir = vector3df(0.0f, 0.0f, 0.0f);
		rider->SetSpeed(1.0f, 1.0f);
		// Built to have unit length: for a z of 0.7 the y part is sqrt(1 - 0.49), about 0.714.
		rider->m_vLastCollisionNormal = vector3df(0.0f, std::sqrt(1.0f - c.ground * c.ground), c.ground);
		State->m_fRaceHandle = 0.0f;
		// Each case starts from a bird heading along the camera.
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		rider->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		mAccelerometerY = c.tilt;
		App->UpdateInput();
		if (!c.rides)
		{
			// Before the start, in a pause and after the finish the input must not push the rider,
			// and his speed stays at the 1 set above, even with the device tilted.
			EXPECT_EQ(0u, rider->m_uMoveMode & CMovement::MOVE_PUSH);
			EXPECT_FLOAT_EQ(1.0f, rider->m_fSpeed);
			continue;
		}
		// Ahead along the bird's heading, turned by the tilt for the frame (a full lean, half a g,
		// at the turn's highest rate; right of the camera for a lean to the right), and as long as
		// the race speed (seven tenths of it on a slope); the walk takes the race speed too.
		EXPECT_NE(0u, rider->m_uMoveMode & CMovement::MOVE_PUSH);
		EXPECT_FLOAT_EQ(c.tilt, State->m_fRaceHandle);
		const float turn = CZaveraRaceManager::MaxTurnRate * 0.04f * std::max(-1.0f, std::min(1.0f, c.tilt / CZaveraRaceManager::FullHandle));
		// Turns the camera's forward direction by the angle towards its right: cosine along
		// forward, sine along right.
		vector3df want = vector3df(0.0f, 1.0f, 0.0f) * std::cos(turn) + camera.GetRightVec() * std::sin(turn);
		// The comparison is strict, so a z of exactly 0.7 already counts as a slope: 5 times 0.7
		// is 3.5.
		want *= c.ground > 0.7f ? 5.0f : 3.5f;
		if (c.tilt != 0.0f)
		{
			// Multiplying by the tilt makes one check serve both sides: for a lean of -0.5 the
			// part along the right is negative, and the product is positive again.
			EXPECT_GT(rider->m_vPushDir.dotProduct(camera.GetRightVec()) * c.tilt, 0.0f) << "turns the way of the lean";
		}
		EXPECT_NEAR(want.X, rider->m_vPushDir.X, 1e-4f);
		EXPECT_NEAR(want.Y, rider->m_vPushDir.Y, 1e-4f);
		EXPECT_FLOAT_EQ(5.0f, rider->m_fSpeed);
		EXPECT_FLOAT_EQ(5.0f, rider->m_fBaseSpeed);
	}
	// The tilt turns the bird alike at any frame's length: a full lean held for 400 ms turns it
	// by 400 ms of the highest rate, in 25 frames of 16 ms, 10 of 40 or 4 of 100; it holds the
	// new heading once the lean ends.
	race.StateStart(RACE_RACING);
	CZaveraRaceManager::GetInstance()->SetPause(false);
	// The angle for 400 ms, which is the same for all three frame lengths because each of them
	// divides 400 evenly.
	const float held = CZaveraRaceManager::MaxTurnRate * 0.4f;
	for (const u32 dt : {40u, 16u, 100u})
	{
		SCOPED_TRACE(testing::Message() << dt << " ms a frame");
		App->m_uDt = dt;
		// The heading is kept from frame to frame, so it must be cleared here or the next frame
		// length would start from the last one's turn.
		State->setRaceHeading(vector3df(0.0f, 0.0f, 0.0f));
		rider->SetDir(vector3df(0.0f, 1.0f, 0.0f));
		rider->m_vLastCollisionNormal = vector3df(0.0f, 0.0f, 1.0f);
		mAccelerometerY = 0.5f;
		// The bird makes its way in the open, as the physics step would carry it: a bird that
		// makes none is held and turns off what holds it.
		for (u32 t = 0; t < 400; t += dt)
		{
			App->UpdateInput();
			rider->m_vPos += rider->m_vPushDir * (CZaveraRaceSteering::OpenWay * float(dt));
		}
		mAccelerometerY = 0.0f;
		// One more frame without tilt: the push it sets must still point along the heading
		// reached, which shows that the heading neither springs back nor turns on.
		App->UpdateInput();
		// On level ground the push is as long as the race speed, so dividing by 5 leaves a unit
		// direction to compare with sine and cosine.
		const vector3df step = rider->m_vPushDir * (1.0f / 5.0f);
		EXPECT_NEAR(std::sin(held), step.X, 1e-3f);
		EXPECT_NEAR(std::cos(held), step.Y, 1e-3f);
	}
	App->m_uDt = 40;
	CZaveraRaceManager::GetInstance()->SetPause(false);
	// TearDown does not touch the race manager, so the course and the running race are cleared
	// here.
	CZaveraRaceManager::GetInstance()->UnInit();
	mAccelerometerY = tiltBefore;
}

TEST_F(BattleTransition, SwitchCameraStopsTheCinematicCameraAndCarriesThePose)
{
	CCinematicCamera& cinematic = State->m_CinematicCamera;
	State->m_pCurCamera = &cinematic;
	cinematic.CCustomCamera::SetPos(vector3df(10.0f, 20.0f, 30.0f));
	cinematic.CCustomCamera::SetDir(vector3df(0.0f, 1.0f, 0.0f));
	cinematic.m_uFollowObject = 12;
	// Starts a turn, so that IsTurning() being false afterwards proves that the switch stopped it.
	cinematic.DoRotation(1.0f, 500);

	State->SwitchCamera(&State->m_BattleCamera);
	EXPECT_EQ(&State->m_BattleCamera, State->m_pCurCamera);
	EXPECT_EQ(0u, cinematic.m_uFollowObject);
	EXPECT_FALSE(cinematic.IsTurning());
	EXPECT_FALSE(cinematic.IsAnimating());
	// The target is set 1000 units ahead of the eye: y is 20 + 1000 = 1020. The same distance
	// gives -5 + 1000 = 995 further down.
	EXPECT_EQ(vector3df(10.0f, 1020.0f, 30.0f), cinematic.GetTarget());
	EXPECT_EQ(vector3df(10.0f, 20.0f, 30.0f), State->m_BattleCamera.GetPos());
	EXPECT_EQ(vector3df(0.0f, 1.0f, 0.0f), State->m_BattleCamera.GetFrontVec());

	// The field camera takes nothing; the same camera again changes nothing.
	State->m_FieldCamera.CCustomCamera::SetPos(vector3df(-5.0f, 0.0f, 0.0f));
	// The battle camera took over the pose of the camera before it, but the field camera must keep
	// its own position.
	State->SwitchCamera(&State->m_FieldCamera);
	EXPECT_EQ(vector3df(-5.0f, 0.0f, 0.0f), State->m_FieldCamera.GetPos());
	State->m_BattleCamera.CCustomCamera::SetPos(vector3df(1.0f, 1.0f, 1.0f));
	State->SwitchCamera(&State->m_FieldCamera);
	EXPECT_EQ(&State->m_FieldCamera, State->m_pCurCamera);

	// Into the cinematic camera: position and both targets from the current camera.
	State->m_FieldCamera.CCustomCamera::SetDir(vector3df(1.0f, 0.0f, 0.0f));
	State->SwitchCamera(&cinematic);
	EXPECT_EQ(vector3df(-5.0f, 0.0f, 0.0f), cinematic.GetPos());
	// Current and wanted values must both be set; if only the current ones were, the camera would
	// start drifting towards an old goal.
	EXPECT_EQ(vector3df(-5.0f, 0.0f, 0.0f), cinematic.GetWantedPos());
	EXPECT_EQ(vector3df(995.0f, 0.0f, 0.0f), cinematic.GetTarget());
	EXPECT_EQ(vector3df(995.0f, 0.0f, 0.0f), cinematic.GetLookPoint());
}

TEST_F(BattleTransition, MountCallCutSceneAndRaceScriptsGetTheirCalls)
{
	CScriptManager* scripts = CScriptManager::GetInstance();
	ASSERT_TRUE(scripts->Create("./data/script"));
	// The script functions only record their calls: the cut scene keeps its arguments in a table,
	// and the two ride functions add 1 and 10, so the sum shows which of them ran.
	scripts->CallString("function ZaveraCutScene(...) zc = {...} end\n"
	                    "rides = 0\n"
	                    "function ZadozodRideZavera() rides = rides + 1 end\n"
	                    "function ZadozodGetoffZavera() rides = rides + 10 end\n",
		"bt_cut", false, nullptr);
	State->m_pWorldMapMgr->m_vSpecialZonePos = vector3df(100.0f, 200.0f, 0.0f);
	EXPECT_EQ(1, State->Update_UseZaveraItemScene());

	lua_State* L = scripts->GetState();
	const float k = 1.0f / std::sqrt(2.0f);
	// About 424.26, used both as height and as distance: the third triple has y = 200 + 424.26 =
	// 624.26.
	const float h = 600.0f * k;
	// No ground under the point: its height is kept.
	const float expected[15] = {100, 200, h, 0, k, k, 100, 200 + h, h, 0, -1, 0, 100, -800, h};
	lua_getglobal(L, "zc");
	ASSERT_TRUE(lua_istable(L, -1));
	EXPECT_EQ(15u, lua_objlen(L, -1));
	for (int i = 0; i < 15; ++i)
	{
		// Lua tables count from 1, hence i + 1. Each value pushed is popped again in the same
		// pass, so that index -1 is the table at the start of the next.
		lua_rawgeti(L, -1, i + 1);
		EXPECT_NEAR(expected[i], lua_tonumber(L, -1), 0.01) << "number " << i + 1;
		lua_pop(L, 1);
	}
	lua_pop(L, 1);

	// The ride needs zadozod in the party; SetUp only adds lysty.
	member("zadozod");
	// A course is run only with a flag to take.
	CZaveraRaceManager::GetInstance()->GetRaceInfo("bt_course2").flagPos[1] = vector3df(0, 500, 0);
	State->m_strRaceMap = "bt_course2";
	State->Update_ZaveraScene_Loading();
	State->Update_ZaveraScene_End();
	lua_getglobal(L, "rides");
	// 1 from getting on plus 10 from getting off: each function was called once.
	EXPECT_EQ(11, static_cast<int>(lua_tonumber(L, -1)));
	lua_pop(L, 1);
	scripts->CleanUp();
}

TEST_F(BattleTransition, OkOnTheMountItemsPopupCallsTheZaveraOnce)
{
	CScriptManager* scripts = CScriptManager::GetInstance();
	ASSERT_TRUE(scripts->Create("./data/script"));
	scripts->CallString("calls = 0 function ZaveraCutScene(...) calls = calls + 1 end\n", "bt_mount", false, nullptr);
	CPlayer* hero = member("zadozod");
	State->m_PartySystem.SetLeader("zadozod", true);
	// The popup's OK works only while this flag is set, and handling it clears the flag, so a
	// repeated OK cannot call the mount twice.
	hero->m_bZaveraItemPending = true;
	State->OnMenuEvent(CPlayer::MountMenuEvent);
	EXPECT_FALSE(hero->m_bZaveraItemPending);
	// A second OK without a pending call, or another code, calls nothing.
	State->OnMenuEvent(CPlayer::MountMenuEvent);
	State->OnMenuEvent(CPlayer::MountMenuEvent + 1);
	lua_State* L = scripts->GetState();
	lua_getglobal(L, "calls");
	EXPECT_EQ(1, static_cast<int>(lua_tonumber(L, -1)));
	lua_pop(L, 1);
	scripts->CleanUp();
}

TEST_F(BattleTransition, HudSeesTheFightersAndPointsAtThemThroughTheLink)
{
	area(0.0f, 0.0f, 50.0f);
	monster(vector3df(0.0f, 100.0f, 0.0f), vector3df(0.0f, -1.0f, 0.0f), {"wolf", "bat"});
	load();
	ASSERT_EQ(PROC_BATTLE_PROG, State->m_chNextProcMode);
	BattleGameLink& link = BattleGameLink::Instance();

	const std::vector<BattleHudFighter> party = link.GetFighters(true);
	ASSERT_EQ(1u, party.size());
	// Slots run on from the party to the enemies: with one party member in slot 0, the enemies
	// start at 1.
	EXPECT_EQ(0, party[0].slot);
	EXPECT_EQ("lysty", party[0].name);
	const std::vector<BattleHudFighter> enemies = link.GetFighters(false);
	ASSERT_EQ(2u, enemies.size());
	EXPECT_EQ(1, enemies[0].slot);
	EXPECT_EQ("wolf", enemies[0].name);
	EXPECT_EQ(100, enemies[0].hp);
	EXPECT_EQ(100, enemies[0].maxHp);
	EXPECT_EQ(2, enemies[1].slot);
	EXPECT_EQ("bat", enemies[1].name);

	// Slots outside the six are dropped before they reach the battle.
	link.SelectedTarget({2, 9, -1});
	// Of 2, 9 and -1 only 2 names a slot from 0 to 5, and it is "bat" in this battle.
	EXPECT_EQ((std::list<short>{2}), State->m_pBattleMgr->m_listTarget);
}
