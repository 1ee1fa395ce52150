// The field camera tilted by the player's drag (null driver, the build's content, touches through
// the device): a drag that is mostly sideways, drawn the way a finger draws it (drifting a pixel up
// or down now and then), turns the view without tilting it, and no drag looks down steeper than
// the camera's highest pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/SEvent.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcameratilttest
{

class FieldCameraTilt : public demofield::DemoField
{
protected:
	//! A finger slides by dx, dy pixels, 10 sideways a frame, its vertical part spread evenly.
	void drag(int dx, int dy)
	{
		int x = 512, y = 300;
		mouse(EMIE_LMOUSE_PRESSED_DOWN, x, y);
		frame();
		const int steps = std::max(1, std::abs(dx) / 10);
		for (int i = 1; i <= steps; ++i)
		{
			x = 512 + dx * i / steps;
			y = 300 + dy * i / steps;
			mouse(EMIE_MOUSE_MOVED, x, y);
			frame();
		}
		mouse(EMIE_LMOUSE_LEFT_UP, x, y);
		frame();
	}
	//! The wanted and the drawn view's pitch below the level, in degrees.
	float wantedDown() const
	{
		return std::asin(std::clamp(State->m_FieldCamera.GetWantedDirection().Z, -1.0f, 1.0f)) * 57.29578f;
	}
	float drawnDown() const
	{
		return -std::asin(std::clamp(State->m_FieldCamera.GetFrontVec().Z, -1.0f, 1.0f)) * 57.29578f;
	}
};

} // namespace fieldcameratilttest
} // namespace

using namespace fieldcameratilttest;

// On the open grass, sideways drags with a drift of a few pixels up or down keep the pitch; drags
// mostly up or down tilt it, and never past the highest pitch however long they go on.
TEST_F(FieldCameraTilt, ASidewaysDragKeepsThePitchAndNoDragLooksDownPastTheHighest)
{
	Leader->m_bDisregard = true;
	place(vector3df(0, -400, 0));
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
	frame(Second);
	struct Drag
	{
		int dx, dy;
		bool tilts;
	};
	const Drag drags[] = {{300, 12, false}, {-400, -20, false}, {500, 40, false}, {-250, 30, false},
	                      {300, -25, false}, {40, 200, true},   {-30, 200, true}, {20, 250, true},
	                      {0, 300, true},    {-40, -150, true}, {600, 60, false}, {-600, 60, false}};
	float steepest = 0.0f;
	for (const Drag& d : drags)
	{
		const float before = wantedDown();
		drag(d.dx, d.dy);
		for (int f = 0; f < Second; ++f)
		{
			frame();
			steepest = std::max(steepest, drawnDown());
		}
		const float after = wantedDown();
		if (!d.tilts)
			EXPECT_NEAR(before, after, 0.5f) << "a drag of " << d.dx << ", " << d.dy << " tilted the view";
		else
			EXPECT_GT(std::fabs(after - before) + (after > 44.0f || after < -6.0f ? 1.0f : 0.0f), 0.5f)
			    << "a drag of " << d.dx << ", " << d.dy << " did not tilt the view";
		EXPECT_LE(after, 45.5f) << "a drag of " << d.dx << ", " << d.dy;
	}
	EXPECT_LE(steepest, 50.0f) << "the drawn view looked down past the highest pitch";
}

// Sideways drags where something holds the eye in (Tobin's stall, the trees, the cave's first
// chamber): what keeps the eye out of them may raise the view for a while, but dragged back the
// way it was, the view looks down as it did before, and the wanted pitch never moved.
TEST_F(FieldCameraTilt, ASidewaysDragByWallsLeavesNoLastingTilt)
{
	Leader->m_bDisregard = true;
	struct Place
	{
		const char* name;
		vector3df at;
		float heading;
	};
	const Place meadow[] = {{"by Tobin's stall", {300, -900, 0}, 1.5707963f},
	                        {"beside the tree at -700, -300", {-600, -300, 0}, 0.0f}};
	const Place cave[] = {{"in the cave's first chamber", {330, 1430, 0}, -1.5707963f},
	                      {"by the lever's wall", {-330, 670, 0}, 1.5707963f}};
	auto tryAt = [&](const Place& p) {
		for (const int dx : {350, -350})
		{
			place(p.at);
			State->m_FieldCamera.SetViewDirection_Immediate(
			    vector3df(-std::cos(p.heading), -std::sin(p.heading), 0.3f).normalize());
			frame(2 * Second);
			const float wanted = wantedDown(), drawn = drawnDown();
			drag(dx, 0);
			frame(2 * Second);
			drag(-dx, 0);
			frame(2 * Second);
			EXPECT_NEAR(wanted, wantedDown(), 0.5f) << p.name << ", a drag of " << dx << ": the wanted pitch moved";
			EXPECT_NEAR(drawn, drawnDown(), 4.0f) << p.name << ", a drag of " << dx << " and back: the view looked down at "
			                                     << drawnDown() << " degrees, before at " << drawn;
		}
	};
	for (const Place& p : meadow)
		tryAt(p);
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	openRidgeGate();
	for (const Place& p : cave)
		tryAt(p);
}
