// The total under a monster's bite in the demo's first battle, against the HP the hero loses
// (null driver, the build's content, seeded dice).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/UI_Battle.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

class BattleDamageTotal : public apptest::DemoBattleFixture
{
protected:
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	int totalShown() const
	{
		if (!member("total_txt", "_visible").to_bool() || member("total_txt", "_alpha").to_number() <= 0.0)
			return -1;
		const std::string text = member("total_txt", "text").to_string();
		const size_t at = text.find_last_of(' ');
		return std::atoi(text.c_str() + (at == std::string::npos ? 0 : at + 1));
	}
	const UI_Battle* Hud = nullptr;
};

} // namespace

// Each wolf's bite shows its own total, the HP that bite took, also when the two wolves bite
// one after the other and the HP has fallen by both.
TEST_F(BattleDamageTotal, EachBitesTotalIsTheHPThatBiteTook)
{
	ASSERT_NO_FATAL_FAILURE(startBattle("battle_damage_total"));
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	Hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, Hud);
	float hp = Hero->m_CharInfo.Stat.HP;
	int bites = 0;
	for (int f = 0; f < 20 * Second && inPlay() && bites < 4; ++f)
	{
		frame();
		const float lost = hp - Hero->m_CharInfo.Stat.HP;
		if (lost <= 0.0f)
			continue;
		hp = Hero->m_CharInfo.Stat.HP;
		++bites;
		EXPECT_EQ(int(lost), totalShown()) << "bite " << bites << " at frame " << f;
	}
	EXPECT_GE(bites, 2) << "both wolves bit";
}
