// The party the story scripts change (joining, leaving and coming back as one left), the
// dialogue box, the cut-scene skip and script-made NPCs, over a small level table and item
// table and the game's own dialogue screen class.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/data/CResourceDic.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CAbilityLevelManager.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/CPhysicalWorld.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Dialog.h"
#include "tests/game/rpg/InventoryFixture.h"

namespace
{

namespace partydialoguetest
{

//! Max EXP of a level: 100 a level.
unsigned maxExp(unsigned level) { return 100 * level; }

} // namespace partydialoguetest

// Drives the real GameState party, dialogue and NPC calls over data built in SetUp: a generated
// level table, two character entries and the game's scripts. The state, script manager and tables
// are singletons, so SetUp starts from a fresh GameState and TearDown empties what was filled,
// party first. Menus belongs to the fixture and holds the dialogue screen that the state's calls
// show and hide.
class PartyDialogueTest : public rpgtest::Possessions
{
protected:
	void SetUp() override
	{
		Possessions::SetUp();
		std::string rows = "key:int\tmaxexp:int\thp:int\tmp:int\tatk:int\tdef:int\tacc:int\teva:int\tcrit:int\t"
						   "matk:int\tmdef:int\n";
		// The row key is index * 100 + level, so each of the two characters has levels 0 to 50.
		// Index 1 at level 3 gives key 103 with 300 max EXP, 1030 HP and 103 MP.
		for (unsigned index : {0u, 1u})
			for (unsigned level = 0; level <= 50; ++level)
				rows += std::to_string(index * 100 + level) + "\t" + std::to_string(partydialoguetest::maxExp(level)) + "\t" +
					std::to_string(1000 + 10 * level) + "\t" + std::to_string(100 + level) + "\t50\t30\t20\t10\t5\t40\t25\n";
		table("CHAR_EXP.she", rows);
		Singleton<CAbilityLevelManager>::GetInstance()->Set("data/odsbinary/CHAR_EXP.she");
		CCharacterManager* db = CCharacterManager::GetInstance();
		for (const char* key : {"zadozod", "lysty"})
		{
			CCharacterInfo info;
			info.Key = key;
			// Distinct values, so that the test of a leaving member can tell which entry was
			// stored: position 1 holds 5.
			info.Skills = {4, 5, 6};
			db->m_mapCharInfo[key] = info;
		}

		// Output printed while the scripts load is swallowed to keep the test log readable; the
		// result is asserted only after the capture has ended.
		testing::internal::CaptureStdout();
		const bool scripts = CScriptManager::GetInstance()->Create("./data/script");
		testing::internal::GetCapturedStdout();
		ASSERT_TRUE(scripts);
		// Defines an empty script function under this name, so that a call to it does nothing.
		CScriptManager::GetInstance()->CallString("function Skill_Level_Inspection() end", nullptr, false, nullptr);

		// Frees the instance an earlier test may have left, so that the party, the save header and
		// the stored equipment start empty.
		GameState::FreeInstance();
		State = GameState::GetInstance();
		Menus.init();
		Menus.LoadSwf(MenuMgr::SlotDialog);
	}

	void TearDown() override
	{
		// The members go while their GameState still exists; the tables they were built from are
		// cleared afterwards.
		State->m_PartySystem.ReleaseAll();
		GameState::FreeInstance();
		CScriptManager::GetInstance()->CleanUp();
		Singleton<CAbilityLevelManager>::GetInstance()->Clear();
		CCharacterManager::GetInstance()->m_mapCharInfo.clear();
		CResourceDic::GetInstance()->Reset();
		Possessions::TearDown();
	}

	// Null when the slot is empty or holds another screen class, so callers assert the result
	// first.
	UI_Dialog* dialog() const { return dynamic_cast<UI_Dialog*>(Menus.getSlot(MenuMgr::SlotDialog)); }

	GameState* State = nullptr;
	MenuMgr Menus;
};

} // namespace

