// The field frame: the leader's and the field characters' visibility by camera distance, the
// contact scan (touch triggers once per contact, encounters, portals, the interaction target),
// character switching and the world-map states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/LogCapture.h"
#include "app/Application.h"
#include "app/state/CBaseObjectIndex.h"
#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/CQuestDictoinary.h"
#include "game/rpg/CQuestProc.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CPotal.h"
#include "game/world/CSavePoint.h"
#include "game/world/CTreasureBox.h"
#include "game/world/CTrigger.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "menus/UI_SubQuest.h"
#include "menus/UI_WorldMap.h"
#include "scene/CEmptySceneNode.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

//! A field character with a bare scene node as its mesh.
class FieldUpdateNpc : public CCharNPC
{
public:
	explicit FieldUpdateNpc(const char* name)
	{
		m_pMeshNode = new scene::CEmptySceneNode();
		m_nFlags = 0x1D;
		SetRegistBaseName(name);
	}
};

class FieldUpdateLeader : public CPlayer
{
public:
	FieldUpdateLeader()
	{
		m_pMeshNode = new scene::CEmptySceneNode();
		m_nFlags = 0x1D;
		m_vHalfSize = core::vector3df(80.0f, 80.0f, 160.0f);
		m_fHeightOffset = 160.0f;
	}
};

template <class T>
void fieldUpdatePlace(T& object, float x, float y, float radius)
{
	object.m_vPosition = core::vector3df(x, y, 0.0f);
	object.m_vHalfSize = core::vector3df(radius, radius, radius);
}

class FieldUpdate : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { s_flash = menuTestStartFlash(); }
	static void TearDownTestSuite() { menuTestFinishFlash(s_flash); }

	void SetUp() override
	{
		CBaseObjectIndex::GetInstance();
		CQuestProc::GetInstance()->ClearAll();
		Menus.reset(new MenuMgr());
		Menus->init();
		Menus->LoadSwf(MenuMgr::SlotJoystick);
		Menus->LoadSwf(MenuMgr::SlotGetItem);
		Joystick = dynamic_cast<UI_Joystick*>(Menus->Get_Joystic());
		ASSERT_NE(nullptr, Joystick);
		Joystick->m_bShown = true;
		State.reset(new GameState());
		State->m_pApp = nullptr;
		State->m_chProcMode = PROC_FIELD;
		State->m_pCurCamera = &State->m_FieldCamera;
		Leader.reset(new FieldUpdateLeader());
		Leader->SetPos(core::vector3df(0.0f, 0.0f, 0.0f));
		Leader->SetDir(core::vector3df(1.0f, 0.0f, 0.0f));
		State->m_pFieldCharacter = Leader.get();
	}
	void TearDown() override
	{
		State.reset();
		Leader.reset();
		Menus.reset();
		CQuestProc::GetInstance()->ClearAll();
		CBaseObjectIndex::GetInstance()->Clear();
	}

	//! One contact scan with the objects as the leader's contacts.
	void scan(std::initializer_list<CAxisCollideObject*> contacts)
	{
		Leader->ClearCollisionList();
		for (CAxisCollideObject* object : contacts)
			Leader->AddAABBCollideObj(object);
		State->UpdateObject(16);
	}

	//! The leader walks a step towards +x into the contacts: a scan a step back, then one where
	//! he stands.
	void stepIn(std::initializer_list<CAxisCollideObject*> contacts)
	{
		const core::vector3df at = Leader->m_vPosition;
		Leader->m_vPosition.X = at.X - 10.0f;
		scan({});
		Leader->m_vPosition = at;
		scan(contacts);
	}

	static bool s_flash;
	std::unique_ptr<MenuMgr> Menus;
	UI_Joystick* Joystick = nullptr;
	std::unique_ptr<GameState> State;
	std::unique_ptr<FieldUpdateLeader> Leader;
};

bool FieldUpdate::s_flash = false;

} // namespace

