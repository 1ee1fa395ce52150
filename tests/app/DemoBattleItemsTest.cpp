// The demo's potions in its first battle, as a person reaches them: Lysty has joined, the bag
// holds a Potion and a Revival Potion, and the HUD's Item tab, its entries and the target
// buttons are tapped at their screen points. A potion offers the standing members, the
// revival potion the fallen, the queued command reads the item's name, and the chosen member
// is the one who gets up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Application.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CInventory.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "menus/UI_Battle.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

const u32 PotionId = 21001;
const u32 RevivalPotionId = 25101;
const u32 WildHoneyId = 21201;

class DemoBattleItems : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startWithLysty("demo_battle_items"));
		CInventory* bag = Singleton<CInventory>::GetInstance();
		bag->AddItemID(PotionId, -1, 1);
		bag->AddItemID(RevivalPotionId, -1, 1);
	}

	//! Frames until the leader's gauge is full.
	void waitForGauge()
	{
		for (int f = 0; f < 30 * Second && inPlay() && !gaugeFull(); ++f)
			frame();
		ASSERT_TRUE(gaugeFull());
	}
	//! The Item tab, then the entry whose label starts with name; false when none does.
	bool chooseItem(const std::string& name) { return chooseFromList(ItemTabX, ItemTabY, name); }
	//! The names on the target buttons that show, left to right.
	std::vector<std::string> targets()
	{
		std::vector<std::string> names;
		for (int i = 1; i <= 3; ++i)
		{
			const std::string path = "_root.target" + std::to_string(i) + "_btn";
			if (menuTestClipShown(*Hud, path.c_str()))
				names.push_back(menuTestFieldText(*Hud, (path + ".label_txt").c_str()));
		}
		return names;
	}
	static u32 count(u32 id) { return u32(Singleton<CInventory>::GetInstance()->GetItemIDCount(int(id))); }
};

} // namespace

TEST_F(DemoBattleItems, APotionOffersTheStandingMembersAndTheRevivalPotionTheFallen)
{
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	ASSERT_TRUE(chooseItem("Potion"));
	EXPECT_EQ((std::vector<std::string>{"Zadozod", "Lysty"}), targets()) << "the party, not the wolves";

	// Lysty falls: the potion leaves her out, the revival potion offers her alone.
	Lysty->ModifyHP(-100000.0f, false);
	Lysty->CharStateStart(CCharacterLogic::STATE_DEAD);
	frame(Second);
	ASSERT_TRUE(Lysty->IsFallen());
	ASSERT_TRUE(chooseItem("Potion"));
	EXPECT_EQ(std::vector<std::string>{"Zadozod"}, targets());
	ASSERT_TRUE(chooseItem("Revival Potion"));
	EXPECT_EQ(std::vector<std::string>{"Lysty"}, targets());
}

TEST_F(DemoBattleItems, TheMemberTappedForThePotionIsHealedAndOneIsUsedUp)
{
	Hero->ModifyHP(-float(Hero->m_CharInfo.Stat.MaxHP) * 0.7f, false);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	const float hp = Hero->m_CharInfo.Stat.HP;
	ASSERT_TRUE(chooseItem("Potion"));
	ASSERT_TRUE(tapTarget("Zadozod"));
	EXPECT_EQ("Potion", menuTestFieldText(*Hud, "_root.queue1_btn.label_txt")) << "the queued command's name";
	for (int f = 0; f < 10 * Second && inPlay() && count(PotionId) > 0; ++f)
		frame();
	EXPECT_EQ(0u, count(PotionId));
	EXPECT_EQ(hp + 50.0f, Hero->m_CharInfo.Stat.HP) << "the potion's 50 HP";
}

TEST_F(DemoBattleItems, TheRevivalPotionTappedOnTheFallenLystyRaisesHer)
{
	Lysty->ModifyHP(-100000.0f, false);
	Lysty->CharStateStart(CCharacterLogic::STATE_DEAD);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	ASSERT_TRUE(Lysty->IsFallen());
	ASSERT_TRUE(chooseItem("Revival Potion"));
	ASSERT_TRUE(tapTarget("Lysty"));
	EXPECT_EQ("Revival Potion", menuTestFieldText(*Hud, "_root.queue1_btn.label_txt"));
	for (int f = 0; f < 10 * Second && inPlay() && Lysty->IsFallen(); ++f)
		frame();
	EXPECT_FALSE(Lysty->IsFallen());
	EXPECT_EQ(0u, count(RevivalPotionId));
}

