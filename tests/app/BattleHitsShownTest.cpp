// What the battle HUD shows of the blows struck in the demo's real battles (null driver, the
// build's content, seeded dice): each blow's number stands by the fighter it struck and apart
// from the other numbers and from MISS, an action's total is the sum of its blows, a tap on a
// monster that has just fallen does not leave the Attack waiting, and the bond never names its
// caster as her own partner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/GameOption.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

const float HitsScaleX = 1024.0f / 480.0f;
const float HitsScaleY = 600.0f / 320.0f;
// The id of Lysty's bond in content/tables.
const int HitsBondSkill = 100;

//! The HUD's numbers, MISS and the total as they show, frame by frame, against the HP each
//! fighter loses.
class BattleHitsShown : public apptest::DemoBattleWithLystyFixture
{
protected:
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
	swfrt::as_value member(const char* clip, const char* field) const { return apptest::hudMember(Hud, clip, field); }
	bool shown(const std::string& clip) const
	{
		return member(clip.c_str(), "_visible").to_bool() && member(clip.c_str(), "_alpha").to_number() > 0.0;
	}
	//! A number clip's digits as drawn (centred in its field), in the design space.
	bool numberBox(const std::string& clip, apptest::ScreenBox& box) const
	{
		if (!shown(clip))
			return false;
		const std::string text = member(clip.c_str(), "text").to_string();
		if (text.empty())
			return false;
		const float x = float(member(clip.c_str(), "_x").to_number()), y = float(member(clip.c_str(), "_y").to_number());
		const float width = float(member(clip.c_str(), "_width").to_number());
		float letters = float(member(clip.c_str(), "textWidth").to_number());
		if (letters <= 0.0f)
			letters = 8.0f * float(text.size());
		box = apptest::ScreenBox{x + (width - letters) / 2.0f, y + 2.0f, x + (width + letters) / 2.0f, y + 13.0f};
		return true;
	}
	apptest::ScreenBox designBody(const CCharacterLogic* f) const
	{
		const apptest::ScreenBox b = bodyScreenBox(f);
		return apptest::ScreenBox{b.left / HitsScaleX, b.top / HitsScaleY, b.right / HitsScaleX, b.bottom / HitsScaleY};
	}
	//! How many numbers a fighter has on show.
	int numbersOf(int s) const
	{
		return int(shown("dmg" + std::to_string(s) + "_txt")) + int(shown("dmg" + std::to_string(s + 6) + "_txt"));
	}
	int fighters() const { return std::min<int>(Db->m_nPartyNum + Db->m_nEnemyNum, CCharacterManager::BattleSlots); }

	//! One frame watched: each fall of a fighter's HP against its number as the HUD shows it, the
	//! numbers and MISS apart from each other.
	void watch()
	{
		frame();
		++Frame;
		for (int s = 0; s < fighters(); ++s)
		{
			const CCharacterLogic* f = Db->GetCharacterLogic(s16(s));
			const float hp = f ? f->m_CharInfo.Stat.HP : 0.0f;
			if (Hp.count(s) && hp < Hp[s] - 0.5f)
			{
				const int lost = int(std::lround(Hp[s] - hp));
				if (s >= Db->m_nPartyNum)
					EnemiesLost += lost;
				Lost += lost;
				++Blows;
				// Its first number, or the second one of a blow while the first still shows.
				std::string text;
				for (const std::string& clip : {"dmg" + std::to_string(s) + "_txt", "dmg" + std::to_string(s + 6) + "_txt"})
					if (shown(clip) && member(clip.c_str(), "age").to_number() <= 2.0)
						text = std::string(member(clip.c_str(), "text").to_string());
				if (text != std::to_string(lost) && Unshown.size() < 600)
					Unshown += "\n  frame " + std::to_string(Frame) + ": " + f->m_CharInfo.Key + " (slot " + std::to_string(s) +
					           ") lost " + std::to_string(lost) + " HP, its number shows \"" + text + "\"";
				// The number of the blow before, still on show a frame ago, stays beside the new one.
				if (Showing[s] > 0 && numbersOf(s) < 2 && Unshown.size() < 600)
					Unshown += "\n  frame " + std::to_string(Frame) + ": " + f->m_CharInfo.Key + "'s number of the blow before went";
			}
			Hp[s] = hp;
		}
		std::vector<std::pair<std::string, apptest::ScreenBox>> words;
		for (int c = 0; c < 12; ++c)
		{
			apptest::ScreenBox box{};
			const std::string clip = "dmg" + std::to_string(c) + "_txt";
			if (numberBox(clip, box))
				words.emplace_back(clip, box);
		}
		apptest::ScreenBox miss{};
		if (apptest::hudLettersBox(Hud, "dodge_txt", miss))
			words.emplace_back("MISS", miss);
		for (std::size_t a = 0; a < words.size(); ++a)
			for (std::size_t b = a + 1; b < words.size(); ++b)
				if (apptest::boxesMeet(words[a].second, words[b].second) && Crossed.size() < 600)
					Crossed += "\n  frame " + std::to_string(Frame) + ": " + words[a].first + " over " + words[b].first;
		for (int s = 0; s < fighters(); ++s)
			Showing[s] = numbersOf(s);
		if (shown("total_txt"))
		{
			const std::string text = member("total_txt", "text").to_string();
			const std::size_t at = text.find_last_of(' ');
			Total = std::atoi(text.c_str() + (at == std::string::npos ? 0 : at + 1));
		}
	}

