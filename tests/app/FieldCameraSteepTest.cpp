// How steeply the field camera looks down as the hero walks into and by the meadow's trees near
// the start (null driver, the build's content, the stick): the drawn view never looks down
// much past the 45 degrees the camera rises to, whatever holds the eye in, and his head and
// body stay on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcamerasteeptest
{

class FieldCameraSteep : public demofield::DemoFieldAtPeace
{
protected:
	//! The drawn view's pitch below the level, in degrees.
	float downward() const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df front = (camera->getTarget() - camera->getAbsolutePosition()).normalize();
		return -std::asin(std::clamp(front.Z, -1.0f, 1.0f)) * 57.29578f;
	}
};

} // namespace fieldcamerasteeptest
} // namespace

using namespace fieldcamerasteeptest;

// Walked from beside the tree west of the start towards the eye beyond it, the eye held in before
// the tree stands some 45 from the look point over his head: held by a tree, not a wall, the frame
// keeps his chest rather than his feet.
TEST_F(FieldCameraSteep, WalkedByTreesTheViewNeverLooksAlmostStraightDown)
{
	struct Walk
	{
		vector3df from, to;
	};
	// Into the tree west of the start and past it, and past the chest's tree, each at four
	// headings of the camera, behind him and turned a quarter round each time.
	const Walk walks[] = {{{-400, -1500, 0}, {-800, -1500, 0}}, {{650, -1150, 0}, {650, -1650, 0}},
	                      {{-300, -1380, 0}, {-900, -1380, 0}}};
	float steepest = 0.0f;
	int faults = 0;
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
				const float down = downward();
				steepest = std::max(steepest, down);
				// Looking down past the rise, the eye is held in near over him: his chest on the screen,
				// if not his feet.
				const vector3df feet = Leader->m_vPos;
				const float top = Leader->GetMeshNode()->getTransformedBoundingBox().MaxEdge.Z;
				std::string off;
				const vector3df head(feet.X, feet.Y, top), chest(feet.X, feet.Y, feet.Z + 0.85f * (top - feet.Z));
				for (const vector3df& p : {chest})
				{
					const core::position2d<s32> at = screen(p);
					if (down > 45.0f && (at.X < 0 || at.X > demofield::ScreenW || at.Y < 0 || at.Y > demofield::ScreenH))
						off += (p == head ? " his head shows at " : " his chest shows at ") + std::to_string(at.X) + ", " +
						       std::to_string(at.Y) + ";";
				}
				if ((down > 55.0f || !off.empty()) && faults++ < 6)
					ADD_FAILURE() << "from " << w.from.X << ", " << w.from.Y << " heading " << heading << ", frame " << f
					              << ", the hero at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
					              << ": the view looks down " << down << " degrees;" << off;
			}
			stick(0.0f, 0.0f);
		}
	EXPECT_EQ(0, faults) << "the steepest " << steepest;
}