TEST_F(DemoBattleItems, APotionTappedOnLystyHealsLystyNotTheLeaderWhoHandsItOver)
{
	Hero->ModifyHP(-float(Hero->m_CharInfo.Stat.MaxHP) * 0.7f, false);
	Lysty->ModifyHP(-float(Lysty->m_CharInfo.Stat.MaxHP) * 0.7f, false);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	const float heroHp = Hero->m_CharInfo.Stat.HP;
	const float lystyHp = Lysty->m_CharInfo.Stat.HP;
	ASSERT_TRUE(chooseItem("Potion"));
	ASSERT_TRUE(tapTarget("Lysty"));
	for (int f = 0; f < 10 * Second && inPlay() && count(PotionId) > 0; ++f)
		frame();
	EXPECT_EQ(0u, count(PotionId));
	EXPECT_EQ(lystyHp + 50.0f, Lysty->m_CharInfo.Stat.HP) << "the potion's 50 HP go to the member tapped";
	EXPECT_EQ(heroHp, Hero->m_CharInfo.Stat.HP) << "the leader only hands it over";
}

// Wild Honey heals as the potions do, through the same skill, but reads as itself: in the queue
// and in the caption of its use.
TEST_F(DemoBattleItems, WildHoneyIsCalledByItsOwnNameWhenQueuedAndWhenUsed)
{
	Singleton<CInventory>::GetInstance()->AddItemID(WildHoneyId, -1, 1);
	Hero->ModifyHP(-float(Hero->m_CharInfo.Stat.MaxHP) * 0.7f, false);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	const float hp = Hero->m_CharInfo.Stat.HP;
	ASSERT_TRUE(chooseItem("Wild Honey"));
	ASSERT_TRUE(tapTarget("Zadozod"));
	EXPECT_EQ("Wild Honey", menuTestFieldText(*Hud, "_root.queue1_btn.label_txt")) << "the queued command's name";
	std::vector<std::string> captions;
	for (int f = 0; f < 10 * Second && inPlay() && count(WildHoneyId) > 0; ++f)
	{
		frame();
		const std::string caption = menuTestFieldText(*Hud, "_root.skill_txt");
		if (menuTestClipShown(*Hud, "_root.skill_txt") && (captions.empty() || captions.back() != caption))
			captions.push_back(caption);
	}
	frame(Second / 4);
	const std::string caption = menuTestFieldText(*Hud, "_root.skill_txt");
	if (menuTestClipShown(*Hud, "_root.skill_txt") && (captions.empty() || captions.back() != caption))
		captions.push_back(caption);
	EXPECT_EQ(0u, count(WildHoneyId));
	EXPECT_EQ(hp + 80.0f, Hero->m_CharInfo.Stat.HP) << "the honey's 80 HP";
	// Lysty fights by herself meanwhile: her blows have their captions too.
	EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), "Wild Honey")) << "the caption of its use";
	EXPECT_EQ(captions.end(), std::find(captions.begin(), captions.end(), "Potion")) << "not the potions' skill";
}

// The fight goes on round the potion: the monsters bite while it waits its turn. The heal lands
// as the caption "Potion" comes up, not after the blows that follow it.
TEST_F(DemoBattleItems, APotionHealsWhenItsNameShowsBeforeTheNextBlows)
{
	Hero->ModifyHP(-float(Hero->m_CharInfo.Stat.MaxHP) * 0.6f, false);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	ASSERT_TRUE(chooseItem("Potion"));
	ASSERT_TRUE(tapTarget("Zadozod"));
	int named = -1, healed = -1;
	std::string before;
	float hp = Hero->m_CharInfo.Stat.HP;
	for (int f = 0; f < 12 * Second && inPlay() && healed < 0; ++f)
	{
		// Nobody falls meanwhile; the hero's blows taken are counted as they land.
		if (Hero->m_CharInfo.Stat.HP < 20.0f)
			Hero->m_CharInfo.Stat.HP = 20.0f;
		hp = Hero->m_CharInfo.Stat.HP;
		frame();
		const std::string caption = menuTestClipShown(*Hud, "_root.skill_txt") ? menuTestFieldText(*Hud, "_root.skill_txt") : "";
		if (named < 0 && caption == "Potion")
			named = f;
		if (Hero->m_CharInfo.Stat.HP >= hp + 40.0f)
			healed = f;
		if (named >= 0 && healed < 0)
		{
			EXPECT_EQ("Potion", caption) << "frame " << f << ": \"" << caption << "\" shows after \"Potion\" before its heal";
		}
	}
	ASSERT_GE(named, 0) << "the potion's name showed";
	ASSERT_GE(healed, 0) << "the potion healed";
	EXPECT_LE(healed, named + 2) << "the heal came " << healed - named << " frames after the name";
}

