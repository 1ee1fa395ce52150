// Orin's battle as a person plays it (null driver, the build's content): a new game with Lysty in
// the party, Orin's wolves and boar held back, the whole party led, Next to Lysty and her skills
// tapped on the HUD. What the person relies on: the honey she steals from the boar is in the
// bag once and the result screen does not list it among the items found, nor does it fall again; no
// shadow lies on the field without its body: not the villagers' nor the leader's hidden for the battle, nor the party's
// while the spirit Agir strikes for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffect.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/rpg/CInventory.h"
#include "game/rpg/CPlayer.h"
#include "menus/GameOption.h"
#include "menus/MenuMgr.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;

namespace
{

const int OrinsHoney = 21201;

// The fixture's frames hold every monster's gauge empty: the boar's as well as the wolves'.
class DemoOrinsBattle : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetOrinWithTheWholeParty("demo_orins_battle"));
		Lysty = Db->GetCharacterLogic(1, TEAM_PLAYER);
		ASSERT_NE(nullptr, Lysty);
		ASSERT_EQ("lysty", Lysty->m_CharInfo.Key);
		Boar = Db->GetCharacterLogic(1, TEAM_ENEMY);
		ASSERT_NE(nullptr, Boar);
		ASSERT_EQ("boar", Boar->m_CharInfo.Key);
		ASSERT_NO_FATAL_FAILURE(toPlay());
		ASSERT_TRUE(State->m_bFullPartyControl);
		frame(Second);
	}
	void TearDown() override
	{
		GameOption::setFullPartyControl(0);
		DemoBattleWithLystyFixture::TearDown();
	}

	//! Next tapped until Lysty takes the commands, then frames until her gauge is full.
	void commandLysty()
	{
		ASSERT_NO_FATAL_FAILURE(handCommandsToLysty());
		ASSERT_GE(Lysty->m_CharInfo.Gauge, Lysty->m_CharInfo.GaugeMax);
	}
	//! The Skill tab, then the entry whose label starts with name.
	void chooseSkill(const std::string& name)
	{
		ASSERT_TRUE(chooseFromList(SkillTabX, SkillTabY, name)) << name << " is not in Lysty's skill list";
	}
	//! Frames until Lysty has carried her command out and stands idle again.
	void waitForLysty()
	{
		bool started = false;
		for (int f = 0; f < 30 * Second && inPlay(); ++f)
		{
			frame();
			started = started || Lysty->GetKind() != CCharacterLogic::KIND_IDLE;
			if (started && Lysty->GetKind() == CCharacterLogic::KIND_IDLE && Lysty->m_SummonList.empty())
				return;
		}
		FAIL() << "Lysty did not act";
	}

	static int honeyInTheBag() { return Singleton<CInventory>::GetInstance()->GetItemIDCount(OrinsHoney); }
	static const scene::ISceneNode* shadowOf(const CCharacter* character)
	{
		return character && character->m_Shadow ? character->m_Shadow->GetMeshNode() : nullptr;
	}
	//! The names of the field's bodies and the fighters whose shadow shows without its body.
	std::vector<std::string> bodilessShadows() const
	{
		std::vector<std::string> names;
		std::vector<std::pair<std::string, const CCharacter*>> bodies;
		for (const CCharNPC* npc : State->m_setNPC)
			bodies.push_back({npc->GetRegistBaseName(), npc});
		bodies.push_back({"the field's leader", State->m_pFieldCharacter});
		for (int slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (const CCharacterLogic* fighter = Db->GetCharacterLogic(s16(slot)))
				bodies.push_back({fighter->m_CharInfo.Name + " fighting", fighter});
		for (const auto& body : bodies)
		{
			const scene::ISceneNode* mesh = body.second ? body.second->GetMeshNode() : nullptr;
			const scene::ISceneNode* shadow = shadowOf(body.second);
			if (mesh && shadow && shadow->isVisible() && !mesh->isVisible())
				names.push_back(body.first);
		}
		return names;
	}

	CCharacterLogic* Boar = nullptr;
};

} // namespace

TEST_F(DemoOrinsBattle, TheStolenHoneyIsInTheBagOnceAndTheResultDoesNotFindItAgain)
{
	const int before = honeyInTheBag();
	ASSERT_NO_FATAL_FAILURE(commandLysty());
	ASSERT_NO_FATAL_FAILURE(chooseSkill("Light Fingers"));
	const core::position2d<s32> at = bodyOnScreen(Boar);
	tap(at.X, at.Y);
	ASSERT_EQ(1u, Lysty->GetActionListInUI().size()) << "the steal is aimed at the boar";
	ASSERT_NO_FATAL_FAILURE(waitForLysty());
	ASSERT_EQ(before + 1, honeyInTheBag()) << "the steal took the boar's honey";

	// The monsters fall; the result comes up.
	fellEveryEnemy();
	IMenuBase* result = nullptr;
	for (int f = 0; f < 30 * Second && (!result || menuTestFieldText(*result, "_root.name1_txt") != "Zadozod"); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	ASSERT_EQ("Zadozod", menuTestFieldText(*result, "_root.name1_txt")) << "the result screen";
	EXPECT_EQ(before + 1, honeyInTheBag()) << "one honey: the stolen one does not fall again";
	// The items column lists what the fallen left: the stolen honey is not among it.
	std::vector<std::string> items;
	for (int i = 1; i <= 4; ++i)
	{
		const std::string path = "_root.item" + std::to_string(i) + "_txt";
		if (menuTestClipShown(*result, path.c_str()))
			items.push_back(menuTestFieldText(*result, path.c_str()));
	}
	EXPECT_EQ(0, std::count(items.begin(), items.end(), "Wild Honey")) << "the items column: " << ::testing::PrintToString(items);
}

TEST_F(DemoOrinsBattle, NoShadowLiesOnTheFieldWithoutItsBody)
{
	ASSERT_TRUE(State->m_bBlobShadow) << "the bodies cast their shadows";
	std::set<std::string> hiddenNpcs;
	for (const CCharNPC* npc : State->m_setNPC)
		if (npc->GetMeshNode() && !npc->GetMeshNode()->isVisible())
			hiddenNpcs.insert(npc->GetRegistBaseName());
	ASSERT_FALSE(hiddenNpcs.empty()) << "the villagers keep out of the battle";
	EXPECT_EQ(std::vector<std::string>(), bodilessShadows()) << "as the battle begins";

	// Lysty calls Agir: her side steps aside while the spirit strikes.
	ASSERT_NO_FATAL_FAILURE(commandLysty());
	ASSERT_NO_FATAL_FAILURE(chooseSkill("Call of Agir"));
	ASSERT_TRUE(tapTarget("All enemies"));
	bool sidesHidden = false;
	for (int f = 0; f < 30 * Second && inPlay(); ++f)
	{
		frame();
		const bool hidden = Lysty->GetMeshNode() && !Lysty->GetMeshNode()->isVisible();
		sidesHidden = sidesHidden || hidden;
		const std::vector<std::string> stray = bodilessShadows();
		ASSERT_EQ(std::vector<std::string>(), stray) << "frame " << f;
		if (sidesHidden && !hidden && Lysty->m_SummonList.empty())
			break;
	}
	EXPECT_TRUE(sidesHidden) << "the party stepped aside for the spirit";
	EXPECT_TRUE(shadowOf(Lysty) && shadowOf(Lysty)->isVisible()) << "her shadow is back with her";
	EXPECT_TRUE(shadowOf(Hero) && shadowOf(Hero)->isVisible());
}
