// The crystal that ends the first chapter, as a player walks up to it (null driver, the build's
// content, the stick): Bram's satchel found, the leader walks in from the last chamber's doorway
// straight at the crystal or past either side of it; the chapter ends only once he has come up
// beside it, and the view then shows him in front of it, not hidden behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "menus/MenuMgr.h"
#include "menus/UI_ChapterResult.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace ridgecrystaltest
{

// The crystal and its plinth (content/levels/demo_ridge.py), the quest it ends.
const core::aabbox3df Crystal(vector3df(1270, 1870, 40), vector3df(1330, 1930, 240));
const core::aabbox3df Plinth(vector3df(1220, 1820, 0), vector3df(1380, 1980, 40));
const pelune::u32 RidgeHeartQuest = 13;
// The body's half width on foot: a leader this far from the plinth's side stands against it.
const float Body = 80.0f;
// Beside the crystal: no more than a body's width between him and the plinth.
const float Beside = Body + 2 * Body;

//! One walk in from the doorway: its name and the point it aims at.
struct Walk
{
	const char* name;
	vector3df to;
};
// From just inside the doorway (the chamber x 820 to 1580, the doorway at y 1900).
const Walk Walks[] = {{"straight at the crystal", {1300, 1900, 0}},
                      {"past its north side", {1400, 2150, 0}},
                      {"past its south side", {1400, 1650, 0}}};

class RidgeCrystal : public demofield::DemoField, public ::testing::WithParamInterface<Walk>
{
protected:
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		CQuestProc* quests = CQuestProc::GetInstance();
		ASSERT_NO_FATAL_FAILURE(findTheSatchel());
		ASSERT_TRUE(quests->IsQuestHave(RidgeHeartQuest)) << "the satchel found, the crystal is sought";
	}
	bool cardShown() const
	{
		const UI_ChapterResult* card = dynamic_cast<const UI_ChapterResult*>(App->getMenuMgr()->getChapterResult());
		return card && card->isShown();
	}
	//! Whether the segment from a to b passes through the box.
	static bool crosses(const vector3df& a, const vector3df& b, const core::aabbox3df& box)
	{
		for (int i = 1; i < 100; ++i)
			if (box.isPointInside(a + (b - a) * (static_cast<float>(i) / 100.0f)))
				return true;
		return false;
	}
	static float fromPlinth(const vector3df& p) { return demofield::flatFromBox(Plinth, p); }
};

} // namespace ridgecrystaltest
} // namespace

using namespace ridgecrystaltest;

TEST_P(RidgeCrystal, TheChapterEndsBesideTheCrystalWithTheHeroInView)
{
	const Walk& walk = GetParam();
	place(vector3df(880, 1900, 0));
	Leader->SetDir(vector3df(1, 0, 0));
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-1, 0, 0.3f).normalize());
	frame(Second);
	ASSERT_FALSE(cardShown()) << "not at the doorway";
	for (int f = 0; f < 8 * Second && !cardShown(); ++f)
		pushOnce(walk.to);
	stick(0.0f, 0.0f);
	ASSERT_TRUE(cardShown()) << "the walk did not end the chapter, the leader at " << Leader->m_vPos.X << ", "
	                         << Leader->m_vPos.Y;
	const vector3df at = Leader->m_vPos;
	EXPECT_LT(fromPlinth(at), Beside) << "the chapter ended with the leader at " << at.X << ", " << at.Y << ", "
	                                  << fromPlinth(at) << " from the crystal's plinth";
	const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	const vector3df middle = at, head = at + vector3df(0, 0, 80);
	EXPECT_FALSE(crosses(eye, middle, Crystal) && crosses(eye, head, Crystal))
	    << "the crystal stands between the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z << " and the hero at "
	    << at.X << ", " << at.Y;
	const core::position2d<s32> s = screen(middle);
	EXPECT_TRUE(s.X >= 0 && s.X < demofield::ScreenW && s.Y >= 0 && s.Y < demofield::ScreenH)
	    << "the hero is off the screen, at " << s.X << ", " << s.Y;
}

INSTANTIATE_TEST_SUITE_P(Walks, RidgeCrystal, ::testing::ValuesIn(Walks),
                         [](const ::testing::TestParamInfo<Walk>& info) {
	                         return std::string(info.index == 0 ? "Straight" : info.index == 1 ? "NorthSide" : "SouthSide");
                         });
