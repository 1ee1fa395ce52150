// The party's skills from the build's asset folder: after global loading a battle of the
// demo's two members against two wolves and a boar, in which Lysty's steal, call, hex and bond
// run through the command path with the demo's own tables, scripts and clips: the boar's honey
// reaches the inventory and a second steal finds nothing, the spirit Agir comes, strikes every
// enemy and leaves, the hex shrinks a wolf's defence, and the bond makes Lysty repeat
// Zadozod's blow.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "tests/app/DemoContentApp.h"
#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CTextManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ISceneNode.h"
#include "tests/support/LogCapture.h"

using namespace pelune;

namespace
{

// Ids of content/tables: Lysty's skills and what the boar carries.
const s32 StealSkill = 4;
const s32 CallSkill = 5;
const s32 HexSkill = 6;
const s32 BondSkill = 100;
const int Honey = 21201;
// The run's seed: with it no blow of these tests is dodged (with seed 5 the wolf dodges the
// bond's blow).
const pelune::u32 PartySkillsSeed = 3;

class ContentPartySkills : public apptest::DemoContentApp
{
protected:
	void SetUp() override
	{
		// The battle's dodges and the hex's chance follow the seed.
		GameSeed::apply(PartySkillsSeed);
		ASSERT_NO_FATAL_FAILURE(startDemo("content_party_skills", "en"));
		State = GameState::GetInstance();
		ASSERT_NE(nullptr, State->m_pBattleMgr);
		Db = CCharacterManager::GetInstance();
		for (const char* key : {"lysty", "zadozod", "wolf", "boar", "agir"})
			ASSERT_EQ(1u, Db->m_mapCharInfo.count(key)) << key;
		std::vector<std::string> party = {"lysty", "zadozod"};
		std::vector<std::string> enemies = {"wolf", "boar", "wolf"};
		CBattleManager* battle = State->m_pBattleMgr;
		battle->Init(2, party, 3, enemies, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 1.0f, 0.0f),
			300.0f, true, GameCommon::ENCOUNT_NORMAL);
		Started = true;
		battle->SetGameState(GAME_STATE_PLAY);
		Lysty = Db->GetCharacterLogic(0, TEAM_PLAYER);
		Zadozod = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_NE(nullptr, Zadozod);
		ASSERT_EQ("lysty", Lysty->m_CharInfo.Key);
		for (u16 i = 0; i < 3; ++i)
		{
			Enemies[i] = Db->GetCharacterLogic(i, TEAM_ENEMY);
			ASSERT_NE(nullptr, Enemies[i]) << i;
			ASSERT_NE(nullptr, Enemies[i]->GetMeshNode()) << "the battle model of enemy " << i;
		}
		ASSERT_EQ("boar", Enemies[1]->m_CharInfo.Key);
	}
	void TearDown() override
	{
		if (Started && State && State->m_pBattleMgr)
			State->m_pBattleMgr->UnInit();
		finishDemo();
		GameSeed::clear();
	}

	void frame(unsigned ms)
	{
		for (int slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (CCharacterLogic* f = Db->GetCharacterLogic(static_cast<s16>(slot)))
				f->Update(ms);
		if (State->m_pPhysicsWorld)
			State->m_pPhysicsWorld->UpdateWorld(ms);
		CEffectManager::GetInstance()->Update(static_cast<int>(ms));
	}
	//! The HUD's path for one command of Lysty's: queued with its targets, then confirmed; the
	//! frames run until she stands idle again (at most frames of 33 ms).
	void use(s32 skill, std::list<short> targets, int frames = 400)
	{
		const std::list<s32> offered = Lysty->GetTotalSkillList();
		ASSERT_NE(offered.end(), std::find(offered.begin(), offered.end(), skill)) << "skill " << skill << " in her skill tab";
		Lysty->PushActionWaitListInUI(skill, -1, targets);
		std::vector<int> confirm = {Lysty->m_Index};
		State->m_pBattleMgr->OnBattleCommand(5, confirm);
		ASSERT_EQ(CCharacterLogic::KIND_ATTACK, Lysty->GetKind()) << "skill " << skill << " started";
		run([&] { return Lysty->GetKind() == CCharacterLogic::KIND_IDLE && Lysty->m_SummonList.empty(); }, frames);
	}
	template <class Done>
	void run(Done done, int frames)
	{
		for (int f = 0; f < frames && !done(); ++f)
			frame(33);
		ASSERT_TRUE(done()) << "not done after " << frames << " frames";
	}
	bool messageShown(u32 text) const
	{
		const std::string wanted = Singleton<CTextManager>::GetInstance()->GetStr(text);
		for (const auto& m : State->m_pBattleMgr->m_dequeMessage)
			if (m.strText == wanted)
				return true;
		return false;
	}

	test::LogCapture Log;
	GameState* State = nullptr;
	CCharacterManager* Db = nullptr;
	bool Started = false;
	CCharacterLogic* Lysty = nullptr;
	CCharacterLogic* Zadozod = nullptr;
	CCharacterLogic* Enemies[3] = {};
};

} // namespace

