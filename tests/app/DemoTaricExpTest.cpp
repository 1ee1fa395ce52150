// Taric's battle on the ridge as a person meets it (null driver, the build's content): Lysty a
// level ahead, Taric just joined at level 1, the wolves beaten. Each member's experience reads
// the same on the victory screen once its count has run, on the member himself and on the
// chapter card that follows.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"
#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

// Lysty's experience after Orin's battle: level 2, ahead of Taric, so that his share is doubled.
const u32 LystyExp = 115;

class DemoTaricExp : public apptest::DemoHeldGaugesFixture
{
protected:
	static CPlayer* member(const std::string& name)
	{
		for (int i = 0; i < 3; ++i)
			if (const CPlayer* p = IPartyState::PartyMember(i))
				if (p->m_Name == name)
					return const_cast<CPlayer*>(p);
		return nullptr;
	}
};

} // namespace

TEST_F(DemoTaricExp, TheVictoryScreenTheMembersAndTheChapterCardAgree)
{
	ASSERT_NO_FATAL_FAILURE(startNewGame("demo_taric_exp"));
	State->m_pFieldCharacter->m_bDisregard = true;
	joinLysty();
	frame(2);
	ASSERT_NE(nullptr, member("lysty"));
	member("lysty")->SetEXP(LystyExp, false);
	ASSERT_NO_FATAL_FAILURE(talkToTaric(core::vector3df(-1, 0, 0), Second));
	ASSERT_NO_FATAL_FAILURE(awaitBattle());
	ASSERT_EQ(3, Db->m_nPartyNum);
	for (int f = 0; f < 20 * Second && !inPlay(); ++f)
		frame();
	// Taric's first battle opens with its tip, once the fight is in view.
	closeTheOpeningTip();
	ASSERT_TRUE(inPlay());
	fellEveryEnemy();
	IMenuBase* result = nullptr;
	for (int f = 0; f < 40 * Second && (!result || menuTestFieldText(*result, "_root.name3_txt") != "Taric"); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	ASSERT_EQ("Taric", menuTestFieldText(*result, "_root.name3_txt")) << "the victory screen";
	frame(10 * Second);
	std::string names[3], shown[3];
	for (int i = 0; i < 3; ++i)
	{
		names[i] = menuTestFieldText(*result, ("_root.name" + std::to_string(i + 1) + "_txt").c_str());
		shown[i] = menuTestFieldText(*result, ("_root.exp" + std::to_string(i + 1) + "_txt").c_str());
	}

	result->OnFSCommand("BATTLE_RESULT", "");
	for (int f = 0; f < 30 * Second && State->m_chProcMode != PROC_FIELD; ++f)
		frame();
	ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
	frame(Second);
	UI_ChapterResult* card = dynamic_cast<UI_ChapterResult*>(App->getMenuMgr()->getChapterResult());
	ASSERT_NE(nullptr, card);
	card->init(1);
	frame(2);
	for (int i = 0; i < 3; ++i)
	{
		const std::string& name = names[i];
		const CPlayer* who = nullptr;
		int slot = -1;
		for (int s = 0; s < 3; ++s)
			if (const CPlayer* p = IPartyState::PartyMember(s))
				if (menuTestFieldText(*card, ("_root.char" + std::to_string(s) + "_btn.label_txt").c_str()) == name)
				{
					who = p;
					slot = s;
				}
		ASSERT_NE(nullptr, who) << name << " is on the chapter card";
		const std::string exp = std::to_string(who->m_Stat.EXP);
		EXPECT_EQ(exp, shown[i]) << name << " on the victory screen";
		EXPECT_EQ(exp + " / " + std::to_string(who->m_Stat.MaxEXP),
			menuTestFieldText(*card, ("_root.exp" + std::to_string(slot) + "_txt").c_str()))
			<< name << " on the chapter card";
	}
	EXPECT_GT(member("taric")->m_Stat.EXP, 0u) << "Taric gained experience";
}