TEST_F(FieldUpdate, CameraDistanceDecidesLeaderAndCharacterVisibility)
{
	// The leader: hidden while the camera is closer than 50 in the ground plane.
	struct LeaderCase
	{
		core::vector3df camera;
		bool shown;
	} leaderCases[] = {
		{{50.0f, 0.0f, 0.0f}, true},
		{{30.0f, 40.0f, 900.0f}, true},
		{{49.9f, 0.0f, 0.0f}, false},
		{{0.0f, 0.0f, 600.0f}, false},
	};
	for (const LeaderCase& c : leaderCases)
	{
		SCOPED_TRACE(::testing::Message() << c.camera.X << "," << c.camera.Y << "," << c.camera.Z);
		State->m_FieldCamera.SetPos(c.camera);
		State->UpdateCamera(16);
		EXPECT_EQ(c.shown, Leader->GetMeshNode()->isVisible());
	}

	// Field characters: detail 0 inside the clip distance, 1 up to 7000, hidden from 7000 on.
	State->m_FieldCamera.SetPos(core::vector3df(0.0f, 0.0f, 0.0f));
	struct NpcCase
	{
		core::vector3df at;
		bool shown;
		unsigned detail;
	} npcCases[] = {
		{{2999.0f, 0.0f, 0.0f}, true, 0},
		{{3000.0f, 0.0f, 0.0f}, true, 1},
		{{0.0f, 1800.0f, 2400.0f}, true, 1},
		{{6999.0f, 0.0f, 0.0f}, true, 1},
		{{7000.0f, 0.0f, 0.0f}, false, 5},
		{{0.0f, 4200.0f, 5600.0f}, false, 5},
	};
	std::vector<std::unique_ptr<FieldUpdateNpc>> npcs;
	for (const NpcCase& c : npcCases)
	{
		npcs.emplace_back(new FieldUpdateNpc(nullptr));
		npcs.back()->SetPos(c.at);
		npcs.back()->m_uDetailLevel = 5;
		State->m_setNPC.insert(npcs.back().get());
	}
	State->UpdateCamera(16);
	for (size_t i = 0; i < npcs.size(); ++i)
	{
		SCOPED_TRACE(::testing::Message() << "character " << i);
		EXPECT_EQ(npcCases[i].shown, npcs[i]->GetMeshNode()->isVisible());
		EXPECT_EQ(npcCases[i].detail, npcs[i]->m_uDetailLevel);
	}
	State->m_setNPC.clear();
}

TEST_F(FieldUpdate, TouchTriggerIsRaisedOncePerContact)
{
	CTrigger zone;
	zone.SetRegistBaseName("zone_gate");
	fieldUpdatePlace(zone, 10.0f, 0.0f, 1.0f);
	const test::LogCapture log;
	scan({&zone});
	scan({&zone});
	scan({&zone});
	scan({});
	scan({&zone});
	size_t count = 0;
	for (const test::LogCapture::SLine& line : log.lines())
		count += line.Text.find("ON_QUEST_TOUCH_TRIGGER = zone_gate") != std::string::npos;
	EXPECT_EQ(2u, count);
	EXPECT_EQ(1u, State->m_setTouchPrev.count(zone.GetObjectIndex()));
}

TEST_F(FieldUpdate, FieldMonsterStartsABattleUnlessTheLeaderIsDisregarded)
{
	FieldUpdateNpc monster("wolf_07");
	monster.m_pBattleNPCInfo = new GameCommon::CNPCBattleInfo::_tBattleNPCInfo();
	monster.m_pBattleNPCInfo->strMonsterType = "wolf";
	monster.SetPos(core::vector3df(120.0f, 0.0f, 0.0f));
	monster.SetDir(core::vector3df(-1.0f, 0.0f, 0.0f));

	Leader->m_bDisregard = true;
	scan({&monster});
	EXPECT_EQ(-1, State->m_chNextProcMode);
	EXPECT_EQ(nullptr, State->m_pEncounterNpc);

	Leader->m_bDisregard = false;
	scan({&monster});
	EXPECT_EQ(PROC_BATTLE_LOADING, State->m_chNextProcMode);
	EXPECT_EQ(&monster, State->m_pEncounterNpc);
	EXPECT_FLOAT_EQ(120.0f, State->m_vEncounterNpcPos.X);
	EXPECT_FLOAT_EQ(-1.0f, State->m_vEncounterNpcDir.X);
	State->m_pEncounterNpc = nullptr;
}