	std::map<int, float> Hp;
	std::map<int, int> Showing;
	int Frame = 0, Lost = 0, EnemiesLost = 0, Blows = 0, Total = -1;
	std::string Unshown, Crossed;
};

//! The same in a battle whose monsters fight back, on a seed of the dice.
class BattleHitsShownFought : public BattleHitsShown, public testing::WithParamInterface<u32>
{
protected:
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
			DemoBattleFixture::frame();
	}
};

} // namespace

// The spirit Agir strikes every monster: each blow's number is shown, none over another or over
// MISS, and the total under the action's name is what the monsters lost.
TEST_P(BattleHitsShownFought, AgirsTotalIsTheSumOfTheBlowsShown)
{
	Seed = GetParam();
	ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_hits_agir"));
	ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
	// A blow of hers first, then the call.
	strike();
	for (int f = 0; f < 6 * Second && inPlay(); ++f)
		frame();
	ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
	Lysty->m_CharInfo.Stat.MP = float(Lysty->m_CharInfo.Stat.MaxMP);
	ASSERT_TRUE(chooseFromList(SkillTabX, SkillTabY, "Call of Agir"));
	Hud->OnFSCommand("18", "10003");
	ASSERT_FALSE(Lysty->IsEmptyActionWaitListInUI()) << "the call waits for her turn";
	for (int s = 0; s < fighters(); ++s)
		Hp[s] = Db->GetCharacterLogic(s16(s))->m_CharInfo.Stat.HP;
	EnemiesLost = 0;
	bool came = false;
	for (int f = 0; f < 20 * Second && inPlay() && !(came && Lysty->m_SummonList.empty()); ++f)
	{
		watch();
		came = came || !Lysty->m_SummonList.empty();
	}
	ASSERT_TRUE(came) << "the spirit came";
	for (int f = 0; f < Second / 2; ++f)
		watch();
	EXPECT_GE(Blows, 2) << "the spirit struck the monsters";
	EXPECT_EQ(EnemiesLost, Total) << "the total shown against the HP the monsters lost";
	EXPECT_TRUE(Unshown.empty()) << "blows whose number did not show:" << Unshown;
	EXPECT_TRUE(Crossed.empty()) << "numbers drawn over each other:" << Crossed;
}

INSTANTIATE_TEST_SUITE_P(Seeds, BattleHitsShownFought, testing::Values(57u, 7u, 53u, 12u));

namespace
{

//! Taric's battle on the ridge, the three members on their own, the monsters fighting.
class BattleNumbersByMembers : public apptest::DemoMeetingFixture, public testing::WithParamInterface<u32>
{
protected:
	swfrt::as_value member(const UI_Battle* hud, const std::string& clip, const char* field) const
	{
		return apptest::hudMember(hud, clip.c_str(), field);
	}
};

} // namespace

