// The follow camera whose target walks sideways past a tree's box behind it: the eye comes in
// before the box over several frames as the line to it nears the box, not at once, and stays
// out of it.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "game/actors/CBoundCamera.h"

using pelune::core::vector3df;

TEST(FollowCameraPastBlock, WalkedPastATreesBoxTheEyeComesInAndOutStepByStep)
{
	// The box 200 to 400 behind the look point; the target walks across, 10 a frame, near and
	// far from the box's height.
	const pelune::core::aabbox3df box(vector3df(-80, -400, -80), vector3df(80, -200, 80));
	for (const float pitch : {0.0f, 0.2f})
	{
		CBoundCamera camera;
		camera.SetFollowTargetOffset(vector3df(0, 0, 0));
		camera.SetTargetPos_Immediate(vector3df(500, 0, 0));
		camera.SetViewDirection_Immediate(vector3df(0, -1, pitch).normalize());
		camera.SetViewDistance_Immediate(600);
		camera.SetEyeBlocks({box});
		for (int i = 0; i < 20; ++i)
			camera.Update(nullptr);
		float last = camera.GetCurrentDistance(), worst = 0.0f, nearest = last;
		for (int step = 0; step <= 100; ++step)
		{
			camera.SetTargetPos(vector3df(500.0f - 10.0f * static_cast<float>(step), 0, 0));
			camera.Update(nullptr);
			const float now = camera.GetCurrentDistance();
			worst = std::max(worst, std::fabs(now - last));
			nearest = std::min(nearest, now);
			last = now;
			EXPECT_FALSE(box.isPointInside(camera.GetPos()))
			    << "pitch " << pitch << ", step " << step << ": the eye at " << camera.GetPos().X << ", "
			    << camera.GetPos().Y << ", " << camera.GetPos().Z;
		}
		// Behind the box the eye stood before it, as near as a tree holds it.
		EXPECT_NEAR(302.4f, nearest, 1.0f) << "pitch " << pitch;
		EXPECT_LT(worst, 100.0f) << "pitch " << pitch << ": the eye's distance moved " << worst << " in a frame";
	}
}

TEST(FollowCameraPastBlock, ABlockAcrossTheLineHoldsTheEyeBeforeItNotPastIt)
{
	// A stall-like box, lower than the eye a tree's hold would give and wider than the swing turns
	// in a few frames, across the line from the body to the eye.
	const pelune::core::aabbox3df box(vector3df(-200, -220, 0), vector3df(200, -100, 226));
	const vector3df body(0, 0, 80);
	CBoundCamera camera;
	camera.SetFollowTargetOffset(vector3df(0, 0, 0));
	camera.SetTargetPos_Immediate(body);
	camera.SetBodyPos(body);
	camera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
	camera.SetViewDistance_Immediate(600);
	camera.SetEyeBlocks({box});
	// Once the body has stood a few frames.
	for (int frame = 0; frame < 24; ++frame)
	{
		camera.Update(nullptr);
		const vector3df eye = camera.GetPos();
		if (frame < 10)
			continue;
		EXPECT_FALSE(box.isPointInside(eye) || box.intersectsWithLine(eye, body))
		    << "frame " << frame << ": the box hides the body from the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z;
	}
}