TEST_F(FieldUpdate, PortalsLeaveTheLevelOnlyWithALongerNameAndAnOpenGate)
{
	CPotal portal;
	fieldUpdatePlace(portal, 100.0f, 0.0f, 40.0f); // 40 + 80 reaches 100
	portal.m_strTarget = "forest2";
	portal.m_strExit = "from_village";

	// Gated by a quest that is not done while the player holds others: closed.
	CQuestDictoinary::GetInstance()->Add(9101);
	portal.m_nQuest = 9101;
	ASSERT_FALSE(CQuestProc::GetInstance()->GetActive().empty());
	stepIn({&portal});
	EXPECT_EQ(-1, State->m_chNextProcMode);
	// Done: open, but only to a leader who walks into it: one who stands where it reaches him (a
	// body grown where he stands) stays.
	CQuestProc::GetInstance()->LoadCompleted(9101);
	scan({&portal});
	scan({&portal});
	EXPECT_EQ(-1, State->m_chNextProcMode) << "passed standing";
	stepIn({&portal});
	EXPECT_EQ(PROC_LEVEL_LEAVING, State->m_chNextProcMode);
	EXPECT_EQ("forest2", State->m_strLevelName);
	EXPECT_EQ("from_village", State->m_strNextStartPos);

	// A one-character level name is a passage inside the level.
	State->m_chNextProcMode = -1;
	State->m_strLevelName = "village";
	portal.m_strTarget = "x";
	stepIn({&portal});
	EXPECT_EQ(-1, State->m_chNextProcMode);
	EXPECT_EQ("village", State->m_strLevelName);

	// Out of reach: nothing.
	portal.m_strTarget = "forest2";
	fieldUpdatePlace(portal, 121.0f, 0.0f, 40.0f);
	stepIn({&portal});
	EXPECT_EQ(-1, State->m_chNextProcMode);
}

TEST_F(FieldUpdate, InteractionTargetIsTheBestFacedCandidate)
{
	CTreasureBox ahead, aside, behind, twin;
	fieldUpdatePlace(ahead, 100.0f, 20.0f, 1.0f);   // score 0.98
	fieldUpdatePlace(twin, 200.0f, 40.0f, 1.0f);    // the same score, later in the list
	fieldUpdatePlace(aside, 10.0f, 200.0f, 1.0f);   // score 0.05
	// Behind him out of his near reach: a body a few steps at his back counts when nothing is ahead.
	fieldUpdatePlace(behind, -200.0f, 0.0f, 1.0f);  // score -1
	ahead.m_bOpened = twin.m_bOpened = aside.m_bOpened = behind.m_bOpened = false;

	scan({&aside, &ahead, &twin, &behind});
	EXPECT_EQ(&ahead, State->m_pFocusObject);
	UI_GetItem* panel = dynamic_cast<UI_GetItem*>(Menus->Get_GetItem());
	ASSERT_NE(nullptr, panel);
	EXPECT_EQ(GameCommon::UI_BUTTON_TALK, panel->getState());

	scan({&aside, &behind});
	EXPECT_EQ(nullptr, State->m_pFocusObject);
	EXPECT_EQ(GameCommon::UI_BUTTON_NONE, panel->getState());

	// A character in front is the talk target.
	FieldUpdateNpc villager("villager_3");
	villager.SetPos(core::vector3df(150.0f, 0.0f, 0.0f));
	scan({&villager});
	EXPECT_EQ(&villager, State->m_pFocusObject);
	EXPECT_EQ(&villager, State->m_pFocusNpc);
	EXPECT_EQ(GameCommon::UI_BUTTON_USE, panel->getState());

	// A score of exactly 0.1 is not enough.
	Leader->SetDir(core::vector3df(0.1f, 0.99498743f, 0.0f)); // unit length in float
	scan({&behind, &ahead});
	EXPECT_EQ(&ahead, State->m_pFocusObject); // 0.1 x 0.98 + 0.995 x 0.196 > 0.1
	fieldUpdatePlace(ahead, 200.0f, 0.0f, 1.0f);                 // score 0.1 exactly, out of near reach
	scan({&ahead});
	EXPECT_EQ(nullptr, State->m_pFocusObject);
	Leader->SetDir(core::vector3df(1.0f, 0.0f, 0.0f));

	// A switched-off character is passed over.
	GameState::SetCharEnable(&villager, false);
	scan({&villager});
	EXPECT_EQ(nullptr, State->m_pFocusNpc);
	State->m_pFocusObject = nullptr;
}

