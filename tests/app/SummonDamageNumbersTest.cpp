// Lysty calls the spirit Agir in the demo's first battle and in Orin's: each monster the gale
// strikes shows the blow's number by itself, on the screen, as the blow lands.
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

const s32 SpiritsCall = 5;

//! The first battle with Lysty joined before it, or Orin's two wolves and boar.
class SummonDamageNumbers : public apptest::DemoBattleWithLystyFixture, public ::testing::WithParamInterface<bool>
{
protected:
	void SetUp() override
	{
		if (!GetParam())
		{
			ASSERT_NO_FATAL_FAILURE(startWithLysty("summon_damage_numbers"));
			return;
		}
		ASSERT_NO_FATAL_FAILURE(startNewGame("summon_damage_numbers_orin"));
		State->m_pFieldCharacter->m_bDisregard = true;
		ASSERT_NO_FATAL_FAILURE(meetOrinAndReadItsTip());
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		Hud = dynamic_cast<UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
		ASSERT_NE(nullptr, Hud);
	}
	//! The damage number of a slot while it shows: its text and its box in the design space.
	bool shownNumber(int slot, std::string& text, apptest::ScreenBox& box) const
	{
		const std::string clip = "dmg" + std::to_string(slot) + "_txt";
		if (!menuTestClipShown(*Hud, ("_root." + clip).c_str()))
			return false;
		text = menuTestFieldText(*Hud, ("_root." + clip).c_str());
		const float x = float(apptest::hudMember(Hud, clip.c_str(), "_x").to_number());
		const float y = float(apptest::hudMember(Hud, clip.c_str(), "_y").to_number());
		const float half = float(apptest::hudMember(Hud, clip.c_str(), "textWidth").to_number()) / 2.0f;
		box = apptest::ScreenBox{x + 45.0f - half, y, x + 45.0f + half, y + 13.0f};
		return true;
	}
	//! A fighter's body box in the design space.
	apptest::ScreenBox bodyInDesign(const CCharacterLogic* f) const
	{
		const apptest::ScreenBox b = bodyScreenBox(f);
		return apptest::ScreenBox{b.left * 480.0f / 1024.0f, b.top * 320.0f / 600.0f, b.right * 480.0f / 1024.0f,
			b.bottom * 320.0f / 600.0f};
	}
};

} // namespace

TEST_P(SummonDamageNumbers, EachMonsterTheGaleStrikesShowsItsNumberByItself)
{
	std::vector<float> hp;
	for (u16 w = 0; w < Db->m_nEnemyNum; ++w)
	{
		// Enough HP that no monster falls to the gale: each blow shows in full.
		GameCommon::SCharStat& stat = Db->GetCharacterLogic(w, TEAM_ENEMY)->m_CharInfo.Stat;
		stat.MaxHP = 900.0f;
		stat.HP = 900.0f;
		hp.push_back(stat.HP);
	}
	std::list<short> none;
	Lysty->PushActionWaitListInUI(SpiritsCall, -1, none);
	std::vector<int> confirm = {Lysty->m_Index};
	Battle->OnBattleCommand(5, confirm);
	std::vector<bool> struck(hp.size(), false), numbered(hp.size(), false);
	bool called = false;
	for (int f = 0; f < 20 * Second && inPlay() && !(called && Lysty->m_SummonList.empty()); ++f)
	{
		frame();
		called = called || !Lysty->m_SummonList.empty();
		for (u16 w = 0; w < Db->m_nEnemyNum; ++w)
		{
			CCharacterLogic* monster = Db->GetCharacterLogic(w, TEAM_ENEMY);
			const float now = monster->m_CharInfo.Stat.HP;
			if (now < hp[w])
			{
				struck[w] = true;
				std::string text;
				apptest::ScreenBox number{};
				ASSERT_TRUE(shownNumber(monster->m_Index, text, number)) << "monster " << w << " lost HP on frame " << f
				                                                      << " with no number on show";
				EXPECT_EQ(std::to_string(int(hp[w] - now + 0.5f)), text) << "monster " << w;
				if (monster->GetMeshNode()->isVisible())
				{
					// By the monster it counts: a line from its body at most, and nearer to it than to
					// any other fighter on show.
					const float own = apptest::boxGap(number, bodyInDesign(monster));
					const apptest::ScreenBox body = bodyInDesign(monster);
					EXPECT_LE(own, 20.0f) << "monster " << w << "'s number stands " << own << " from it: number at " << number.left
										  << ", " << number.top << ", body " << body.left << ", " << body.top << " to " << body.right
										  << ", " << body.bottom;
					for (int s = 0; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
					{
						const CCharacterLogic* other = Db->GetCharacterLogic(s16(s));
						if (other && other != monster && other->GetMeshNode() && other->GetMeshNode()->isVisible())
						{
							EXPECT_LT(own, apptest::boxGap(number, bodyInDesign(other)))
								<< "monster " << w << "'s number reads as slot " << s << "'s";
						}
					}
				}
				numbered[w] = true;
				hp[w] = now;
			}
		}
	}
	ASSERT_TRUE(called) << "Agir came";
	for (std::size_t w = 0; w < hp.size(); ++w)
	{
		EXPECT_TRUE(struck[w]) << "the gale struck monster " << w;
		EXPECT_TRUE(numbered[w]) << "monster " << w << " showed its number";
	}
}

INSTANTIATE_TEST_SUITE_P(DemoBattles, SummonDamageNumbers, ::testing::Values(false, true),
	[](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OrinsBattle" : "TheFirstBattle"; });
