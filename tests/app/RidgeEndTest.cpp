// The ridge's chapter end and the save stone beside the crystal (null driver, the build's content,
// the stick): Bram's satchel found, a leader standing at the save stone, or stepping off it a
// little any way, does not end the chapter; it ends only once he stands up against the crystal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/state/GameState.h"
#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace ridgeendtest
{

// The crystal's plinth and the save stone's middle (content/levels/demo_ridge.py).
const core::aabbox3df EndPlinth(vector3df(1220, 1820, 0), vector3df(1380, 1980, 40));
const vector3df EndStone(1000, 1650, 0);
// The body's half width on foot; up against the crystal: no more than a stride between him and
// the plinth's side.
const float EndBody = 80.0f;
const float EndAgainst = EndBody + 60.0f;

class RidgeEnd : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_NO_FATAL_FAILURE(findTheSatchel());
	}
	bool cardShown() const
	{
		const UI_ChapterResult* card = dynamic_cast<const UI_ChapterResult*>(App->getMenuMgr()->getChapterResult());
		return card && card->isShown();
	}
	static float fromPlinth(const vector3df& p) { return demofield::flatFromBox(EndPlinth, p); }
	//! Whether the crystal's middle, 140 over the floor, shows inside the screen in front of the eye.
	bool crystalShown() const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df crystal = EndPlinth.getCenter() + vector3df(0, 0, 120);
		const vector3df front = camera->getTarget() - camera->getAbsolutePosition();
		if (front.dotProduct(crystal - camera->getAbsolutePosition()) <= 0.0f)
			return false;
		const core::position2d<s32> at = screen(crystal);
		return at.X >= 0 && at.X < demofield::ScreenW && at.Y >= 0 && at.Y < demofield::ScreenH;
	}
};

class RidgeEndPush : public RidgeEnd, public ::testing::WithParamInterface<int>
{
};

} // namespace ridgeendtest
} // namespace

using namespace ridgeendtest;

// At the stone's east and north sides (its slab 60 either side of its middle), then a short push
// each of eight ways from there: wherever the chapter ends, he stands up against the crystal.
TEST_F(RidgeEnd, AtTheSaveStoneAndAStepOffItTheChapterGoesOnUntilHeIsAtTheCrystal)
{
	const vector3df sides[] = {EndStone + vector3df(60 + EndBody + 5, 0, 0), EndStone + vector3df(0, 60 + EndBody + 5, 0),
	                           EndStone + vector3df(60 + EndBody + 5, 30, 0)};
	for (const vector3df& side : sides)
		for (int k = 0; k < 8; ++k)
		{
			place(side);
			stick(0.0f, 0.0f);
			frame(Second / 2);
			ASSERT_FALSE(cardShown()) << "standing at the save stone, at " << Leader->m_vPos.X << ", "
			                          << Leader->m_vPos.Y << " (" << fromPlinth(Leader->m_vPos)
			                          << " from the crystal's plinth), ended the chapter";
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
			for (int f = 0; f < Second / 3 && !cardShown(); ++f)
			{
				stickToward(a);
				frame();
			}
			stick(0.0f, 0.0f);
			if (!cardShown())
				continue;
			EXPECT_LT(fromPlinth(Leader->m_vPos), EndAgainst)
			    << "a short push from the save stone at " << side.X << ", " << side.Y << " towards " << k * 45
			    << " degrees ended the chapter with the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
			    << ", " << fromPlinth(Leader->m_vPos) << " from the crystal's plinth";
			return;
		}
}

// Having saved, facing the stone with the eye behind him, a push from the stone straight at the
// crystal: the chapter does not end before the crystal has shown on the screen, and ends once he
// has walked up to it.
TEST_P(RidgeEndPush, APushFromTheSaveStoneAtTheCrystalEndsTheChapterOnlyOnceTheCrystalHasShown)
{
	const vector3df sides[] = {EndStone + vector3df(60 + EndBody + 5, 0, 0), EndStone + vector3df(0, 60 + EndBody + 5, 0)};
	const vector3df crystal = EndPlinth.getCenter();
	const vector3df& side = sides[GetParam()];
	place(side);
	const vector3df toStone = vector3df(EndStone.X - side.X, EndStone.Y - side.Y, 0).normalize();
	Leader->SetDir(toStone);
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-toStone.X, -toStone.Y, 0.4f).normalize());
	stick(0.0f, 0.0f);
	frame(Second / 2);
	ASSERT_FALSE(cardShown()) << "at the save stone, the chapter ended";
	bool seen = false;
	for (int f = 0; f < 3 * Second && !cardShown(); ++f)
	{
		seen = seen || crystalShown();
		pushOnce(crystal);
	}
	stick(0.0f, 0.0f);
	ASSERT_TRUE(cardShown()) << "pushed from the save stone at " << side.X << ", " << side.Y
	                         << ", the leader stands at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
	                         << " and the chapter goes on";
	EXPECT_TRUE(seen) << "a push from the save stone at " << side.X << ", " << side.Y
	                  << " ended the chapter with the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << " ("
	                  << fromPlinth(Leader->m_vPos) << " from the crystal's plinth) before the crystal showed";
	EXPECT_LT(fromPlinth(Leader->m_vPos), EndAgainst) << "the chapter ended away from the crystal";
}

INSTANTIATE_TEST_SUITE_P(StoneSides, RidgeEndPush, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
	                         return std::string(info.param == 0 ? "East" : "North");
                         });
