// The notice that Taric joined, as a player meets it after his battle on the ridge (null driver,
// the build's content, a new game): it keeps clear of the villagers shown near the leader.
#include <gtest/gtest.h>

#include <string>

#include "app/state/GameState.h"
#include "app/state/CBaseObjectIndex.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CQuestReward.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "swfrt/player/character.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/InfoBoxText.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;

namespace
{

class NoticeClearOfVillagers : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override { CQuestReward::GetInstance()->Clear(); }
	void TearDown() override
	{
		DemoBattleFixture::TearDown();
		CQuestReward::GetInstance()->Clear();
	}
	//! Empty when the shown notice leaves each villager on the screen uncovered at his feet, middle
	//! and head, else what it hides.
	std::string coversAVillager()
	{
		UI_GetItem* hud = dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem());
		swfrt::character* box = hud ? hud->Find("info_bg") : nullptr;
		if (!box || !box->get_visible())
			return "no notice";
		const float top = box->get_matrix().m_[1][2] / 20.0f, left = box->get_matrix().m_[0][2] / 20.0f;
		scene::ISceneCollisionManager* view = App->getSceneMgr()->getSceneCollisionManager();
		std::string out;
		for (const CCharNPC* npc : State->m_setNPC)
		{
			if (!npc || !npc->GetMeshNode() || !npc->GetMeshNode()->isVisible())
				continue;
			for (const float up : {-0.9f, 0.0f, 0.9f})
			{
				const core::position2d<s32> at =
					view->getScreenCoordinatesFrom3DPosition(npc->m_vPosition + vector3df(0, 0, up * npc->m_vHalfSize.Z));
				if (at.X >= left && at.X <= left + UI_GetItem::kInfoWidth && at.Y >= top && at.Y <= top + UI_GetItem::kInfoHeight)
					out += npc->GetRegistBaseName() + " at " + std::to_string(at.X) + ", " + std::to_string(at.Y) +
					       " under the box at " + std::to_string(static_cast<int>(left)) + ", " +
					       std::to_string(static_cast<int>(top)) + "; ";
			}
		}
		return out;
	}
};

} // namespace

using demofield::Second;

// Taric beaten on the ridge joins, and the eye turns to look past the leader up the slope where
// Garr walks: the notice of it leaves Garr in view as well as the leader.
TEST_F(NoticeClearOfVillagers, TaricsJoiningNoticeLeavesGarrInView)
{
	ASSERT_NO_FATAL_FAILURE(startNewGame("notice_clear_of_villagers"));
	ASSERT_NO_FATAL_FAILURE(talkToTaric(vector3df(0, 1, 0), Second));
	ASSERT_NO_FATAL_FAILURE(awaitBattle());
	for (int f = 0; f < 20 * Second && !inPlay(); ++f)
		frame();
	closeTheOpeningTip();
	ASSERT_TRUE(inPlay());
	fellEveryEnemy();
	IMenuBase* result = nullptr;
	for (int f = 0; f < 40 * Second && !(result && menuTestClipShown(*result, "_root.close_btn")); ++f)
	{
		frame();
		result = App->getMenuMgr()->GetBattleResult();
	}
	ASSERT_NE(nullptr, result);
	frame(Second);
	ASSERT_TRUE(menuTestPress(*result, "close_btn"));
	std::string shown;
	for (int f = 0; f < 30 * Second && shown.empty(); ++f)
	{
		frame();
		if (State->m_chProcMode == PROC_FIELD)
			shown = apptest::infoBoxText(App.get());
	}
	ASSERT_EQ("Taric joined the party.", shown);
	// The eye turned to look past him up the slope, where Garr walks.
	const CCharNPC* garr = dynamic_cast<CCharNPC*>(CBaseObjectIndex::GetInstance()->GetBaseObject("ridge_herder"));
	ASSERT_NE(nullptr, garr);
	vector3df back = State->m_pFieldCharacter->m_vPos - garr->m_vPos;
	back.Z = 0.0f;
	back.normalize();
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(back.X, back.Y, 0.3f).normalize());
	frame(Second);
	EXPECT_EQ("", coversAVillager());
}
