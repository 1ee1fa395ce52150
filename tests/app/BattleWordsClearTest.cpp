// MISS, CRITICAL and the damage numbers in Orin's battle (two wolves and a boar, the monsters
// held): a blow's word and its number on the same fighter, with the action's name and the total
// at the top, stay clear of each other over the whole of their rise, and the numbers are drawn
// as large as the word MISS, so that a player reads each of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/GameOption.h"
#include "swfrt/player/as_value.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

using apptest::ScreenBox;

class BattleWordsClear : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_words_clear")); }
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	bool letters(const char* clip, ScreenBox& box) const { return apptest::hudLettersBox(Hud, clip, box); }
	//! The words and numbers on show checked against each other and the lines at the top.
	void check(const std::string& when)
	{
		std::vector<std::string> shown;
		for (const char* clip : {"dodge_txt", "critical_txt", "skill_txt", "total_txt"})
			shown.push_back(clip);
		for (int s = 0; s < CCharacterManager::BattleSlots; ++s)
			shown.push_back("dmg" + std::to_string(s) + "_txt");
		for (std::size_t i = 0; i < 2; ++i)
		{
			ScreenBox word{};
			if (!letters(shown[i].c_str(), word))
				continue;
			for (std::size_t j = 0; j < shown.size(); ++j)
			{
				ScreenBox other{};
				if (j == i || !letters(shown[j].c_str(), other))
					continue;
				EXPECT_FALSE(apptest::boxesMeet(word, other))
					<< when << ": " << shown[i] << " at " << word.left << ", " << word.top << " to " << word.right << ", " << word.bottom
					<< " meets " << shown[j] << " \"" << std::string(apptest::hudMember(Hud, shown[j].c_str(), "text").to_string())
					<< "\" at " << other.left << ", " << other.top << " to " << other.right << ", " << other.bottom;
			}
		}
	}
};

} // namespace

TEST_F(BattleWordsClear, AWordAndTheNumbersOnAFighterKeepOffEachOtherAndTheTopLines)
{
	struct Case
	{
		const char* what;
		bool critical;
		bool high;
	};
	// On each monster where it stands, and on a point under the action's name (a fighter at the
	// top of the view), a missed blow beside a number and a critical one with its number.
	const Case cases[] = {{"MISS", false, false}, {"CRITICAL", true, false}, {"MISS under the top", false, true},
		{"CRITICAL under the top", true, true}};
	for (const Case& c : cases)
		for (s16 m = 0; m < Db->m_nEnemyNum; ++m)
		{
			CCharacterLogic* enemy = Db->GetCharacterLogic(s16(Db->m_nPartyNum + m));
			ASSERT_NE(nullptr, enemy);
			const core::position2d<s32> top = c.high ? core::position2d<s32>(512, 50) : onScreen(enemy->GetTop(false));
			Hud->setSkillNamePopup("Call of Agir");
			Hud->setTotalDamage(38);
			Hud->SetDamage(enemy->m_Index, 13, top.X, top.Y);
			if (c.critical)
				Hud->showCritical(top.X, top.Y, 0);
			else
				Hud->showDodge(top.X, top.Y, 0);
			for (int f = 0; f < 40; ++f)
			{
				frame();
				check(std::string(c.what) + " on monster " + std::to_string(m) + ", frame " + std::to_string(f));
				if (HasFailure())
					return;
			}
		}
}

TEST_F(BattleWordsClear, TheNumbersAreDrawnAsLargeAsTheWordMiss)
{
	CCharacterLogic* enemy = Db->GetCharacterLogic(s16(Db->m_nPartyNum));
	ASSERT_NE(nullptr, enemy);
	const core::position2d<s32> top = onScreen(enemy->GetTop(false));
	// The hero's damage taken and healed and a monster's, each a single figure.
	Hud->SetDamage(Hero->m_Index, 9, top.X, top.Y + 200);
	Hud->SetDamage(enemy->m_Index, 9, top.X, top.Y);
	Hud->SetHeal(Hero->m_Index, 9, top.X + 200, top.Y + 200);
	Hud->showDodge(top.X, top.Y, 0);
	frame();
	const float miss = float(apptest::hudMember(Hud, "dodge_txt", "textHeight").to_number());
	ASSERT_GT(miss, 0.0f);
	for (const char* clip : {"dmg0_txt", "heal0_txt"})
	{
		const float high = float(apptest::hudMember(Hud, clip, "textHeight").to_number());
		EXPECT_GE(high, miss - 1.0f) << clip << " is " << high << " high against MISS's " << miss;
	}
}

TEST_F(BattleWordsClear, NumbersShownAfterAWordKeepOffIt)
{
	// One blow of a spell that strikes every monster misses first; the numbers of the next ones
	// come on the frames after it, on the monster whose head the word stands over.
	for (s16 m = 0; m < Db->m_nEnemyNum; ++m)
	{
		CCharacterLogic* enemy = Db->GetCharacterLogic(s16(Db->m_nPartyNum + m));
		ASSERT_NE(nullptr, enemy);
		const core::position2d<s32> top = onScreen(enemy->GetTop(false));
		Hud->setSkillNamePopup("Call of Agir");
		Hud->showDodge(top.X, top.Y, 0);
		frame();
		Hud->SetDamage(enemy->m_Index, 13, top.X, top.Y);
		for (int f = 0; f < 40; ++f)
		{
			frame();
			check("a number after MISS on monster " + std::to_string(m) + ", frame " + std::to_string(f));
			if (HasFailure())
				return;
		}
	}
}