// Each number a member's loss shows stands by that member: nearer to the member than to any
// other, and on no other member's body (a column of members seen from its side put the number
// over the head of one on the body of the one behind).
TEST_P(BattleNumbersByMembers, EachNumberStandsAtTheMemberWhoLostIt)
{
	Seed = GetParam();
	ASSERT_NO_FATAL_FAILURE(meet("battle_numbers_members", apptest::DemoFight::Taric, core::vector3df(0.7071f, 0.7071f, 0)));
	ASSERT_EQ(3, Db->m_nPartyNum) << "Zadozod, Lysty and Taric";
	closeTheOpeningTip();
	const UI_Battle* hud = dynamic_cast<const UI_Battle*>(App->getMenuMgr()->Get_UIBattle());
	ASSERT_NE(nullptr, hud);
	std::map<int, float> hp;
	int checked = 0;
	std::string wrong;
	for (int f = 0; f < 40 * Second && !over(); ++f)
	{
		frame();
		for (s16 m = 0; m < Db->m_nPartyNum; ++m)
		{
			const CCharacterLogic* who = Db->GetCharacterLogic(m);
			const float now = who->m_CharInfo.Stat.HP;
			const bool fell = hp.count(m) && now < hp[m] - 0.5f;
			const int lost = fell ? int(std::lround(hp[m] - now)) : 0;
			hp[m] = now;
			if (!fell || who->IsFallen() || !who->GetMeshNode() || !who->GetMeshNode()->isVisible())
				continue;
			std::string clip;
			for (const std::string& c : {"dmg" + std::to_string(m) + "_txt", "dmg" + std::to_string(m + 6) + "_txt"})
				if (member(hud, c, "_visible").to_bool() && member(hud, c, "age").to_number() <= 2.0 &&
					std::string(member(hud, c, "text").to_string()) == std::to_string(lost))
					clip = c;
			if (clip.empty())
				continue;
			// The number's digits in pixels, and each visible member's body.
			const float x = float(member(hud, clip, "_x").to_number()), y = float(member(hud, clip, "_y").to_number());
			const float letters = 8.0f * float(std::to_string(lost).size());
			const apptest::ScreenBox number{(x + 45.0f - letters / 2.0f) * HitsScaleX, (y + 2.0f) * HitsScaleY,
				(x + 45.0f + letters / 2.0f) * HitsScaleX, (y + 13.0f) * HitsScaleY};
			const float own = apptest::boxGap(number, bodyScreenBox(who));
			++checked;
			for (s16 o = 0; o < Db->m_nPartyNum; ++o)
			{
				const CCharacterLogic* other = Db->GetCharacterLogic(o);
				if (o == m || other->IsFallen() || !other->GetMeshNode() || !other->GetMeshNode()->isVisible())
					continue;
				const apptest::ScreenBox body = bodyScreenBox(other);
				if ((apptest::boxesMeet(number, body) || apptest::boxGap(number, body) < own) && wrong.size() < 800)
				{
					std::ostringstream text;
					text << "\n  frame " << f << ": " << who->m_CharInfo.Key << " lost " << lost << ", the number stands at ("
						 << number.left << ", " << number.top << "), " << own << " px from " << who->m_CharInfo.Key << " and "
						 << apptest::boxGap(number, body) << " px from " << other->m_CharInfo.Key
						 << (apptest::boxesMeet(number, body) ? ", on its body" : "");
					wrong += text.str();
				}
			}
		}
	}
	EXPECT_GT(checked, 3) << "the monsters struck the members";
	EXPECT_TRUE(wrong.empty()) << "numbers standing at another member:" << wrong;
}

INSTANTIATE_TEST_SUITE_P(TaricsBattle, BattleNumbersByMembers, testing::Values(5u, 57u));

namespace
{

class BattleTapsOnTheFallen : public apptest::DemoBattleWithLystyFixture
{
protected:
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
};

} // namespace