TEST_F(PartyDialogueTest, AMemberComesBackAsItLeft)
{
	// Both cases must end at level 3. In the second, 250 EXP passes the 100 of level 1 and the 200
	// of level 2 but not the 300 of level 3, so the climb from level 1 stops there.
	struct Case
	{
		int rejoinLevel;
		const char* why;
	} cases[] = {{0, "level argument 0: the stored level"}, {1, "level 1 first, then the stored EXP levels it up"}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.why);
		State->AddPartyMember("zadozod", "zadozod", 5);
		State->AddPartyMember("lysty", "lysty", 3);
		CPlayer* lysty = State->m_PartySystem.GetPartyMember("lysty");
		ASSERT_NE(nullptr, lysty);
		// 250 lies between the limits of levels 2 and 3, so it agrees with the level 3 she joined
		// at. HP and MP are set well below the table's 1030 and 103, so a refill on rejoining
		// would show.
		lysty->SetEXP(250, false);
		lysty->SetHP(500);
		lysty->SetMP(40);
		ASSERT_TRUE(lysty->AddItemToEquipment_Load(11001, 777));
		CItem armour = items()->GetItem(11001u);
		// The shard holder finds an item by its serial, so this copy gets the serial of the
		// equipped piece, 777, before it is registered. That ties the shard to the armour she
		// wears.
		armour.m_nSerial = 777;
		if (!shards()->IsFindItem(777))
			shards()->AddItem(armour);
		ASSERT_EQ(1, shards()->AddShardToSlot(777, 1, items()->GetItem(31001u)));

		State->DeletePartyMember("lysty");
		EXPECT_EQ(nullptr, State->m_PartySystem.GetPartyMember("lysty"));
		// Index 1 is Lysty's own place in the save header. This is a reference, so it has to be
		// read before the header is replaced at the end of the pass.
		const _SaveMemberSummary& kept = State->m_SaveHeader.Summary[1];
		EXPECT_EQ(3u, kept.uLevel);
		EXPECT_EQ(250u, kept.uExp);
		EXPECT_EQ(500u, kept.uHP);
		EXPECT_EQ(40u, kept.uMP);
		EXPECT_EQ(5u, kept.uSkills[1]);
		ASSERT_EQ(1u, State->m_vecSavedEquip[1].size());
		EXPECT_EQ(11001u, State->m_vecSavedEquip[1][0].uID);
		EXPECT_EQ(1, State->m_vecSavedEquip[1][0].nOwner);
		// The shard is stored with the armour, under the slot number it was put in. After the
		// holders are cleared below, this record is what the rejoin has to rebuild it from.
		EXPECT_EQ(31001u, State->m_vecSavedEquip[1][0].uShard[1]);

		// As after a load: the shard holders are gone, the stored member is not.
		shards()->Clear();
		State->AddPartyMember("lysty", "lysty", c.rejoinLevel);
		lysty = State->m_PartySystem.GetPartyMember("lysty");
		ASSERT_NE(nullptr, lysty);
		EXPECT_EQ(3u, lysty->m_Level);
		EXPECT_EQ(250u, lysty->GetAbility().EXP);
		EXPECT_EQ(11001u, lysty->GetEquipmentItem(1).m_nID);
		EXPECT_EQ(777u, lysty->GetEquipmentItem(1).m_nSerial);
		EXPECT_EQ(31001u, shards()->GetShardSlotItemID(777, 1));
		// HP and MP are checked only when the stored level is used directly; the other case goes
		// through level-ups, and nothing is claimed about them there.
		if (c.rejoinLevel == 0)
		{
			EXPECT_EQ(500.0f, lysty->GetAbility().HP) << "the stored HP comes after the level set-up";
			EXPECT_EQ(40.0f, lysty->GetAbility().MP);
		}
		EXPECT_EQ(lysty, State->m_PartySystem.m_pPartyOrder[1]);
		EXPECT_EQ(lysty, State->GetPartyMember(1));
		// The fixture is shared by both cases, so members, summary, stored equipment and shards
		// are wiped by hand. A leftover equipment entry would break the size check of the next
		// pass.
		State->m_PartySystem.ReleaseAll();
		State->m_SaveHeader = _KVSaveHeader();
		State->m_vecSavedEquip[1].clear();
		shards()->Clear();
	}
}

TEST_F(PartyDialogueTest, NewMembersTakeTheirLevelOrTheLeaders)
{
	State->AddPartyMember("zadozod", "zadozod", 7);
	// Nothing is stored for her yet, so 0 cannot mean a stored level here as it does on a rejoin.
	State->AddPartyMember("lysty", "lysty", 0);
	EXPECT_EQ(7u, State->m_PartySystem.GetPartyMember("lysty")->m_Level) << "a first join at 0 takes the leader's";
	EXPECT_EQ(State->m_PartySystem.GetPartyMember("zadozod"), State->m_PartySystem.m_pLeader);

	// The pointer is kept to show that the second join leaves the same object in place, not a new
	// one at level 20.
	CPlayer* before = State->m_PartySystem.GetPartyMember("lysty");
	State->AddPartyMember("lysty", "lysty", 20);
	EXPECT_EQ(before, State->m_PartySystem.GetPartyMember("lysty")) << "joining twice changes nothing";
	EXPECT_EQ(7u, before->m_Level);
	State->DeletePartyMember("taric");
	EXPECT_EQ(0u, State->m_SaveHeader.Summary[2].uLevel) << "leaving as a non-member stores nothing";
}

