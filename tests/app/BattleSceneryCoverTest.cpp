// How much of the battle's picture the level's scenery hides in front of the fighters, in the
// demo's three battles as they are fought (null driver, the build's content, seeded dice): from
// the battle's first drawn frame to its result, every few frames, a grid of rays from the eye
// through the screen meets the drawn level; a ray that meets a tree's crown or trunk, a rock or
// a wall nearer than every fighter's body counts as covered. The share of covered rays stays
// small over the battle and in its opening shot, and no view the battle shows, its films too,
// is covered over much of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "game/world/COctree.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;

const apptest::DemoSeededFight CoveredFights[] = {
	{"TaricsBattleOnTheRidge", DemoFight::Taric, 7},
	{"TheFirstWolves", DemoFight::First, 7},
	{"OrinsBattle", DemoFight::Orin, 7},
	{"OrinsBattleSeed3", DemoFight::Orin, 3},
};

//! The grid of rays over the 1024 x 600 screen, and how often a frame is looked at.
const int CoverColumns = 32, CoverRows = 19, CoverEvery = 8;
//! A hit this far above the floor's top is scenery standing up, not the ground's flat cover.
const float CoverStandingHeight = 10.0f;
//! The share of the picture that scenery nearer than every fighter may cover: in the opening
//! shot, on the mean over the battle, and in any one view.
const float CoverOpening = 0.10f, CoverMean = 0.06f, CoverMost = 0.20f;

class BattleSceneryCover : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_scenery_cover", GetParam()));
		// The level as it is drawn, as the battle holds it.
		Scenery = Battle->Scenery();
		ASSERT_NE(nullptr, Scenery);
	}


	//! The share of the grid's rays that meet standing scenery before the nearest fighter's body.
	float covered(std::string& why)
	{
		scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		float nearest = -1.0f;
		const CCharacterLogic* near = nullptr;
		for (const CCharacterLogic* fighter : shownStanding())
		{
			const core::aabbox3df box = fighter->GetMeshNode()->getTransformedBoundingBox();
			const vector3df closest(std::clamp(eye.X, box.MinEdge.X, box.MaxEdge.X),
				std::clamp(eye.Y, box.MinEdge.Y, box.MaxEdge.Y), std::clamp(eye.Z, box.MinEdge.Z, box.MaxEdge.Z));
			const float distance = closest.getDistanceFrom(eye);
			if (nearest < 0.0f || distance < nearest)
			{
				nearest = distance;
				near = fighter;
			}
		}
		if (!near)
			return 0.0f;
		scene::CSceneCollisionManager* collision = App->getSceneMgr()->getSceneCollisionManager();
		int hits = 0;
		const float floor = Battle->m_vStagePos.Z;
		for (int row = 0; row < CoverRows; ++row)
			for (int column = 0; column < CoverColumns; ++column)
			{
				const core::position2d<s32> pixel((column * 2 + 1) * 1024 / (CoverColumns * 2), (row * 2 + 1) * 600 / (CoverRows * 2));
				core::line3df ray = collision->getRayFromScreenCoordinates(pixel, camera);
				vector3df way = ray.end - ray.start;
				way.normalize();
				const core::line3df segment(eye, eye + way * nearest);
				vector3df point;
				COctree::_Triangle triangle = {};
				if (Scenery->getCollisionPoint(segment, point, triangle, nearest) < nearest &&
					point.Z > floor + CoverStandingHeight)
					++hits;
			}
		std::ostringstream text;
		text << "the nearest fighter " << near->m_CharInfo.Key << " " << int(nearest) << " from the eye at (" << int(eye.X)
			 << ", " << int(eye.Y) << ", " << int(eye.Z) << "), "
			 << (State->m_pCurCamera == &State->m_BattleCamera ? "the battle's view" : "a film");
		why = text.str();
		return float(hits) / float(CoverRows * CoverColumns);
	}

	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			DemoMeetingFixture::frame();
			if (!Watching || over() || FrameNo++ % CoverEvery != 0)
				continue;
			std::string why;
			const float share = covered(why);
			++Looked;
			Sum += share;
			if (share > Worst)
			{
				Worst = share;
				WorstAt = "frame " + std::to_string(FrameNo) + ": " + why;
			}
			if (FrameNo == 1)
				Opening = share;
			if (share > CoverMost && Faults++ < 3)
				FaultsAt += "\n  frame " + std::to_string(FrameNo) + ": " + std::to_string(int(share * 100.0f)) + " %, " + why;
		}
	}

	std::shared_ptr<COctree> Scenery;
	bool Watching = false;
	int FrameNo = 0, Looked = 0, Faults = 0;
	float Sum = 0.0f, Worst = 0.0f, Opening = 0.0f;
	std::string WorstAt, FaultsAt;
};

} // namespace

TEST_P(BattleSceneryCover, LeavesTheFightersInFrontOfTheScenery)
{
	Watching = true;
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
			const core::position2d<s32> at = bodyOnScreen(enemy);
			tap(at.X, at.Y);
			frame(Second);
		}
		frame();
	}
	ASSERT_TRUE(over()) << "the battle came to no result";
	ASSERT_GT(Looked, 0);
	std::cout << GetParam().name << ": opening " << int(Opening * 100.0f) << " %, mean "
			  << int(Sum / float(Looked) * 100.0f) << " %, worst " << int(Worst * 100.0f) << " % at " << WorstAt << "\n";
	EXPECT_LE(Opening, CoverOpening) << "the opening shot";
	EXPECT_LE(Sum / float(Looked), CoverMean) << "over " << Looked << " views";
	EXPECT_EQ(0, Faults) << Faults << " of " << Looked << " views covered beyond " << int(CoverMost * 100.0f)
						 << " %:" << FaultsAt;
}

// The held view of play, once the opening's popup is closed: no scenery stands between the eye and
// any part of a standing fighter's body (a grid of points over its box, seen across the view).
TEST_P(BattleSceneryCover, ShowsEveryFighterWholeInTheHeldView)
{
	ASSERT_TRUE(toHeldView());
	const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	int hidden = 0;
	std::string hiddenAt;
	for (const CCharacterLogic* fighter : shownStanding())
	{
		// Five heights, three points across each.
		const int points = 15;
		const int covered = hiddenBodyPoints(*Scenery, fighter, eye, {0.15f, 0.35f, 0.55f, 0.75f, 0.9f});
		if (covered > 0)
		{
			++hidden;
			hiddenAt += "\n  " + std::string(fighter->m_CharInfo.Key) + ": " + std::to_string(covered) + " of " +
			            std::to_string(points) + " points behind scenery";
		}
	}
	EXPECT_EQ(0, hidden) << "eye at (" << int(eye.X) << ", " << int(eye.Y) << ", " << int(eye.Z) << ")" << hiddenAt;
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleSceneryCover, testing::ValuesIn(CoveredFights),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
