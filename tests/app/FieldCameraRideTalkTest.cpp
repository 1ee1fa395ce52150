// The field camera in a talk begun from the ridden bird (null driver, the build's content, the
// stick): the view turns past the bird's body to the one talked to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::DemoField;
using demofield::Second;

class FieldCameraRideTalk : public DemoField, public ::testing::WithParamInterface<vector3df>
{
protected:
	//! Empty when the point shows on the screen, clear of every drawn part of the bird (its body,
	//! neck, head, legs) nearer the eye than it.
	std::string hiddenByBird(scene::ISceneNode* bird, const vector3df& eye, const vector3df& p) const
	{
		std::string what;
		const core::position2d<s32> at = screen(p);
		if (at.X < 20 || at.X > demofield::ScreenW - 20 || at.Y < 20 || at.Y > demofield::ScreenH - 20)
			what += " off the screen at " + std::to_string(at.X) + ", " + std::to_string(at.Y);
		std::vector<scene::ISceneNode*> open{bird};
		while (!open.empty())
		{
			scene::ISceneNode* node = open.back();
			open.pop_back();
			for (scene::ISceneNode* child : node->getChildren())
			{
				open.push_back(child);
				const core::aabbox3df& part = child->getTransformedBoundingBox();
				const vector3df extent = part.getExtent();
				if ((extent.X <= 4.0f && extent.Y <= 4.0f) || eye.getDistanceFrom(part.getCenter()) >= eye.getDistanceFrom(p))
					continue;
				int x0 = demofield::ScreenW, x1 = 0, y0 = demofield::ScreenH, y1 = 0;
				for (int i = 0; i < 8; ++i)
				{
					const core::position2d<s32> c = screen(vector3df(i & 1 ? part.MaxEdge.X : part.MinEdge.X,
					                                                       i & 2 ? part.MaxEdge.Y : part.MinEdge.Y,
					                                                       i & 4 ? part.MaxEdge.Z : part.MinEdge.Z));
					x0 = std::min(x0, c.X);
					x1 = std::max(x1, c.X);
					y0 = std::min(y0, c.Y);
					y1 = std::max(y1, c.Y);
				}
				if (at.X > x0 && at.X < x1 && at.Y > y0 && at.Y < y1)
					what += " at " + std::to_string(at.X) + ", " + std::to_string(at.Y) + " behind the bird's part (" +
					        std::to_string(x0) + ".." + std::to_string(x1) + ", " + std::to_string(y0) + ".." +
					        std::to_string(y1) + ")";
			}
		}
		return what;
	}
};

// The players rode up to Pell from the grass round him, the view behind the bird, and talked to
// him from its back: through his talk his head shows clear of the bird's body. His talk's end
// starts the race, so each way up to him is a game of its own.
TEST_P(FieldCameraRideTalk, TalkBegunFromTheBirdTurnsTheViewPastItToPell)
{
	const vector3df off = GetParam();
	Leader->m_bDisregard = true;
	const CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	ASSERT_NO_FATAL_FAILURE(callBird(pell->m_vPos + off));
	// The view behind the bird as it is ridden up to him.
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(off.X, off.Y, 0.3f * off.getLength()).normalize());
	frame(Second / 2);
	for (int f = 0; f < 4 * Second && State->m_pFocusNpc != pell; ++f)
		pushOnce(pell->m_vPos);
	stick(0.0f, 0.0f);
	frame();
	ASSERT_EQ(static_cast<const CCharacter*>(pell), State->m_pFocusNpc);
	State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
	ASSERT_TRUE(State->m_bPopupShown) << "Pell's talk";
	frame(2 * Second);
	int faults = 0;
	// All but the last of his pages: the talk goes on.
	for (int page = 0; page < 3; ++page)
	{
		ASSERT_TRUE(State->m_bPopupShown) << "Pell's talk, page " << page;
		const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
		const vector3df head = pell->m_vPos + vector3df(0, 0, 150);
		const std::string what = hiddenByBird(Leader->GetMeshNode(), eye, head);
		if (!what.empty() && faults++ < 3)
			ADD_FAILURE() << "page " << page << ", the bird " << static_cast<int>(demofield::flat(Leader->m_vPos, pell->m_vPos))
			              << " off him: Pell's head" << what << " (eye at " << static_cast<int>(eye.X) << ", "
			              << static_cast<int>(eye.Y) << ", " << static_cast<int>(eye.Z) << ", bird at "
			              << static_cast<int>(Leader->m_vPos.X) << ", " << static_cast<int>(Leader->m_vPos.Y) << ")";
		if (page < 2)
		{
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			frame(Second / 2);
		}
	}
	EXPECT_EQ(0, faults);
}

// From the grass east, north, north-east and east-south-east of him.
INSTANTIATE_TEST_SUITE_P(RoundPell, FieldCameraRideTalk,
                         ::testing::Values(vector3df(500, 0, 0), vector3df(0, 500, 0), vector3df(350, 350, 0),
                                           vector3df(450, -200, 0)));
