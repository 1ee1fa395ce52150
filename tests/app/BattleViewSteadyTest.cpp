// The battle's view as a person aims through the demo's three battles (null driver, the build's
// content, seeded dice): the opening shot and the view at every Attack tap show each standing
// fighter large enough and look down on the stage from no steeper than a person reads the field
// from, and from turn to turn the view stays put unless it must change: it never swings to
// another view and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;

const apptest::DemoSeededFight SteadyFights[] = {
	{"TheFirstWolves", DemoFight::First, 7},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"OrinsBattleSeed3", DemoFight::Orin, 3},
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
};

//! The smallest standing fighter's body stands at least this share of the screen's height, and
//! the eye looks down on the stage from no steeper than this (degrees).
const float SteadySmallestShare = 0.07f;
const float SteadySteepest = 45.0f;
//! Two views are the same when the eye is this near and looks this nearly the same way.
const float SteadySameEye = 40.0f;
const float SteadySameLook = 0.995f;

struct SteadyView
{
	vector3df eye, ahead;
	float smallest = 0.0f, steep = 0.0f;
	std::string smallestKey;
};

bool sameSteadyView(const SteadyView& a, const SteadyView& b)
{
	return a.eye.getDistanceFrom(b.eye) < SteadySameEye && a.ahead.dotProduct(b.ahead) > SteadySameLook;
}

class BattleViewSteady : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	void SetUp() override { ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_view_steady", GetParam())); }

	SteadyView look() const
	{
		SteadyView v;
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		v.eye = camera->getAbsolutePosition();
		v.ahead = camera->getTarget() - v.eye;
		v.ahead.normalize();
		const vector3df offset = v.eye - Battle->m_vStagePos;
		v.steep = std::atan2(offset.Z, std::sqrt(offset.X * offset.X + offset.Y * offset.Y)) * core::RADTODEG;
		v.smallest = 1.0f;
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			const CCharacterLogic* fighter = Db->GetCharacterLogic(slot);
			if (!fighter || fighter->IsFallen() || !fighter->GetMeshNode() || !fighter->GetMeshNode()->isVisible())
				continue;
			const core::rect<s32> body = apptest::bodyOnScreenRect(fighter, [this](const vector3df& at) { return onScreen(at); });
			const float share = float(body.LowerRightCorner.Y - body.UpperLeftCorner.Y) / 600.0f;
			if (share < v.smallest)
			{
				v.smallest = share;
				v.smallestKey = fighter->m_CharInfo.Key;
			}
		}
		return v;
	}

	static std::string said(const SteadyView& v)
	{
		std::ostringstream text;
		text << "eye (" << int(v.eye.X) << ", " << int(v.eye.Y) << ", " << int(v.eye.Z) << "), " << int(v.steep)
			 << " degrees down, " << v.smallestKey << " " << int(v.smallest * 100.0f) << " % of the height";
		return text.str();
	}

	void expectLegible(const SteadyView& v, const std::string& when)
	{
		EXPECT_GE(v.smallest, SteadySmallestShare) << when << ": " << said(v);
		EXPECT_LE(v.steep, SteadySteepest) << when << ": " << said(v);
	}
};

} // namespace

TEST_P(BattleViewSteady, ShowsTheFightersLargeAndKeepsItsViewFromTurnToTurn)
{
	// The opening shot: the first frame the battle draws.
	frame();
	ASSERT_EQ(State->m_pCurCamera, &State->m_BattleCamera);
	expectLegible(look(), "the opening shot");

	std::vector<SteadyView> aims;
	for (int f = 0; f < 150 * Second && !over(); ++f)
	{
		if (popupShown())
		{
			tap(OkX, OkY);
			frame(Second / 2);
			continue;
		}
		CCharacterLogic* enemy = standingEnemy();
		if (enemy && Battle->GetGameState() == GAME_STATE_PLAY && !Hero->IsFallen() && gaugeFull() &&
			Hero->IsEmptyActionWaitListInUI())
		{
			tap(AttackX, AttackY);
			frame(Second / 4);
			aims.push_back(look());
			const core::position2d<s32> at = bodyOnScreen(enemy);
			tap(at.X, at.Y);
			frame(Second);
		}
		frame();
	}
	ASSERT_TRUE(over()) << "the battle came to no result";
	ASSERT_GE(aims.size(), 2u);
	int changes = 0, swings = 0;
	std::string swingsAt;
	for (std::size_t i = 0; i < aims.size(); ++i)
	{
		expectLegible(aims[i], "the view at Attack tap " + std::to_string(i + 1));
		if (i >= 1 && !sameSteadyView(aims[i], aims[i - 1]))
			++changes;
		// A view left and then taken again at the next tap is a swing.
		if (i >= 2 && !sameSteadyView(aims[i], aims[i - 1]) && sameSteadyView(aims[i], aims[i - 2]) && swings++ < 3)
			swingsAt += "\n  tap " + std::to_string(i + 1) + ": " + said(aims[i]) + ", tap " + std::to_string(i) + ": " +
				said(aims[i - 1]);
	}
	std::cout << GetParam().name << ": " << aims.size() << " Attack taps, the view changed at " << changes << "\n";
	EXPECT_EQ(0, swings) << "the view swung away and back:" << swingsAt;
	EXPECT_LE(changes * 4, int(aims.size())) << "the view changed at " << changes << " of " << aims.size() << " Attack taps";
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleViewSteady, testing::ValuesIn(SteadyFights),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
