// The field camera between short walks (null driver, the build's content, the stick): pushed for a
// moment at a time by the meadow's save stone, the view turns gently and does not swing round
// from one side of the hero to the other, so that the stick keeps its way under the thumb.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcamerashortwalktest
{

class FieldCameraShortWalk : public demofield::DemoFieldAtPeace
{
};

} // namespace fieldcamerashortwalktest
} // namespace

using namespace fieldcamerashortwalktest;

// Pushes of 0.3 to 2 seconds in the stick's eight ways, each followed by a second's rest, round
// the save stone: over a push and its rest the view turns by no more than 60 degrees.
// Stopped within reach of Bram, the chest or the stone, each already showing, the view is left be.
TEST_F(FieldCameraShortWalk, ShortPushesByTheSaveStoneTurnTheViewGently)
{
	struct Push
	{
		float x, y;
		int frames;
	};
	const Push pushes[] = {{0, -1, 8},   {1, 0, 15},   {0, 1, 25},    {-1, 0, 50}, {0.7f, -0.7f, 8}, {-0.7f, -0.7f, 15},
	                       {0, 1, 8},    {1, 0, 25},   {0, -1, 15},   {-1, 0, 8},  {0.7f, 0.7f, 25}, {0, -1, 50},
	                       {1, 0, 8},    {0, 1, 15},   {-0.7f, 0.7f, 8}, {0, -1, 25}};
	const vector3df starts[] = {{-300, 330, 0}, {-170, 200, 0}, {-430, 200, 0}, {-300, 70, 0}};
	int faults = 0;
	float worst = 0.0f;
	for (const vector3df& start : starts)
	{
		place(start);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
		frame(Second);
		int index = 0;
		for (const Push& p : pushes)
		{
			const float before = cameraHeading();
			float most = 0.0f;
			stick(p.x, p.y);
			for (int f = 0; f < p.frames + Second; ++f)
			{
				if (f == p.frames)
					stick(0.0f, 0.0f);
				frame();
				most = std::max(most, std::fabs(std::remainder(cameraHeading() - before, 6.2831853f)));
			}
			worst = std::max(worst, most);
			if (most > 1.0471976f && faults++ < 8)
				ADD_FAILURE() << "from " << start.X << ", " << start.Y << ", push " << index << " (" << p.x << ", " << p.y
				              << " for " << p.frames << " frames): the view turned " << most * 57.29578f
				              << " degrees, the hero at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
			++index;
		}
	}
	EXPECT_EQ(0, faults) << "the widest turn " << worst * 57.29578f << " degrees";
}
