// The field camera's tilt against the ground (null driver, the build's content, touches through
// the device): whatever the drags, up, down or sideways after them, the eye stays well above the
// grass and looks down on the hero, no steeper than the highest pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/SEvent.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcameragroundtest
{

class FieldCameraGround : public demofield::DemoField
{
protected:
	//! A finger slides from (x0, y0) to (x1, y1), 10 pixels a frame along its longer part; each
	//! frame, and a second after it, the eye is checked.
	void drag(int x0, int y0, int x1, int y1, const std::string& what)
	{
		mouse(EMIE_LMOUSE_PRESSED_DOWN, x0, y0);
		check(what);
		const int steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 10);
		for (int i = 1; i <= steps; ++i)
		{
			mouse(EMIE_MOUSE_MOVED, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
			check(what);
		}
		mouse(EMIE_LMOUSE_LEFT_UP, x1, y1);
		for (int f = 0; f < Second; ++f)
			check(what);
	}
	//! A frame; then the eye stands above the hero's middle and the view looks down, no
	//! steeper than the camera's highest pitch with the frame's margin.
	void check(const std::string& what)
	{
		frame();
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		const vector3df front = State->m_FieldCamera.GetFrontVec();
		const float down = -std::asin(std::clamp(front.Z, -1.0f, 1.0f)) * 57.29578f;
		const float over = eye.Z - Leader->m_vPos.Z;
		if (!Failed && (over < 160.0f || down < 0.0f || down > 55.0f))
		{
			Failed = true;
			ADD_FAILURE() << what << ": the eye " << over << " over his feet, the view looking down " << down
			              << " degrees";
		}
		// Nor in a crown, a rock or the stall's roof.
		for (const core::aabbox3df& b : State->m_FieldCamera.GetEyeBlocks())
			if (!Failed && b.MaxEdge.Z - b.MinEdge.Z < 1000.0f && b.isPointInside(eye))
			{
				Failed = true;
				ADD_FAILURE() << what << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z
				              << " stands in a solid (" << b.MinEdge.X << ", " << b.MinEdge.Y << ", " << b.MinEdge.Z
				              << " to " << b.MaxEdge.X << ", " << b.MaxEdge.Y << ", " << b.MaxEdge.Z << ")";
			}

	}
	void dragsAt(const vector3df& at);
	bool Failed = false;
};

} // namespace fieldcameragroundtest
} // namespace

using namespace fieldcameragroundtest;

//! A drag up (the eye down to the grass, as a player did), then sideways each way, then further
//! up, then down to the steepest and up again, with the hero at `at`.
void FieldCameraGround::dragsAt(const vector3df& at)
{
	Leader->m_bDisregard = true;
	Failed = false;
	place(at);
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, 1, 0.3f).normalize());
	frame(2 * Second);
	const std::string where = "at " + std::to_string(static_cast<int>(at.X)) + ", " + std::to_string(static_cast<int>(at.Y));
	drag(600, 350, 600, 150, where + ", the drag up");
	drag(400, 300, 750, 300, where + ", the sideways drag after it");
	drag(750, 300, 300, 310, where + ", the drag back");
	drag(600, 450, 600, 100, where + ", the second drag up");
	drag(500, 100, 500, 500, where + ", the drag down");
	drag(500, 500, 500, 100, where + ", the last drag up");
	drag(300, 300, 800, 300, where + ", the last sideways drag");
}

// On the open grass, as a player dragged by Pell.
TEST_F(FieldCameraGround, NoDragTakesTheEyeDownToTheGrassInTheOpen)
{
	dragsAt(vector3df(0, -400, 0));
}

// Held in by Tobin's stall, where the eye once stood some 150 over his feet after the drag up.
TEST_F(FieldCameraGround, NoDragTakesTheEyeDownToTheGrassByTheStall)
{
	dragsAt(vector3df(300, -900, 0));
}
