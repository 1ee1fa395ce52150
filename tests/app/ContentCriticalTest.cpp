// The demo's balance scripts, from the build's script pack, as the fighters call them: a
// critical strike of the leader on a wolf does more damage than a plain one, and a target
// dodges about one blow in ten, drawn from the game's seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameSeed.h"
#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/data/CScriptManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoContentApp.h"

namespace
{

class ContentCritical : public apptest::DemoContentApp
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startDemo("content_critical", "en")); }
	void TearDown() override
	{
		if (Started)
			GameState::GetInstance()->m_pBattleMgr->UnInit();
		finishDemo();
		GameSeed::clear();
	}
	//! The dodge script's answers to count blows of the leader on the first wolf.
	std::vector<int> dodges(int count) const
	{
		std::vector<int> answers;
		for (int i = 0; i < count; ++i)
			answers.push_back(static_cast<int>(CScriptManager::GetInstance()->CallFunction_Return_va(
				"CalculateEvade", false, "iiiii>", TEAM_PLAYER, 0, TEAM_ENEMY, 0, 1)));
		return answers;
	}
	bool Started = false;
};

} // namespace

TEST_F(ContentCritical, ACriticalStrikeOfTheDemoHitsHarder)
{
	CBattleManager* battle = GameState::GetInstance()->m_pBattleMgr;
	ASSERT_NE(nullptr, battle);
	std::vector<std::string> party = {"zadozod"};
	std::vector<std::string> enemies = {"wolf", "wolf"};
	battle->Init(1, party, 2, enemies, pelune::core::vector3df(0.0f, 0.0f, 0.0f),
		pelune::core::vector3df(0.0f, 1.0f, 0.0f), 300.0f, true, GameCommon::ENCOUNT_NORMAL);
	Started = true;
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* hero = db->GetCharacterLogic(0, TEAM_PLAYER);
	CCharacterLogic* wolf = db->GetCharacterLogic(0, TEAM_ENEMY);
	ASSERT_TRUE(hero && wolf);

	// The critical script's own answers: most are plain, some critical.
	CScriptManager::GetInstance()->CallString("math.randomseed(7)", nullptr, false, nullptr);
	float critical = 1.0f;
	int plain = 0;
	for (int i = 0; i < 400; ++i)
	{
		const float factor = hero->CalculateCritical();
		if (factor > 1.0f)
			critical = factor;
		else
			++plain;
	}
	ASSERT_GT(critical, 1.0f) << "one strike in twenty is critical";
	EXPECT_GT(plain, 300);

	SSkillInfo& attack = db->m_mapSkillInfo[hero->GetBasicAttack()];
	const int normal = hero->CalculateDamage(hero->m_Index, attack, wolf->m_Index, 1.0f, 1, false);
	const int hard = hero->CalculateDamage(hero->m_Index, attack, wolf->m_Index, critical, 1, false);
	EXPECT_GT(normal, 0);
	EXPECT_GT(hard, normal) << "factor " << critical;
}

TEST_F(ContentCritical, TheDemoDodgesOneBlowInTenByTheGamesSeed)
{
	// Lua's math.random draws from the generator the game's seed sets.
	GameSeed::apply(11);
	const std::vector<int> first = dodges(1000);
	GameSeed::apply(11);
	EXPECT_EQ(first, dodges(1000)) << "the same seed, the same dodges";
	int dodged = 0;
	for (int answer : first)
	{
		EXPECT_TRUE(answer == 0 || answer == 1) << answer;
		dodged += answer;
	}
	EXPECT_GE(dodged, 70) << "about one in ten";
	EXPECT_LE(dodged, 130) << "about one in ten";
	GameSeed::apply(12);
	EXPECT_NE(first, dodges(1000)) << "another seed";
}

TEST_F(ContentCritical, AStrikersDodgesAndCriticalsFollowTheSeedWhateverElseIsDrawn)
{
	CBattleManager* battle = GameState::GetInstance()->m_pBattleMgr;
	ASSERT_NE(nullptr, battle);
	std::vector<std::string> party = {"zadozod"};
	std::vector<std::string> enemies = {"wolf", "wolf"};
	// n blows of the leader on the first wolf: dodged (1) or not, and the critical factor;
	// between the blows, with noise, other code draws from the shared generators as taps do.
	const auto blows = [&](int n, bool noise) {
		GameSeed::apply(21);
		battle->Init(1, party, 2, enemies, pelune::core::vector3df(0.0f, 0.0f, 0.0f),
			pelune::core::vector3df(0.0f, 1.0f, 0.0f), 300.0f, true, GameCommon::ENCOUNT_NORMAL);
		Started = true;
		CCharacterManager* db = CCharacterManager::GetInstance();
		CCharacterLogic* hero = db->GetCharacterLogic(0, TEAM_PLAYER);
		CCharacterLogic* wolf = db->GetCharacterLogic(0, TEAM_ENEMY);
		std::vector<int> out;
		if (!hero || !wolf)
			return out;
		for (int i = 0; i < n; ++i)
		{
			if (noise)
			{
				for (int k = 0; k < i % 7; ++k)
					(void)std::rand();
				CScriptManager::GetInstance()->CallString("math.random(5)", nullptr, false, nullptr);
			}
			out.push_back(hero->CalculateEvade(1, wolf->m_Index) ? 1 : 0);
			out.push_back(static_cast<int>(hero->CalculateCritical()));
		}
		battle->UnInit();
		Started = false;
		return out;
	};
	const std::vector<int> quiet = blows(1000, false);
	ASSERT_EQ(2000u, quiet.size());
	EXPECT_EQ(quiet, blows(1000, true)) << "the same seed, the same blows, whatever the taps drew";
	int dodged = 0, critical = 0;
	for (std::size_t i = 0; i < quiet.size(); i += 2)
	{
		dodged += quiet[i];
		critical += quiet[i + 1] > 1 ? 1 : 0;
	}
	EXPECT_GE(dodged, 70) << "about one in ten";
	EXPECT_LE(dodged, 130) << "about one in ten";
	EXPECT_GE(critical, 30) << "about one in twenty";
	EXPECT_LE(critical, 70) << "about one in twenty";
}
