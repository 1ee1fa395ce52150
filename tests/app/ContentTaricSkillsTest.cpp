// Taric's skills from the build's content: his plain blow is the Attack button, and Sling Stone
// and Rockfall are on his Skill tab, as the README promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoContentApp.h"

namespace
{

class ContentTaricSkills : public apptest::DemoContentApp
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startDemo("content_taric", "en")); }
	void TearDown() override
	{
		if (Started)
			GameState::GetInstance()->m_pBattleMgr->UnInit();
		finishDemo();
	}
	bool Started = false;
};

} // namespace

TEST_F(ContentTaricSkills, SlingStoneAndRockfallAreOnHisSkillTab)
{
	CBattleManager* battle = GameState::GetInstance()->m_pBattleMgr;
	ASSERT_NE(nullptr, battle);
	std::vector<std::string> party = {"taric"};
	std::vector<std::string> enemies = {"wolf"};
	battle->Init(1, party, 1, enemies, pelune::core::vector3df(0.0f, 0.0f, 0.0f),
		pelune::core::vector3df(0.0f, 1.0f, 0.0f), 300.0f, true, GameCommon::ENCOUNT_NORMAL);
	Started = true;
	CCharacterManager* db = CCharacterManager::GetInstance();
	CCharacterLogic* taric = db->GetCharacterLogic(0, TEAM_PLAYER);
	ASSERT_NE(nullptr, taric);
	// The skill tab shows every skill but the basic attack.
	std::list<std::string> tab;
	for (pelune::s32 id : taric->GetTotalSkillList())
		if (id != taric->GetBasicAttack())
			tab.push_back(db->m_mapSkillInfo[id].Name);
	EXPECT_NE(tab.end(), std::find(tab.begin(), tab.end(), "Sling Stone"));
	EXPECT_NE(tab.end(), std::find(tab.begin(), tab.end(), "Rockfall"));
	EXPECT_FALSE(db->m_mapSkillInfo[taric->GetBasicAttack()].States.empty()) << "his plain blow plays";
}
