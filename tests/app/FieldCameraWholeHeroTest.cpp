// The field camera following the hero on walks through the real levels (null driver, the build's
// content): by the meadow's trees and Tobin's stall, and into the cave's corners, at each of four
// headings, every frame shows the hero whole, his drawn head and his feet inside the frame, from
// neither straight above nor the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcamerawholeherotest
{

struct Walk
{
	vector3df from, to;
};

class FieldCameraWholeHero : public demofield::DemoFieldAtPeace
{
protected:
	//! What is wrong with the frame as the hero stands now, or empty.
	std::string faults() const
	{
		std::ostringstream out;
		const vector3df feet = Leader->m_vPos;
		const float top = Leader->GetMeshNode()->getTransformedBoundingBox().MaxEdge.Z;
		for (const vector3df& p : {feet, vector3df(feet.X, feet.Y, top)})
		{
			const core::position2d<s32> at = screen(p);
			if (at.X < 0 || at.X > demofield::ScreenW || at.Y < 0 || at.Y > demofield::ScreenH)
				out << "his " << (p.Z > feet.Z ? "head" : "feet") << " show at " << at.X << ", " << at.Y << "; ";
		}
		const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
		const float across = std::hypot(eye.X - feet.X, eye.Y - feet.Y);
		// Looking down at him more steeply than 60 degrees, or from lower than his waist.
		if (eye.Z - top > across * 1.732f)
			out << "the eye looks down on him from " << eye.Z - feet.Z << " above his feet, " << across << " aside; ";
		if (eye.Z < feet.Z + 90.0f)
			out << "the eye stands " << eye.Z - feet.Z << " above his feet; ";
		return out.str();
	}
	//! Each walk at four headings of the camera, behind him and turned a quarter round each time.
	void walk(const char* level, const std::vector<Walk>& walks)
	{
		int wrong = 0;
		for (const Walk& w : walks)
			for (int heading = 0; heading < 4; ++heading)
			{
				place(w.from);
				const float yaw = std::atan2(w.to.Y - w.from.Y, w.to.X - w.from.X) + 3.14159f + 1.5708f * heading;
				State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
				frame(Second / 2);
				for (int f = 0; f < 3 * Second && Leader->m_vPos.getDistanceFrom(w.to) > 40.0f; ++f)
				{
					pushOnce(w.to);
					const std::string fault = faults();
					if (!fault.empty() && wrong++ < 8)
						ADD_FAILURE() << level << " from " << w.from.X << ", " << w.from.Y << " to " << w.to.X << ", "
						              << w.to.Y << ", heading " << heading << ", frame " << f << ", the hero at "
						              << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ": " << fault;
				}
				stick(0, 0);
			}
		EXPECT_EQ(0, wrong) << level << ": frames that did not show the hero whole";
	}
};

} // namespace fieldcamerawholeherotest
} // namespace

using namespace fieldcamerawholeherotest;

// Not yet held: the frame now takes his drawn head (of 842 frames cut, 3 are left, past the chest's
// tree none), but walking from beside the tree west of the start towards the eye beyond it, the
// eye at the crown's side stands in it and comes in before it, some 45 to 100 from the look point,
// where head and feet no longer fit the frame's height and his head leaves it.
TEST_F(FieldCameraWholeHero, DISABLED_ShownWholeByTheMeadowsTreesAndStall)
{
	// Past the trees by the start and by the chest, and round Tobin's stall.
	walk("the meadow", {{{-400, -1500, 0}, {-800, -1500, 0}},
	                    {{650, -1150, 0}, {650, -1650, 0}},
	                    {{700, 750, 0}, {700, 250, 0}},
	                    {{250, -550, 0}, {250, -950, 0}},
	                    {{600, -950, 0}, {600, -550, 0}}});
}

// Not yet held: walked into the hall's north-west corner towards a camera in it, the walls hold
// the eye in over his head, looking down on him from straight above, until the view swings round.
TEST_F(FieldCameraWholeHero, DISABLED_ShownWholeInTheCavesCorners)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	openRidgeGate();
	// Into the hall's corners and the last chamber's.
	walk("the cave", {{{-400, 1800, 0}, {-740, 1560, 0}},
	                  {{400, 1800, 0}, {740, 1560, 0}},
	                  {{-400, 2000, 0}, {-740, 2240, 0}},
	                  {{400, 2000, 0}, {740, 2240, 0}},
	                  {{1200, 1900, 0}, {1550, 2250, 0}},
	                  {{1200, 1900, 0}, {1550, 1550, 0}}});
}
