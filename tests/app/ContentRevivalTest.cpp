// A fallen member and the demo's revival potion, from the build's content: the wolves carry
// it, it raises a fallen member in battle (through the battle screen's item commands) and in
// the field (through the item screen's use), a member who falls lies on the ground and one who
// enters a battle fallen lies there too, and the whistle says why a fallen hero cannot call.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CLogicRefTable.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CItemManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IFieldPopup.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoContentApp.h"

using namespace pelune;

namespace
{

const u32 RevivalPotion = 25101;

class PopupRecorder : public IFieldPopup
{
public:
	void setsinglePopup(Callback, const std::string& text, const std::string&) override { Texts.push_back(text); }
	std::vector<std::string> Texts;
};

class ContentRevival : public apptest::DemoContentApp
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startDemo("content_revival", "en"));
		Db = CCharacterManager::GetInstance();
		Battle = GameState::GetInstance()->m_pBattleMgr;
		ASSERT_NE(nullptr, Battle);
		Singleton<CInventory>::GetInstance()->Clear_All();
		Saved = IFieldPopup::Get();
		IFieldPopup::Register(&Popups);
	}
	void TearDown() override
	{
		IFieldPopup::Register(Saved);
		if (Started)
			Battle->UnInit();
		Singleton<CInventory>::GetInstance()->Clear_All();
		finishDemo();
		GameSeed::clear();
	}
	void startBattle(std::vector<std::string> party)
	{
		std::vector<std::string> enemies = {"wolf", "wolf"};
		Battle->Init(static_cast<unsigned short>(party.size()), party, 2, enemies, core::vector3df(0.0f, 0.0f, 0.0f),
			core::vector3df(0.0f, 1.0f, 0.0f), 300.0f, true, GameCommon::ENCOUNT_NORMAL);
		Started = true;
		Battle->SetGameState(GAME_STATE_PLAY);
	}
	void frames(int count, unsigned ms = 33)
	{
		for (int f = 0; f < count; ++f)
			for (int slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
				if (CCharacterLogic* fighter = Db->GetCharacterLogic(static_cast<s16>(slot)))
					fighter->Update(ms);
	}
	//! How high the fighter's hips are above where it stands.
	static float hipsHeight(CCharacterLogic* f)
	{
		scene::ISceneNode* mesh = f->GetMeshNode();
		scene::ISceneNode* hips = mesh ? mesh->getSceneNodeFromName("Bip01") : nullptr;
		if (!hips)
			return -1.0f;
		mesh->updateAbsolutePosition(true);
		return hips->getAbsolutePosition().Z - f->m_vPos.Z;
	}
	static u32 count(u32 id) { return u32(Singleton<CInventory>::GetInstance()->GetItemIDCount(int(id))); }

	CCharacterManager* Db = nullptr;
	CBattleManager* Battle = nullptr;
	bool Started = false;
	PopupRecorder Popups;
	IFieldPopup* Saved = nullptr;
};

} // namespace

TEST_F(ContentRevival, TheRevivalPotionIsAnItemOfTheDemoThatTheWolvesCarry)
{
	const CItem potion = Singleton<CItemManager>::GetInstance()->GetItem(RevivalPotion);
	EXPECT_EQ(RevivalPotion, potion.m_nID);
	EXPECT_EQ("revive potion", potion.m_strSkill);
	EXPECT_EQ("Revival Potion", Singleton<CItemManager>::GetInstance()->GetItemUIName(RevivalPotion));
	EXPECT_EQ(112, Db->m_mapSkillIndex["revive potion"]) << "the item skill that acts on the fallen";
	EXPECT_EQ(6, Db->m_mapSkillInfo[112].TargetType) << "one fallen ally";
	const CCharacterInfo& wolf = Db->m_mapCharInfo["wolf"];
	ASSERT_FALSE(wolf.Drops.empty());
	EXPECT_EQ(int(RevivalPotion), wolf.Drops.front().ID);
	EXPECT_GT(wolf.Drops.front().Chance, 0.0f);
}

