// The close-ups of the demo's first battle with Lysty joined (null driver, the build's content):
// while Zadozod's strike or the spirit Agir's gale plays its film, the one who acts and the ones
// it acts on show on the screen, in front of the eye.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

const s32 CallOfAgir = 5;

class DemoBattleCloseUp : public apptest::DemoBattleWithLystyFixture
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(startWithLysty("demo_battle_close_up")); }

	//! The fighter whose body the close-up follows, or null.
	CCharacterLogic* followed() const
	{
		const scene::ISceneNode* node = Battle->GetCurCinematicCamTarget();
		for (s16 slot = 0; node && slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (CCharacterLogic* fighter = Db->GetCharacterLogic(slot))
			{
				if (fighter->GetMeshNode() == node)
					return fighter;
				for (CCharacterLogic* called : fighter->m_SummonList)
					if (called && called->GetMeshNode() == node)
						return called;
			}
		return nullptr;
	}
	bool inCloseUp() const { return State->m_pCurCamera == &Battle->m_CinematicCamera; }

	//! Whether the fighter's feet and top show on the screen in front of the eye.
	bool shows(CCharacterLogic* fighter, std::string& where) const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		vector3df ahead = camera->getTarget() - eye;
		ahead.normalize();
		for (const vector3df& p : {fighter->m_vPos, fighter->GetTop(true)})
		{
			const core::position2d<s32> at = onScreen(p);
			if ((p - eye).dotProduct(ahead) <= 0.0f || at.X < 0 || at.X >= 1024 || at.Y < 0 || at.Y >= 600)
			{
				where = fighter->m_CharInfo.Key + " at " + std::to_string(at.X) + ", " + std::to_string(at.Y);
				return false;
			}
		}
		return true;
	}

	//! Frames until done; at each close-up, the one it follows and the ones that one acts on
	//! show. The number of close-up frames seen.
	int watchCloseUps(const std::string& what, const std::function<bool()>& done)
	{
		int seen = 0;
		for (int f = 0; f < 20 * Second && inPlay() && !done(); ++f)
		{
			frame();
			CCharacterLogic* actor = inCloseUp() ? followed() : nullptr;
			if (!actor || actor->m_TargetList.empty())
				continue;
			++seen;
			std::string where;
			EXPECT_TRUE(shows(actor, where)) << what << ", frame " << f << ": " << where;
			for (short slot : actor->m_TargetList)
			{
				CCharacterLogic* aimed = Db->GetCharacterLogic(slot);
				if (aimed && aimed != actor && aimed->GetMeshNode() && aimed->GetMeshNode()->isVisible())
				{
					EXPECT_TRUE(shows(aimed, where)) << what << ", frame " << f << ": " << where;
				}
			}
		}
		return seen;
	}
};

} // namespace

TEST_F(DemoBattleCloseUp, TheStrikerAndItsTargetsShowInEveryCloseUp)
{
	// Zadozod's strike on the first wolf.
	for (int f = 0; f < 30 * Second && !gaugeFull(); ++f)
		frame();
	ASSERT_TRUE(gaugeFull());
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	tap(AttackX, AttackY);
	frame(Second / 4);
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	EXPECT_GT(watchCloseUps("the strike",
				  [this] {
					  return Hero->IsEmptyActionWaitListInUI() && Hero->GetKind() == CCharacterLogic::KIND_IDLE &&
						  !inCloseUp();
				  }),
		0)
		<< "the strike has a close-up";

	// Lysty calls Agir, who strikes every wolf.
	std::list<short> none;
	Lysty->PushActionWaitListInUI(CallOfAgir, -1, none);
	std::vector<int> confirm = {Lysty->m_Index};
	Battle->OnBattleCommand(5, confirm);
	bool called = false;
	EXPECT_GT(watchCloseUps("the gale",
				  [this, &called] {
					  called = called || !Lysty->m_SummonList.empty();
					  return called && Lysty->m_SummonList.empty();
				  }),
		0)
		<< "the gale has a close-up";
	EXPECT_TRUE(called) << "Agir came";
}
