// Lysty calls the spirit Agir in the demo's first battle: the running total under the call's
// name is the sum of the numbers the gale put over the wolves, never more.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "game/fighter/CCharacterLogic.h"
#include "menus/UI_Battle.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

const s32 AgirsCall = 5;
//! The spirit's strike state, as the battle scripts name it.
const CHARACTER_STATE AgirsStrike = 0x0405004D;

class SummonTotalDamage : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("summon_total_damage")); }
	float wolvesHp() const
	{
		float hp = 0;
		for (u16 w = 0; w < Db->m_nEnemyNum; ++w)
			hp += Db->GetCharacterLogic(w, TEAM_ENEMY)->m_CharInfo.Stat.HP;
		return hp;
	}
	//! The number the total shows ("Total damage: 38" gives 38), or -1 while it is hidden.
	int shownTotal() const
	{
		if (!menuTestClipShown(*Hud, "_root.total_txt"))
			return -1;
		const std::string text = menuTestFieldText(*Hud, "_root.total_txt");
		const std::size_t colon = text.rfind(' ');
		return colon == std::string::npos ? -1 : std::stoi(text.substr(colon + 1));
	}
};

} // namespace

TEST_F(SummonTotalDamage, TheSpiritStrikesOnceAndTheTotalIsTheSumOfItsBlows)
{
	for (u16 w = 0; w < Db->m_nEnemyNum; ++w)
	{
		// Enough HP that no wolf falls to the gale: each blow shows in full.
		GameCommon::SCharStat& stat = Db->GetCharacterLogic(w, TEAM_ENEMY)->m_CharInfo.Stat;
		stat.MaxHP = 900.0f;
		stat.HP = 900.0f;
	}
	const float before = wolvesHp();
	std::list<short> none;
	Lysty->PushActionWaitListInUI(AgirsCall, -1, none);
	std::vector<int> confirm = {Lysty->m_Index};
	Battle->OnBattleCommand(5, confirm);
	bool called = false;
	int highest = -1;
	int strikes = 0;
	CHARACTER_STATE lastState = 0;
	unsigned lastTime = 0;
	for (int f = 0; f < 20 * Second && inPlay() && !(called && Lysty->m_SummonList.empty()); ++f)
	{
		frame();
		called = called || !Lysty->m_SummonList.empty();
		if (!Lysty->m_SummonList.empty())
		{
			// A strike begins where the spirit enters its strike state or starts it over.
			const CCharacterLogic* agir = Lysty->m_SummonList.front();
			if (agir->m_CurState == AgirsStrike && (lastState != AgirsStrike || agir->m_StateTime < lastTime))
				++strikes;
			lastState = agir->m_CurState;
			lastTime = agir->m_StateTime;
		}
		const int total = shownTotal();
		const int dealt = int(before - wolvesHp() + 0.5f);
		ASSERT_LE(total, dealt) << "frame " << f << ": the total counts no blow twice";
		highest = std::max(highest, total);
	}
	ASSERT_TRUE(called) << "Agir came";
	EXPECT_EQ(1, strikes) << "the gale is one strike";
	frame(Second);
	EXPECT_EQ(int(before - wolvesHp() + 0.5f), highest) << "the total reached what the gale dealt";
	EXPECT_LE(shownTotal(), int(before - wolvesHp() + 0.5f)) << "and the spirit's leaving adds nothing";
}