// The wolves are ready as the hero, whose gauge filled first, chooses the potion: it goes before
// their bites.
TEST_F(DemoBattleItems, APotionChosenOnAFullGaugeGoesBeforeTheMonstersReadyAfterIt)
{
	// The whole party led, as the players played, until the test ends.
	struct PartyLed
	{
		~PartyLed() { GameOption::setFullPartyControl(0); }
	} partyLed;
	GameOption::setFullPartyControl(1);
	State->AdjustOption(false);
	frame(Second / 4);
	Hero->ModifyHP(-float(Hero->m_CharInfo.Stat.MaxHP) * 0.6f, false);
	ASSERT_NO_FATAL_FAILURE(waitForGauge());
	frame(Second / 2);
	for (s16 s = Db->m_nPartyNum; s < Db->m_nPartyNum + Db->m_nEnemyNum; ++s)
		Db->GetCharacterLogic(s)->m_CharInfo.Gauge = Db->GetCharacterLogic(s)->m_CharInfo.GaugeMax;
	frame(Second / 2);
	ASSERT_TRUE(chooseItem("Potion"));
	ASSERT_TRUE(tapTarget("Zadozod"));
	std::vector<std::string> captions;
	const float hp = Hero->m_CharInfo.Stat.HP;
	for (int f = 0; f < 12 * Second && inPlay() && Hero->m_CharInfo.Stat.HP < hp + 30.0f; ++f)
	{
		if (Hero->m_CharInfo.Stat.HP < 20.0f)
			Hero->m_CharInfo.Stat.HP = 20.0f;
		frame();
		const std::string caption = menuTestClipShown(*Hud, "_root.skill_txt") ? menuTestFieldText(*Hud, "_root.skill_txt") : "";
		if (!caption.empty() && (captions.empty() || captions.back() != caption))
			captions.push_back(caption);
	}
	ASSERT_FALSE(captions.empty());
	std::string seen;
	for (const std::string& c : captions)
		seen += " \"" + c + "\"";
	EXPECT_EQ("Potion", captions.front()) << "actions in turn:" << seen;
}

// Each heal of an item shows its number over the member healed, on the frame his HP rises.
TEST_F(DemoBattleItems, EveryItemsHealShowsItsNumberOverTheOneHealed)
{
	struct Case
	{
		const char* item;
		u32 id;
		const char* target;
	};
	const Case cases[] = {{"Potion", PotionId, "Zadozod"}, {"Wild Honey", WildHoneyId, "Lysty"}, {"Potion", PotionId, "Lysty"}};
	CInventory* bag = Singleton<CInventory>::GetInstance();
	bag->AddItemID(WildHoneyId, -1, 1);
	bag->AddItemID(PotionId, -1, 1);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.item) + " on " + c.target);
		CCharacterLogic* healed = std::string(c.target) == "Lysty" ? Lysty : Hero;
		Hero->m_CharInfo.Stat.HP = std::max(Hero->m_CharInfo.Stat.HP, 40.0f);
		healed->m_CharInfo.Stat.HP = float(healed->m_CharInfo.Stat.MaxHP) * 0.3f;
		ASSERT_NO_FATAL_FAILURE(waitForGauge());
		ASSERT_TRUE(chooseItem(c.item));
		ASSERT_TRUE(tapTarget(c.target));
		const std::string clip = "heal" + std::to_string(healed->m_Index) + "_txt";
		bool rose = false;
		for (int f = 0; f < 10 * Second && inPlay() && !rose; ++f)
		{
			if (Hero->m_CharInfo.Stat.HP < 20.0f)
				Hero->m_CharInfo.Stat.HP = 20.0f;
			const float hp = healed->m_CharInfo.Stat.HP;
			frame();
			if (healed->m_CharInfo.Stat.HP < hp + 40.0f)
				continue;
			rose = true;
			const int gain = int(std::lround(healed->m_CharInfo.Stat.HP - hp));
			ASSERT_TRUE(apptest::hudMember(Hud, clip.c_str(), "_visible").to_bool() &&
			            apptest::hudMember(Hud, clip.c_str(), "_alpha").to_number() > 0.0)
				<< "frame " << f << ": HP rose by " << gain << " and " << clip << " is hidden (\""
				<< std::string(apptest::hudMember(Hud, clip.c_str(), "text").to_string()) << "\")";
			EXPECT_EQ(std::to_string(gain), std::string(apptest::hudMember(Hud, clip.c_str(), "text").to_string()));
			const std::string plate = "char" + std::to_string(healed->m_Index) + "_hp_txt";
			const std::string hpText = apptest::hudMember(Hud, plate.c_str(), "text").to_string();
			EXPECT_NE(std::string::npos, hpText.find(" " + std::to_string(int(healed->m_CharInfo.Stat.HP)) + "/"))
				<< "the plate reads \"" << hpText << "\" as the HP rises";
			const apptest::ScreenBox b = bodyScreenBox(healed);
			const float x = float(apptest::hudMember(Hud, clip.c_str(), "_x").to_number()) * 1024.0f / 480.0f;
			const float y = float(apptest::hudMember(Hud, clip.c_str(), "_y").to_number()) * 600.0f / 320.0f;
			const apptest::ScreenBox number{x, y, x + 90.0f * 1024.0f / 480.0f, y + 13.0f * 600.0f / 320.0f};
			EXPECT_LE(apptest::boxGap(number, b), 80.0f) << "the number stands by " << c.target;
		}
		ASSERT_TRUE(rose) << "the item healed";
		frame(Second);
	}
}
