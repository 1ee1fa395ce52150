// The battle's view around Lysty's Call of Agir in the demo's Orin's battle and Taric's on the ridge (null driver, the
// build's content, seeded dice): the view held when she calls is the one drawn again once Agir's
// films are over and the spirit has gone, the same eye and the same look point. Through it all
// the battle's view stands level (no roll) and the fighters stand upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
namespace battleviewafterspirit
{

const s32 CallOfAgir = 5;

const apptest::DemoSeededFight Fights[] = {
	{"OrinsBattleSeed7", apptest::DemoFight::Orin, 7},
	{"OrinsBattleSeed3", apptest::DemoFight::Orin, 3},
	{"OrinsBattleSeed11", apptest::DemoFight::Orin, 11},
	{"TaricsBattleOnTheRidge", apptest::DemoFight::Taric, 7},
};

class BattleViewAfterSpirit : public apptest::DemoMeetingFixture,
							  public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	bool spiritShown() const
	{
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(slot))
				for (const CCharacterLogic* called : f->m_SummonList)
					if (called && called->GetMeshNode() && called->GetMeshNode()->isVisible())
						return true;
		return false;
	}
	bool onBattleView() const { return State->m_pCurCamera == &State->m_BattleCamera; }
	//! The drawn view's roll and the fighters' lean from upright (sines of the angles).
	void look()
	{
		if (!onBattleView() || !inPlay())
			return;
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		vector3df front = camera->getTarget() - camera->getAbsolutePosition();
		vector3df side = front.crossProduct(vector3df(0.0f, 0.0f, 1.0f));
		vector3df up = camera->getUpVector();
		if (side.getLength() > 0.0f && up.getLength() > 0.0f)
			Roll = std::max(Roll, std::fabs(side.normalize().dotProduct(up.normalize())));
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(slot))
				if (f->GetMeshNode() && !f->IsFallen())
				{
					vector3df axis(0.0f, 0.0f, 1.0f);
					f->GetMeshNode()->getAbsoluteTransformation().rotateVect(axis);
					const float lean = std::sqrt(axis.X * axis.X + axis.Y * axis.Y) / std::max(0.001f, axis.getLength());
					if (lean > Lean)
					{
						Lean = lean;
						Leaning = f->m_CharInfo.Key;
					}
				}
	}
	float Roll = 0.0f, Lean = 0.0f;
	std::string Leaning;
	void drawn(vector3df& eye, vector3df& look) const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		eye = camera->getAbsolutePosition();
		look = camera->getTarget();
	}
};

TEST_P(BattleViewAfterSpirit, ComesBackToTheViewHeldWhenAgirWasCalled)
{
	ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_view_after_spirit", GetParam()));
	CCharacterLogic* lysty = Db->m_nPartyNum > 1 ? Db->GetCharacterLogic(1, TEAM_PLAYER) : nullptr;
	ASSERT_NE(nullptr, lysty);
	enum class Phase
	{
		Waiting,
		Called,
		SpiritSeen,
		Back
	} phase = Phase::Waiting;
	vector3df eyeBefore, lookBefore, eyeAfter, lookAfter;
	for (int f = 0; f < 120 * Second && !over() && phase != Phase::Back; ++f)
	{
		if (popupShown())
		{
			tap(OkX, OkY);
			frame(Second / 2);
			continue;
		}
		// Nobody else acts: only the monsters' blows and Agir move the fight.
		Hero->m_CharInfo.Gauge = 0.0f;
		if (phase == Phase::Waiting && inPlay() && onBattleView() && !lysty->IsFallen() &&
			lysty->m_CharInfo.Gauge >= lysty->m_CharInfo.GaugeMax && lysty->IsEmptyActionWaitListInUI())
		{
			drawn(eyeBefore, lookBefore);
			std::list<short> none;
			lysty->PushActionWaitListInUI(CallOfAgir, -1, none);
			std::vector<int> confirm = {lysty->m_Index};
			Battle->OnBattleCommand(5, confirm);
			phase = Phase::Called;
		}
		else if (phase == Phase::Called && spiritShown())
			phase = Phase::SpiritSeen;
		else if (phase == Phase::SpiritSeen && !spiritShown() && inPlay() && onBattleView())
		{
			// A frame more: the film hands back its view.
			frame();
			drawn(eyeAfter, lookAfter);
			phase = Phase::Back;
			continue;
		}
		frame();
		look();
	}
	EXPECT_LT(Roll, 0.001f) << "the battle's view rolled";
	EXPECT_LT(Lean, 0.001f) << "a fighter leaned: " << Leaning;
	ASSERT_EQ(Phase::Back, phase) << "Lysty called Agir, the spirit came and went";
	EXPECT_LT(eyeAfter.getDistanceFrom(eyeBefore), 0.5f)
		<< "eye before (" << eyeBefore.X << ", " << eyeBefore.Y << ", " << eyeBefore.Z << "), after (" << eyeAfter.X << ", "
		<< eyeAfter.Y << ", " << eyeAfter.Z << ")";
	EXPECT_LT(lookAfter.getDistanceFrom(lookBefore), 0.5f)
		<< "look point before (" << lookBefore.X << ", " << lookBefore.Y << ", " << lookBefore.Z << "), after ("
		<< lookAfter.X << ", " << lookAfter.Y << ", " << lookAfter.Z << ")";
	EXPECT_EQ(Battle->m_vSteadyEye, eyeAfter) << "the held view is the one drawn";
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleViewAfterSpirit, testing::ValuesIn(Fights),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });

} // namespace battleviewafterspirit
} // namespace
