// The field camera following the ridden bird (null driver, the build's content, the stick):
// ridden towards the eye until the hedge holds the eye in, the eye stays out of the bird's body
// and the bird stays on screen; the view swings along the hedge to where the eye has room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/aabbox3d.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::DemoField;
using demofield::Second;

TEST_F(DemoField, RiddenTowardsTheEyeUpToTheHedgeTheBirdStaysInViewAndTheEyeOutOfIt)
{
	Leader->m_bDisregard = true;
	run("ZadozodRideZavera()");
	frame(Second);
	ASSERT_TRUE(Leader->m_bRiding);
	// Towards the south hedge over open grass, the view behind the bird.
	const vector3df starts[] = {{-1500, 0, 0}};
	const vector3df ways[] = {{0, -1, 0}};
	for (int i = 0; i < 1; ++i)
	{
		place(starts[i]);
		Leader->SetDir(-ways[i]);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(ways[i].X, ways[i].Y, 0.3f).normalize());
		frame(3 * Second);
		int bad = 0;
		for (int f = 0; f < 7 * Second; ++f)
		{
			// The stick pulled back: towards the eye.
			stick(0.0f, 1.0f);
			frame();
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const core::aabbox3df body = Leader->GetMeshNode()->getTransformedBoundingBox();
			// The top of the bird's body, where the rider sits.
			const core::position2d<s32> middle =
			    screen(vector3df(body.getCenter().X, body.getCenter().Y, body.MaxEdge.Z));
			const bool onScreen = middle.X >= 0 && middle.X < demofield::ScreenW && middle.Y >= 0 &&
			                      middle.Y < demofield::ScreenH;
			if ((body.isPointInside(eye) || !onScreen) && bad++ < 5)
				ADD_FAILURE() << "towards " << ways[i].X << ", " << ways[i].Y << ", frame " << f << ": the bird at "
				              << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", the eye at " << eye.X << ", "
				              << eye.Y << ", " << eye.Z << (body.isPointInside(eye) ? " (in the bird)" : "")
				              << ", its top on screen at " << middle.X << ", " << middle.Y;
		}
		stick(0.0f, 0.0f);
		frame(Second);
		EXPECT_EQ(0, bad);
	}
}

// The meadow's switch stands on a post 14 either side (content/levels/demo_field.py), fenced
// for the party. Mounted beside it, the grown body is moved clear of the post; got off again,
// the hero stands clear of it too, and the eye is back behind him, outside the post.
TEST_F(DemoField, MountedAndOffBesideTheSwitchPostTheHeroStandsClearAndTheEyeBehindHim)
{
	Leader->m_bDisregard = true;
	const vector3df post(250, -300, 0);
	const float postHalf = 14.0f;
	const core::aabbox3df postBox(post - vector3df(postHalf, postHalf, 0), post + vector3df(postHalf, postHalf, 420));
	place(post + vector3df(0, -100, 0));
	Leader->SetDir(vector3df(0, 1, 0));
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
	frame(Second);
	run("ZadozodRideZavera()");
	frame(2 * Second);
	ASSERT_TRUE(Leader->m_bRiding);
	EXPECT_GE(demofield::flat(Leader->m_vPos, post), 200.0f + postHalf) << "the bird stands clear of the post";
	run("ZadozodGetoffZavera()");
	frame(3 * Second);
	ASSERT_FALSE(Leader->m_bRiding);
	EXPECT_GE(demofield::flat(Leader->m_vPos, post), 80.0f + postHalf) << "the hero stands clear of the post";
	const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
	EXPECT_FALSE(postBox.isPointInside(eye)) << "the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z;
	const vector3df back(eye.X - Leader->m_vPos.X, eye.Y - Leader->m_vPos.Y, 0.0f);
	const vector3df facing(Leader->m_vDir.X, Leader->m_vDir.Y, 0.0f);
	EXPECT_LT(back.dotProduct(facing), 0.0f) << "the eye behind him";
	EXPECT_GE(back.getLength(), 200.0f) << "the eye out where the whole figure shows";
	EXPECT_TRUE(heroWhole());
}

// Ridden from Tobin's stall south-west to Pell and on to the west hedge, the view tilted up as far
// as it goes, then got off and called again: the view keeps looking down on the bird from no
// steeper than its tilt allows, from out where the whole bird shows.
TEST_F(DemoField, RiddenFromTheStallToPellTheViewNeverLooksStraightDown)
{
	Leader->m_bDisregard = true;
	const vector3df pell(-1780, -2420, 0);
	int bad = 0;
	auto ride = [&](const char* leg, const vector3df& to, int frames) {
		for (int f = 0; f < frames && demofield::flat(Leader->m_vPos, to) > 250.0f; ++f)
		{
			pushOnce(to);
			const vector3df front = State->m_FieldCamera.GetFrontVec();
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const float down = std::asin(std::min(1.0f, std::max(-1.0f, -front.Z))) * 57.29578f;
			const float out = demofield::flat(eye, Leader->m_vPos);
			if ((down > 60.0f || out < 150.0f) && bad++ < 6)
				ADD_FAILURE() << leg << ", frame " << f << ": the bird at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
				              << ", the view looks down at " << down << " degrees, the eye " << out << " off it";
		}
		stick(0.0f, 0.0f);
		frame(Second);
	};
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(300, -1000, 0)));
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0.5f, 0.5f, 0.7071f).normalize());
	frame(Second);
	ride("to Pell", pell, 8 * Second);
	ride("to the west hedge", vector3df(-2600, -1900, 0), 4 * Second);
	ride("back to Pell", pell, 4 * Second);
	ASSERT_NO_FATAL_FAILURE(callBird(Leader->m_vPos));
	ride("called again, to the stall", vector3df(300, -1000, 0), 8 * Second);
	EXPECT_EQ(0, bad);
}
