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

const s32 CallOfAgir = 5;

class SummonLimitGauge : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("summon_limit_gauge"));
		ASSERT_EQ(2, Db->m_nPartyNum) << "Zadozod and Lysty";
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
	}
	void beforeBattle() override { State->AddPartyMember("lysty", "lysty", 1); }

	//! The wolves are held back, so that only the call changes the gauges.
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			for (u16 w = 0; Db && w < Db->m_nEnemyNum; ++w)
				if (CCharacterLogic* wolf = Db->GetCharacterLogic(w, TEAM_ENEMY))
					wolf->m_CharInfo.Gauge = 0.0f;
			DemoBattleFixture::frame();
		}
	}
	std::string shownGauge() const { return menuTestFieldText(*Hud, "_root.char1_lb_txt"); }

	CCharacterLogic* Lysty = nullptr;
	UI_Battle* Hud = nullptr;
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
	EXPECT_LT(wolves, 2 * 60.0f) << "the gale struck";

	EXPECT_EQ("Limit " + std::to_string(Lysty->m_CharInfo.LimitGauge), shownGauge());
	EXPECT_EQ("HP " + std::to_string(int(Lysty->m_CharInfo.Stat.HP)) + "/" +
			std::to_string(int(Lysty->m_CharInfo.Stat.MaxHP)),
		menuTestFieldText(*Hud, "_root.char1_hp_txt"));
	EXPECT_EQ("MP " + std::to_string(int(Lysty->m_CharInfo.Stat.MP)) + "/" +
			std::to_string(int(Lysty->m_CharInfo.Stat.MaxMP)),
		menuTestFieldText(*Hud, "_root.char1_mp_txt"));
}
