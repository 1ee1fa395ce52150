// Kestrel Dive in Orin's battle of two wolves and a boar, with each count of foes left standing:
// the film strikes every foe alive, each blow with its number on show, and ends at home.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

//! Zadozod's limit break.
const int DiveSkill = 146;

struct DiveCase
{
	const char* name;
	//! The enemy slots (0 to 2: wolf, boar, wolf) fallen before the dive.
	std::vector<int> fallen;
	u32 seed;
};

const DiveCase DiveCases[] = {
	{"AllThree", {}, 7},
	{"TheLastWolfAlone", {0, 1}, 7},
	{"TheLastWolfAloneSeed62", {0, 1}, 62},
	{"TheFirstWolfAlone", {1, 2}, 12},
	{"TheBoarFallen", {1}, 62},
	{"TheFirstWolfFallen", {0}, 5},
};

class KestrelDive : public apptest::DemoBattleWithLystyFixture, public testing::WithParamInterface<DiveCase>
{
protected:
	void SetUp() override
	{
		Seed = GetParam().seed;
		ASSERT_NO_FATAL_FAILURE(startNewGame("kestrel_dive"));
		State->m_pFieldCharacter->m_bDisregard = true;
		ASSERT_NO_FATAL_FAILURE(meetOrinAndReadItsTip());
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
		ASSERT_EQ(3, Db->m_nEnemyNum) << "two wolves and the boar";
	}
	//! Whether the damage number of a slot shows.
	bool numberShown(int slot) const
	{
		return menuTestClipShown(*Hud, ("_root.dmg" + std::to_string(slot) + "_txt").c_str());
	}
};

} // namespace

TEST_P(KestrelDive, EveryFoeAliveIsStruckWithItsNumber)
{
	for (int slot : GetParam().fallen)
	{
		CCharacterLogic* foe = Db->GetCharacterLogic(u16(slot), TEAM_ENEMY);
		foe->m_CharInfo.Stat.HP = 0.0f;
		foe->m_CurState = CCharacterLogic::STATE_OUT;
		ASSERT_TRUE(foe->IsFallen());
	}
	std::vector<float> hp(Db->m_nEnemyNum, 0.0f);
	std::list<short> targets;
	for (u16 e = 0; e < Db->m_nEnemyNum; ++e)
	{
		CCharacterLogic* foe = Db->GetCharacterLogic(e, TEAM_ENEMY);
		if (foe->IsFallen())
			continue;
		// Enough HP that no foe falls before the film is done with it.
		foe->m_CharInfo.Stat.MaxHP = 900.0f;
		foe->m_CharInfo.Stat.HP = 900.0f;
		hp[e] = 900.0f;
		targets.push_back(foe->m_Index);
	}
	Hero->ModifyLimitBreakGage(Hero->m_CharInfo.LimitGaugeMax);
	Hero->PushActionWaitListInUI(DiveSkill, -1, targets);
	std::vector<int> confirm = {Hero->m_Index};
	Battle->OnBattleCommand(5, confirm);
	ASSERT_EQ(CCharacterLogic::KIND_LIMITBREAK, Hero->GetKind()) << "the film begins";

	std::vector<bool> struck(hp.size(), false), numbered(hp.size(), false);
	for (int f = 0; f < 30 * Second && Hero->GetKind() == CCharacterLogic::KIND_LIMITBREAK; ++f)
	{
		frame();
		for (u16 e = 0; e < Db->m_nEnemyNum; ++e)
		{
			const CCharacterLogic* foe = Db->GetCharacterLogic(e, TEAM_ENEMY);
			if (foe->m_CharInfo.Stat.HP < hp[e])
			{
				struck[e] = true;
				numbered[e] = numbered[e] || numberShown(foe->m_Index);
				hp[e] = foe->m_CharInfo.Stat.HP;
			}
			else if (struck[e] && !numbered[e])
				numbered[e] = numberShown(foe->m_Index);
		}
	}
	EXPECT_NE(CCharacterLogic::KIND_LIMITBREAK, Hero->GetKind()) << "the film reached its end";
	for (u16 e = 0; e < Db->m_nEnemyNum; ++e)
	{
		if (Db->GetCharacterLogic(e, TEAM_ENEMY)->IsFallen() && hp[e] == 0.0f)
			continue;
		EXPECT_TRUE(struck[e]) << "the dive struck enemy " << e;
		EXPECT_TRUE(numbered[e]) << "enemy " << e << " showed its number";
	}
	EXPECT_NEAR(Hero->m_StageLocation.X, Hero->m_vPos.X, 1e-3f) << "back home";
	EXPECT_NEAR(Hero->m_StageLocation.Y, Hero->m_vPos.Y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(OrinsBattle, KestrelDive, testing::ValuesIn(DiveCases),
	[](const testing::TestParamInfo<DiveCase>& info) { return std::string(info.param.name); });