TEST_F(ContentPartySkills, TheStealTakesTheBoarsHoneyOnceAndThenFindsNothing)
{
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	const int before = inventory->GetItemIDCount(Honey);
	ASSERT_NO_FATAL_FAILURE(use(StealSkill, {Enemies[1]->m_Index}));
	EXPECT_EQ(before + 1, inventory->GetItemIDCount(Honey)) << "the honey arrived while the battle runs";
	for (const SDropItem& drop : Enemies[1]->m_DropItems)
		EXPECT_NE(Honey, drop.ID) << "the boar carries it no more";
	EXPECT_FALSE(messageShown(1845));

	ASSERT_NO_FATAL_FAILURE(use(StealSkill, {Enemies[1]->m_Index}));
	EXPECT_EQ(before + 1, inventory->GetItemIDCount(Honey));
	EXPECT_TRUE(messageShown(1845)) << "the empty steal says so";
	EXPECT_EQ("Nothing to take.", std::string(Singleton<CTextManager>::GetInstance()->GetStr(1845)));
}

TEST_F(ContentPartySkills, TheCallBringsAgirWhoStrikesEveryEnemyAndLeaves)
{
	float hp[3];
	for (int i = 0; i < 3; ++i)
		hp[i] = Enemies[i]->m_CharInfo.Stat.HP;
	std::list<short> none;
	Lysty->PushActionWaitListInUI(CallSkill, -1, none);
	std::vector<int> confirm = {Lysty->m_Index};
	State->m_pBattleMgr->OnBattleCommand(5, confirm);
	const CCharacterLogic* spirit = nullptr;
	ASSERT_NO_FATAL_FAILURE(run([&] { return !Lysty->m_SummonList.empty(); }, 200));
	spirit = Lysty->m_SummonList.front();
	ASSERT_NE(nullptr, spirit);
	EXPECT_EQ("agir", spirit->m_CharInfo.Key);
	ASSERT_NE(nullptr, spirit->GetMeshNode()) << "the spirit's model";
	EXPECT_TRUE(spirit->GetMeshNode()->isVisible());
	EXPECT_FALSE(Lysty->GetMeshNode()->isVisible()) << "the caller's side steps aside";
	EXPECT_EQ(CCharacterLogic::KIND_ATTACK, spirit->GetKind()) << "its strike";
	ASSERT_NO_FATAL_FAILURE(run([&] { return Lysty->m_SummonList.empty(); }, 400));
	for (int i = 0; i < 3; ++i)
		EXPECT_LT(Enemies[i]->m_CharInfo.Stat.HP, hp[i]) << "enemy " << i << " was struck by the gale";
	EXPECT_TRUE(Lysty->GetMeshNode()->isVisible()) << "the party shows again once it has left";
	EXPECT_TRUE(Zadozod->GetMeshNode()->isVisible());
}

TEST_F(ContentPartySkills, TheHexShrinksAWolfsDefenceAtItsChanceAndSaysSoWhenItFails)
{
	CCharacterLogic* wolf = Enemies[0];
	const u16 defence = wolf->m_CharInfo.Stat.Defence;
	ASSERT_GT(defence, 1);
	bool failed = false;
	for (int cast = 0; cast < 20 && !wolf->m_bMorph; ++cast)
	{
		Lysty->m_CharInfo.Stat.MP = Lysty->m_CharInfo.Stat.MaxMP;
		ASSERT_NO_FATAL_FAILURE(use(HexSkill, {wolf->m_Index}));
		failed = failed || messageShown(1848);
	}
	ASSERT_TRUE(wolf->m_bMorph) << "twenty hexes at 40 per cent";
	EXPECT_EQ(defence / 2, wolf->m_CharInfo.Stat.Defence);
	if (failed)
	{
		EXPECT_EQ("The hex did not take.", std::string(Singleton<CTextManager>::GetInstance()->GetStr(1848)));
	}
}

TEST_F(ContentPartySkills, TheBondMakesLystyRepeatZadozodsNextBlow)
{
	ASSERT_NO_FATAL_FAILURE(use(BondSkill, {Zadozod->m_Index}));
	EXPECT_TRUE(Lysty->m_bFullSynergy);
	EXPECT_EQ(Zadozod->m_Index, Lysty->m_SynergyPartner);
	EXPECT_TRUE(Zadozod->m_bFullSynergyPartner);

	CCharacterLogic* wolf = Enemies[2];
	const float hp = wolf->m_CharInfo.Stat.HP;
	std::list<short> target = {wolf->m_Index};
	Zadozod->PushActionWaitListInUI(Zadozod->GetBasicAttack(), -1, target);
	std::vector<int> confirm = {Zadozod->m_Index};
	State->m_pBattleMgr->OnBattleCommand(5, confirm);
	bool repeated = false;
	for (int f = 0; f < 400 && !repeated; ++f)
	{
		frame(33);
		repeated = !Lysty->m_bFullSynergy && Lysty->GetKind() == CCharacterLogic::KIND_ATTACK;
	}
	EXPECT_TRUE(repeated) << "Lysty struck when Zadozod's blow ended";
	EXPECT_EQ(-1, Lysty->m_SynergyPartner);
	ASSERT_NO_FATAL_FAILURE(run([&] { return Lysty->GetKind() == CCharacterLogic::KIND_IDLE; }, 400));
	EXPECT_LT(wolf->m_CharInfo.Stat.HP, hp);
}