TEST_F(FieldUpdate, SetCharEnableSwitchesCollisionAndMesh)
{
	FieldUpdateNpc npc(nullptr);
	GameState::SetCharEnable(&npc, false);
	EXPECT_EQ(0, npc.m_nFlags);
	EXPECT_FALSE(npc.GetMeshNode()->isVisible());
	GameState::SetCharEnable(&npc, true);
	EXPECT_EQ(0x1D, npc.m_nFlags);
	EXPECT_TRUE(npc.GetMeshNode()->isVisible());
	GameState::SetCharEnable(nullptr, true);
}

TEST_F(FieldUpdate, WorldMapStateIsTwoOnceTheOpeningQuestIsDone)
{
	EXPECT_EQ(0, State->GetWorldMapState("fieldtest_map"));
	State->SetWorldMapState("fieldtest_map", 1);
	State->SetWorldMapState("fieldtest_map", 3);
	EXPECT_EQ(3, State->GetWorldMapState("fieldtest_map"));
	CQuestDictoinary::GetInstance()->Add(9201);
	CQuestDictoinary::GetInstance()->MapOpen("fieldtest_map", 9201);
	EXPECT_EQ(3, State->GetWorldMapState("fieldtest_map"));
	CQuestProc::GetInstance()->LoadCompleted(9201);
	EXPECT_EQ(2, State->GetWorldMapState("fieldtest_map"));
	EXPECT_EQ(0, State->GetWorldMapState(nullptr));
}

TEST_F(FieldUpdate, GuideArrowFollowsTheQuestOfThePickedButtonOnlyFromIdTwoOn)
{
	Menus->LoadSwf(MenuMgr::SlotSubQuest);
	UI_SubQuest* log = dynamic_cast<UI_SubQuest*>(Menus->getSubQuest());
	ASSERT_NE(nullptr, log);
	CNaviArrow arrow;
	State->m_pNaviArrow = &arrow;
	State->m_strLevelName = "fieldtest_level";
	CTreasureBox well, mill;
	well.SetRegistBaseName("fieldtest_well");
	fieldUpdatePlace(well, 500.0f, 0.0f, 1.0f);
	mill.SetRegistBaseName("fieldtest_mill");
	fieldUpdatePlace(mill, 0.0f, 700.0f, 1.0f);
	// The navigation groups find the objects through the application.
	Application app;
	CNaviGroupManager::GetInstance()->RegisterGroup(3, "fieldtest_well");
	CNaviGroupManager::GetInstance()->RegisterGroup(3, "fieldtest_mill");
	Leader->m_nNaviGroup = 3;
	CQuestDictoinary* dictionary = CQuestDictoinary::GetInstance();
	dictionary->Add(9301);
	dictionary->Add(9302);
	dictionary->SetNaviTarget(9301, "fieldtest_level", "fieldtest_well", 0.0f, 0.0f, 0.0f);
	dictionary->SetNaviTarget(9302, "fieldtest_level", "fieldtest_mill", 0.0f, 0.0f, 0.0f);
	dictionary->SetNaviTarget(1, "fieldtest_level", "fieldtest_mill", 0.0f, 0.0f, 0.0f);
	CQuestProc::GetInstance()->AddQuest(9301);
	CQuestProc::GetInstance()->AddQuest(9302);

	// The log's buttons as the game fills them; the movie hands back a button's index. The third
	// button carries quest 1 only to show that a pick of it is passed over.
	log->init();
	log->setQuestButton(3, 0, 9301, 0, "Well", "");
	log->setQuestButton(3, 1, 9302, 0, "Mill", "");
	log->setQuestButton(3, 2, 1, 0, "One", "");
	struct Case
	{
		int picked;
		const char* goal;
		float x, y;
	} cases[] = {
		{1, "fieldtest_mill", 0.0f, 700.0f},
		{0, "fieldtest_well", 500.0f, 0.0f},
		{2, "fieldtest_well", 500.0f, 0.0f}, // quest 1 has a target, yet is passed over
		{3, "fieldtest_well", 500.0f, 0.0f}, // past the buttons filled
		{-1, "fieldtest_well", 500.0f, 0.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << "picked " << c.picked);
		log->m_nSelectedIndex = c.picked;
		State->m_bNaviRefresh = true;
		State->UpdateNaviArrow(16);
		EXPECT_FALSE(State->m_bNaviRefresh);
		ASSERT_EQ(1u, State->m_vecNaviRoute.size());
		EXPECT_EQ(c.goal, State->m_vecNaviRoute.front());
		EXPECT_FLOAT_EQ(c.x, arrow.m_vTargetPos.X);
		EXPECT_FLOAT_EQ(c.y, arrow.m_vTargetPos.Y);
	}

	// Without a target the route is emptied.
	CQuestProc::GetInstance()->ClearAll();
	dictionary->SetNaviTarget(1, "elsewhere", "", 0.0f, 0.0f, 0.0f);
	State->m_bNaviRefresh = true;
	State->UpdateNaviArrow(16);
	EXPECT_TRUE(State->m_vecNaviRoute.empty());
	State->m_pNaviArrow = nullptr;
	CNaviGroupManager::GetInstance()->ClearAll();
}

