// Lysty's limit gauge in the demo's first battle, as the HUD shows it: Lysty has joined, and
// calling the spirit Agir neither lowers her gauge nor puts the spirit's own in her panel.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "app/Application.h"
#include "game/fighter/CCharacterLogic.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

// Queues the spirit's call on Lysty, confirms it by her index, then advances the battle frame by
// frame until the spirit has come and gone. On each frame the text of her panel is compared with
// the gauge in her own character data, so another value is caught on the frame it appears. Her HP
// and MP texts are compared only after the spirit has left.
const s32 CallOfAgir = 5;

class SummonLimitGauge : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("summon_limit_gauge")); }
	std::string shownGauge() const { return menuTestFieldText(*Hud, "_root.char1_lb_txt"); }
};

} // namespace

TEST_F(SummonLimitGauge, CallingAgirKeepsLystysGaugeAndItsNumber)
{
	Lysty->ModifyLimitBreakGage(60);
	ASSERT_EQ(60, Lysty->m_CharInfo.LimitGauge);
	ASSERT_EQ("Limit 60", shownGauge());

	std::list<short> none;
	Lysty->PushActionWaitListInUI(CallOfAgir, -1, none);
	std::vector<int> confirm = {Lysty->m_Index};
	Battle->OnBattleCommand(5, confirm);
	bool called = false;
	// The summon list is empty before the spirit comes as well as after it leaves, so an empty
	// list ends the loop only once called is set. The 20 seconds of frames bound the wait.
	for (int f = 0; f < 20 * Second && inPlay() && !(called && Lysty->m_SummonList.empty()); ++f)
	{
		frame();
		called = called || !Lysty->m_SummonList.empty();
		ASSERT_EQ("Limit " + std::to_string(Lysty->m_CharInfo.LimitGauge), shownGauge())
			<< "frame " << f << ": her panel shows her own gauge while the spirit strikes";
		ASSERT_GE(Lysty->m_CharInfo.LimitGauge, 60) << "the call costs no gauge";
	}
	ASSERT_TRUE(called) << "Agir came";
	ASSERT_TRUE(Lysty->m_SummonList.empty()) << "and left";
	const float wolves = [&] {
		float hp = 0;
		for (u16 w = 0; w < Db->m_nEnemyNum; ++w)
			hp += Db->GetCharacterLogic(w, TEAM_ENEMY)->m_CharInfo.Stat.HP;
		return hp;
	}();
	// The bound is two wolves at 60 HP each: a sum of 119 passes, an untouched 120 does not.
	EXPECT_LT(wolves, 2 * 60.0f) << "the gale struck";

	EXPECT_EQ("Limit " + std::to_string(Lysty->m_CharInfo.LimitGauge), shownGauge());
	EXPECT_EQ("HP " + std::to_string(int(Lysty->m_CharInfo.Stat.HP)) + "/" +
			std::to_string(int(Lysty->m_CharInfo.Stat.MaxHP)),
		menuTestFieldText(*Hud, "_root.char1_hp_txt"));
	EXPECT_EQ("MP " + std::to_string(int(Lysty->m_CharInfo.Stat.MP)) + "/" +
			std::to_string(int(Lysty->m_CharInfo.Stat.MaxMP)),
		menuTestFieldText(*Hud, "_root.char1_mp_txt"));
}