TEST_F(PartyDialogueTest, ResetBuildsTheSavedPartyOrZadozodAlone)
{
	// The save header is still blank here, which gives the party of Zadozod alone.
	State->ResetPartySystem();
	ASSERT_EQ(1u, State->m_PartySystem.m_mapMember.size());
	ASSERT_NE(nullptr, State->m_PartySystem.m_pLeader);
	EXPECT_EQ("zadozod", State->m_PartySystem.m_pLeader->m_Name);
	State->m_PartySystem.ReleaseAll();

	// With the version set, the header counts as a written save and its names are used.
	State->m_SaveHeader.uVersion = _KVSaveHeader::Version;
	std::memcpy(State->m_SaveHeader.szPartyName[0], "lysty", 6);
	// A full 16-byte field has no terminator.
	std::memcpy(State->m_SaveHeader.szPartyName[1], "zadozodzadozodza", 16);
	// Name 2 is left empty on purpose: the gap is closed up, so name 3 becomes the third in the
	// party order.
	std::memcpy(State->m_SaveHeader.szPartyName[3], "zadozod", 8);
	State->ResetPartySystem();
	ASSERT_NE(nullptr, State->m_PartySystem.m_pPartyOrder[1]);
	EXPECT_EQ("lysty", State->m_PartySystem.m_pPartyOrder[0]->m_Name);
	EXPECT_EQ("zadozodzadozodza", State->m_PartySystem.m_pPartyOrder[1]->m_Name);
	EXPECT_EQ("zadozod", State->m_PartySystem.m_pPartyOrder[2]->m_Name);
	// The leader is the first of the saved order, not Zadozod by default.
	EXPECT_EQ("lysty", State->m_PartySystem.m_pLeader->m_Name);
}

TEST_F(PartyDialogueTest, TheDialogueBoxKeepsItsTextsAndTheSkipHidesTheOpenBox)
{
	UI_Dialog* box = dialog();
	ASSERT_NE(nullptr, box);
	State->SetDialogNameText("Edmund");
	State->SetDialogText("Hold the gate.");
	State->ShowDialogUI(true, 1, nullptr, nullptr);
	EXPECT_TRUE(State->m_bPopupShown);
	EXPECT_EQ(1, box->m_dialogMode);
	EXPECT_TRUE(box->m_showFlag[1]);
	EXPECT_EQ("Edmund", State->m_strDialogName);
	State->ShowDialogUI(true, -1, "Again.", nullptr);
	EXPECT_EQ("Again.", State->m_strDialogText);
	EXPECT_EQ("Edmund", State->m_strDialogName) << "a null name keeps the stored one";
	// Null clears the name here, whereas a null name passed to ShowDialogUI above leaves the
	// stored one alone.
	State->SetDialogNameText(nullptr);
	EXPECT_EQ("", State->m_strDialogName);

	State->StartCutSceneSkip();
	EXPECT_FALSE(box->m_showFlag[1]) << "the open talk box is hidden";
	EXPECT_FALSE(State->m_bPopupShown);
	EXPECT_EQ(1000, State->m_nCutSceneSkipDelay);

	// No box open: only the countdown starts.
	State->m_nCutSceneSkipDelay = -1;
	// The flag is raised by hand while the talk box is hidden. It must stay up, which shows that
	// the skip lowers it only when it closes an open box.
	State->m_bPopupShown = true;
	State->StartCutSceneSkip();
	EXPECT_EQ(1000, State->m_nCutSceneSkipDelay);
	EXPECT_TRUE(State->m_bPopupShown);
}

TEST_F(PartyDialogueTest, NpcsNeedAResourceAndStandWhereNoGroundIsBelow)
{
	// An unknown resource name yields null, and no NPC is made.
	EXPECT_EQ(nullptr, State->AddNPC("guard", "no_such_resource", pelune::core::vector3df(1, 2, 3)));
	_CResourceElement element;
	element.name = "pd_villager";
	element.firstFile = "villager.bdae";
	CResourceDic::GetInstance()->AddResource(element);

	// An empty world has no ground to drop the NPC onto, so the height asked for, 30, must be
	// kept.
	CPhysicalWorld world;
	State->m_pPhysicsWorld = &world;
	CCharNPC* npc = State->AddNPC("pd_guard", "pd_villager", pelune::core::vector3df(100.0f, 200.0f, 30.0f));
	ASSERT_NE(nullptr, npc);
	EXPECT_EQ("pd_guard", npc->GetRegistBaseName());
	EXPECT_EQ("pd_villager", npc->m_strResourceName);
	EXPECT_NEAR(100.0f, npc->m_vPos.X, 1e-3f);
	EXPECT_NEAR(200.0f, npc->m_vPos.Y, 1e-3f);
	EXPECT_NEAR(30.0f, npc->m_vPos.Z, 1e-3f);
	EXPECT_EQ(0, npc->m_nNaviGroup);
	EXPECT_EQ(CCharNPC::TENDENCY_GAZE, npc->m_nTendency);
	// The state tracks the NPC in its own set besides the physics world, so both are checked here
	// and both have to be emptied below.
	EXPECT_EQ(1u, State->m_setNPC.count(npc));
	EXPECT_TRUE(world.HasPhysicsObj(npc));
	EXPECT_NE(0, npc->m_nFlags & 0x10);
	// The world is a local object, so it is emptied and the state's pointer to it cleared before
	// it goes out of scope. The NPC leaves the state's set before its release, so the set holds no
	// dangling pointer.
	world.DestoryWorld(-1);
	State->m_pPhysicsWorld = nullptr;
	State->m_setNPC.clear();
	npc->Release();
}