TEST_F(FieldUpdate, EnteringTheFieldShowsOnlyTheLeaderAndClearsTheCameraTouch)
{
	FieldUpdateLeader follower;
	State->m_PartySystem.m_pPartyOrder[0] = Leader.get();
	State->m_PartySystem.m_pPartyOrder[1] = &follower;
	Leader->m_nFlags = 0;
	Leader->m_bResting = true;
	State->m_bTouchDown = true;
	State->m_nTouchId = 5;
	State->m_nTouchDeltaX = 7;
	State->m_nZoomDelta = 3;
	Joystick->m_bShown = false;
	Application app;
	State->m_pApp = &app;
	app.m_uStateTime = 0;
	State->Update_Field();
	EXPECT_EQ(0, follower.m_nFlags);
	EXPECT_FALSE(follower.GetMeshNode()->isVisible());
	EXPECT_EQ(0x1D, Leader->m_nFlags);
	EXPECT_TRUE(Leader->GetMeshNode()->isVisible());
	EXPECT_FALSE(Leader->m_bResting);
	EXPECT_FALSE(State->m_bTouchDown);
	EXPECT_EQ(-1, State->m_nTouchId);
	EXPECT_EQ(0, State->m_nTouchDeltaX);
	EXPECT_EQ(0, State->m_nZoomDelta);
	EXPECT_FALSE(Joystick->m_bShown);

	// The joystick comes back after 300 ms, not while a state change is pending.
	app.m_uStateTime = 300;
	State->Update_Field();
	EXPECT_FALSE(Joystick->m_bShown);
	app.m_uStateTime = 301;
	State->m_chNextProcMode = PROC_CINEMATIC;
	State->Update_Field();
	EXPECT_FALSE(Joystick->m_bShown);
	State->m_chNextProcMode = -1;
	State->Update_Field();
	EXPECT_TRUE(Joystick->m_bShown);
	State->m_PartySystem.m_pPartyOrder[0] = nullptr;
	State->m_PartySystem.m_pPartyOrder[1] = nullptr;
	State->m_pApp = nullptr;
}

TEST_F(FieldUpdate, TheJoystickComesBackAfterATravelByTheWorldMapWhoseSlotStaysOn)
{
	Menus->LoadSwf(MenuMgr::SlotWorldMap);
	UI_WorldMap* map = dynamic_cast<UI_WorldMap*>(Menus->getSlot(MenuMgr::SlotWorldMap));
	ASSERT_NE(nullptr, map);
	Application app;
	State->m_pApp = &app;
	app.m_uStateTime = 301;
	Joystick->m_bShown = false;
	map->init();
	State->Update_Field();
	EXPECT_FALSE(Joystick->m_bShown) << "not while the world map is open";

	// The travel leaves the map's slot on (the level change takes the screen away).
	map->OnFSCommand("3", "plain");
	ASSERT_FALSE(map->isOpen());
	ASSERT_TRUE(Menus->getSlotState(MenuMgr::SlotWorldMap).visible);
	State->Update_Field();
	EXPECT_TRUE(Joystick->m_bShown);
	State->m_pApp = nullptr;
}