// Attack, then a tap on the wolf that has just fallen, where no standing one is: the attack goes
// to the wolf the frame shows, as a target that falls before its turn does; it does not stand
// waiting for a tap while the gauge is full.
TEST_F(BattleTapsOnTheFallen, AnAttackTappedOnAFallenWolfGoesToTheStandingOne)
{
	ASSERT_NO_FATAL_FAILURE(startWithLysty("battle_tap_fallen"));
	CCharacterLogic* fallen = standingEnemy();
	ASSERT_NE(nullptr, fallen);
	fallen->ModifyHP(-100000.0f, false);
	fallen->CharStateStart(CCharacterLogic::STATE_DEAD);
	frame(2 * Second);
	CCharacterLogic* standing = standingEnemy();
	ASSERT_NE(nullptr, standing);
	ASSERT_NE(fallen, standing);
	tap(AttackX, AttackY);
	frame(Second / 2);
	ASSERT_TRUE(isChoosing(Battle->m_nSelectMode)) << "Attack waits for its target";
	const core::position2d<s32> at = bodyOnScreen(fallen);
	const apptest::ScreenBox live = bodyScreenBox(standing);
	ASSERT_FALSE(at.X >= live.left && at.X <= live.right && at.Y >= live.top && at.Y <= live.bottom)
		<< "the fallen wolf's body lies clear of the standing one";
	tap(at.X, at.Y);
	frame(Second / 4);
	EXPECT_FALSE(isChoosing(Battle->m_nSelectMode)) << "the attack still waits for a tap";
	ASSERT_EQ(1u, Hero->GetActionListInUI().size()) << "the attack was queued";
	const GameCommon::SSKILL_USE use = Hero->GetActionListInUI().front();
	ASSERT_EQ(1u, use.Targets.size());
	EXPECT_EQ(standing->m_Index, use.Targets.front()) << "aimed at the standing wolf";
}

namespace
{

class BattleBondPartner : public apptest::DemoBattleWithLystyFixture
{
protected:
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}
};

} // namespace

// Lysty binds herself to a friend: Echo Bond names Zadozod, with a button, a frame and a tap on
// him, and never Lysty herself, whose body a tap passes over.
TEST_F(BattleBondPartner, EchoBondNamesAnotherMemberNeverTheCaster)
{
	ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_bond_partner"));
	ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
	Lysty->m_CharInfo.Stat.MP = float(Lysty->m_CharInfo.Stat.MaxMP);
	// Her Skill tab, then what its Echo Bond sends: the skill, then its target type (one ally).
	tap(SkillTabX, SkillTabY);
	frame(Second / 2);
	Hud->OnFSCommand("5", std::to_string(HitsBondSkill).c_str());
	Hud->OnFSCommand("22", "0");
	frame(Second / 4);
	ASSERT_TRUE(isChoosing(Battle->m_nSelectMode)) << "the bond waits for its partner: select mode " << int(Battle->m_nSelectMode) << ", " << Lysty->GetActionListInUI().size() << " queued";
	std::vector<std::string> names;
	for (int i = 1; i <= 3; ++i)
	{
		const std::string path = "_root.target" + std::to_string(i) + "_btn";
		if (menuTestClipShown(*Hud, path.c_str()))
			names.push_back(menuTestFieldText(*Hud, (path + ".label_txt").c_str()));
	}
	EXPECT_EQ(std::vector<std::string>{"Zadozod"}, names) << "the bond's target buttons";
	for (short slot : Battle->m_listTarget)
		EXPECT_NE(Lysty->m_Index, slot) << "the frame stands on Lysty";
	// A tap on Lysty herself chooses nobody; one on Zadozod binds her to him.
	const core::position2d<s32> self = bodyOnScreen(Lysty);
	tap(self.X, self.Y);
	frame(Second / 4);
	EXPECT_TRUE(Lysty->IsEmptyActionWaitListInUI()) << "the bond was queued on Lysty herself";
	const core::position2d<s32> partner = bodyOnScreen(Hero);
	tap(partner.X, partner.Y);
	frame(Second / 4);
	ASSERT_EQ(1u, Lysty->GetActionListInUI().size()) << "the bond was queued";
	const GameCommon::SSKILL_USE use = Lysty->GetActionListInUI().front();
	EXPECT_EQ(HitsBondSkill, use.SkillID);
	EXPECT_EQ(std::vector<short>{Hero->m_Index}, std::vector<short>(use.Targets.begin(), use.Targets.end()));
}