TEST_F(ContentRevival, InBattleThePotionRaisesTheFallenHeroWhoThenLiesNoLonger)
{
	startBattle({"zadozod", "lysty"});
	CCharacterLogic* hero = Db->GetCharacterLogic(0, TEAM_PLAYER);
	CCharacterLogic* lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
	ASSERT_TRUE(hero && lysty);
	const float standing = hipsHeight(hero);
	ASSERT_GT(standing, 60.0f);
	// The hero falls: he lies on the ground, not in the air.
	hero->ModifyHP(-100000.0f, false);
	hero->CharStateStart(CCharacterLogic::STATE_DEAD);
	frames(60);
	ASSERT_TRUE(hero->IsFallen());
	EXPECT_LT(hipsHeight(hero), 25.0f) << "the fallen hero's hips are on the ground";

	Singleton<CInventory>::GetInstance()->AddItemID(RevivalPotion, -1, 1);
	// The battle screen's item tab: the potion aims at the fallen hero.
	Db->m_nControlIndex = 1;
	std::vector<int> item = {int(RevivalPotion)};
	Battle->OnBattleCommand(12, item);
	ASSERT_EQ(std::list<short>{hero->m_Index}, Battle->m_listTarget);
	std::list<short> targets = {hero->m_Index};
	lysty->PushActionWaitListInUI(Db->m_mapSkillIndex["revive potion"], int(RevivalPotion), targets);
	Db->m_listWaitQueue.push_back(lysty);
	std::vector<int> confirm = {lysty->m_Index};
	Battle->OnBattleCommand(5, confirm);
	EXPECT_EQ(0u, count(RevivalPotion)) << "the potion is used up";
	for (int f = 0; f < 120 && hero->IsFallen(); ++f)
		frames(1);
	ASSERT_FALSE(hero->IsFallen());
	EXPECT_EQ(CCharacterLogic::STATE_IDLE, hero->m_CurState);
	EXPECT_FLOAT_EQ(std::trunc(float(hero->m_CharInfo.Stat.MaxHP) * 0.2f), hero->m_CharInfo.Stat.HP);
	frames(60);
	EXPECT_GT(hipsHeight(hero), 60.0f) << "on his feet again";
}

TEST_F(ContentRevival, AMemberWhoEntersABattleFallenLiesOnTheGround)
{
	EXPECT_EQ("die", CLogicRefTable::GetStateTypeAnimation(CCharacterLogic::STATE_OUT));
	startBattle({"zadozod", "lysty"});
	CCharacterLogic* hero = Db->GetCharacterLogic(0, TEAM_PLAYER);
	ASSERT_NE(nullptr, hero);
	// As the battle places a member who comes in with no HP.
	hero->m_CharInfo.Stat.HP = 0.0f;
	Battle->SetCharacterLocation(0, TEAM_PLAYER);
	frames(60);
	EXPECT_TRUE(hero->IsFallen());
	EXPECT_LT(hipsHeight(hero), 25.0f) << "not standing";
}

TEST_F(ContentRevival, InTheFieldThePotionRaisesAFallenMemberAndTheWhistleSaysWhyItFails)
{
	CPlayer hero("zadozod", 1);
	const float maxHp = float(hero.m_Stat.MaxHP);
	ASSERT_GT(maxHp, 0.0f);
	hero.SetHP(0.0f);
	CInventory* inventory = Singleton<CInventory>::GetInstance();
	inventory->AddItemID(21001, -1, 1);
	inventory->AddItemID(26001, -1, 1);
	inventory->AddItemID(RevivalPotion, -1, 1);
	const auto use = [&](u32 id) {
		const std::vector<CItem> list = inventory->GetItemTypeLIst_Inven(4, "All");
		for (unsigned i = 0; i < list.size(); ++i)
			if (list[i].m_nID == id)
				return hero.UseItemConsume_UI(4, i, 0);
		ADD_FAILURE() << "item " << id << " not on the item screen";
		return false;
	};
	// A potion cannot help the fallen, and says so.
	EXPECT_FALSE(use(21001));
	ASSERT_FALSE(Popups.Texts.empty());
	EXPECT_NE(std::string::npos, Popups.Texts.back().find("cannot use")) << Popups.Texts.back();
	// The whistle does not fail without a word.
	Popups.Texts.clear();
	EXPECT_FALSE(use(26001));
	ASSERT_EQ(1u, Popups.Texts.size());
	EXPECT_EQ("Zadozod has fallen and cannot call the Zavera.", Popups.Texts.back());
	// The revival potion raises him with a fifth of his HP.
	Popups.Texts.clear();
	EXPECT_TRUE(use(RevivalPotion));
	EXPECT_FLOAT_EQ(std::trunc(maxHp * 0.2f), hero.m_Stat.HP);
	EXPECT_EQ(0u, count(RevivalPotion));
	ASSERT_FALSE(Popups.Texts.empty());
	EXPECT_NE(std::string::npos, Popups.Texts.back().find("Revival Potion")) << Popups.Texts.back();
	// On a standing member it does nothing and is kept.
	inventory->AddItemID(RevivalPotion, -1, 1);
	EXPECT_FALSE(use(RevivalPotion));
	EXPECT_EQ(1u, count(RevivalPotion));
}
