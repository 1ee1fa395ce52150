// The field camera turned by the player's drag (null driver, the build's content, touches
// through the device): by the trees and the save stone, after each drag the hero shows on the
// screen, drawn, and the eye stands off his body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/SEvent.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fielddragtest
{

class FieldDrag : public demofield::DemoField
{
protected:
	//! A finger slides across the middle of the screen from x by dx pixels, 10 a frame.
	void drag(int dx, int x = 512)
	{
		mouse(EMIE_LMOUSE_PRESSED_DOWN, x, 250);
		frame();
		for (int moved = 0; moved < std::abs(dx); moved += 10)
		{
			x += dx > 0 ? 10 : -10;
			mouse(EMIE_MOUSE_MOVED, x, 250);
			frame();
		}
		mouse(EMIE_LMOUSE_LEFT_UP, x, 250);
		frame();
	}
};

} // namespace fielddragtest
} // namespace

using namespace fielddragtest;

TEST_F(FieldDrag, AfterEachDragByTheTreesAndTheStoneTheHeroShows)
{
	Leader->m_bDisregard = true;
	const vector3df places[] = {{-300, 260, 0}, {-600, -240, 0}, {800, -140, 0}, {-650, 960, 0}, {380, 1010, 0}};
	for (const vector3df& at : places)
	{
		place(at);
		frame(Second);
		for (int step = 0; step < 8; ++step)
		{
			drag(step % 2 ? -120 : 90);
			for (int f = 0; f < 2 * Second; ++f)
			{
				frame();
				const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
				const bool shown = Leader->GetMeshNode() && Leader->GetMeshNode()->isVisible();
				const ::testing::AssertionResult whole = heroWhole();
				if (f > Second / 2 && (!shown || !whole))
				{
					ADD_FAILURE() << "at " << at.X << ", " << at.Y << ", drag " << step << ", frame " << f << ": the eye at "
					              << eye.X << ", " << eye.Y << ", " << eye.Z << (shown ? "" : ", the hero hidden") << ", "
					              << whole.message();
					break;
				}
			}
		}
	}
}

// Short sideways drags where the players made them (by Tobin's stall looking at the gate, beside
// trees, on the start path): the view turns by less than a hundredth of a radian a pixel, and
// no further after it; it never swings round to a half turn nor tilts to look down
// from above.
TEST_F(FieldDrag, AShortSidewaysDragTurnsTheViewByItsShareAndNoFurther)
{
	Leader->m_bDisregard = true;
	struct Place
	{
		const char* name;
		vector3df at;
		float heading;
	};
	const Place places[] = {{"by Tobin's stall", {300, -900, 0}, -1.5707963f},
	                        {"on the start path", {0, -1200, 0}, 1.5707963f},
	                        {"beside the tree at -700, -300", {-600, -300, 0}, 0.0f},
	                        {"beside the tree at 380, 950", {480, 890, 0}, 2.3561945f},
	                        {"by the save stone", {-300, 310, 0}, 3.1415927f}};
	auto heading = [&] {
		const vector3df f = State->m_FieldCamera.GetFrontVec();
		return std::atan2(f.Y, f.X);
	};
	for (const Place& p : places)
		for (const int dx : {60, -60, 120})
		{
			place(p.at);
			// The view behind him as the walk left it, looking along heading.
			State->m_FieldCamera.SetViewDirection_Immediate(
			    vector3df(-std::cos(p.heading), -std::sin(p.heading), 0.3f).normalize());
			frame(2 * Second);
			const float before = heading();
			drag(dx);
			float worst = 0.0f, steepest = 0.0f;
			for (int f = 0; f < 3 * Second; ++f)
			{
				frame();
				float turn = heading() - before;
				turn -= 6.2831853f * std::round(turn / 6.2831853f);
				worst = std::max(worst, std::fabs(turn));
				steepest = std::max(steepest, -State->m_FieldCamera.GetFrontVec().Z);
			}
			// The drag's own share, and a little either way for the easing round the body.
			const float share = static_cast<float>(std::abs(dx)) / 100.0f;
			EXPECT_LT(worst, share + 0.35f) << p.name << ", a drag of " << dx << ": the view turned " << worst * 57.29578f
			                                << " degrees";
			EXPECT_LT(steepest, 0.8f) << p.name << ", a drag of " << dx << ": the view looked down at "
			                          << std::asin(std::min(1.0f, steepest)) * 57.29578f << " degrees";
		}
}

// A person turns by looking: a finger drawn across the screen's whole width turns the view a
// quarter to a half turn, and a drag of a quarter of the width (where the players turned it
// half round) far less.
TEST_F(FieldDrag, ADragAcrossTheScreensWidthTurnsTheViewAQuarterToAHalfTurn)
{
	Leader->m_bDisregard = true;
	auto heading = [&] {
		const vector3df f = State->m_FieldCamera.GetFrontVec();
		return std::atan2(f.Y, f.X);
	};
	struct Case
	{
		int from, dx;
		float least, most;
	};
	const Case cases[] = {{12, 1000, 80.0f, 185.0f}, {1012, -1000, 80.0f, 185.0f}, {400, 250, 15.0f, 60.0f}};
	for (const Case& c : cases)
	{
		// On the start path, the view behind him looking north.
		place(vector3df(0, -1200, 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(0, -1, 0.3f).normalize());
		frame(2 * Second);
		float last = heading(), turned = 0.0f;
		auto follow = [&] {
			frame();
			float step = heading() - last;
			step -= 6.2831853f * std::round(step / 6.2831853f);
			turned += step;
			last = heading();
		};
		int x = c.from;
		mouse(EMIE_LMOUSE_PRESSED_DOWN, x, 250);
		follow();
		for (int moved = 0; moved < std::abs(c.dx); moved += 10)
		{
			x += c.dx > 0 ? 10 : -10;
			mouse(EMIE_MOUSE_MOVED, x, 250);
			follow();
		}
		mouse(EMIE_LMOUSE_LEFT_UP, x, 250);
		for (int f = 0; f < Second; ++f)
			follow();
		const float degrees = std::fabs(turned) * 57.29578f;
		EXPECT_GE(degrees, c.least) << "a drag of " << c.dx << " from " << c.from;
		EXPECT_LE(degrees, c.most) << "a drag of " << c.dx << " from " << c.from;
	}
}

// Close beside the tree at -700, -300 (its crown 80 either side of it, from 150 to 290 high), the view
// along its side, a finger drawn across most of the screen: the view turns through the crown, but
// the eye never stands in it nor behind it from the hero.
TEST_F(FieldDrag, ALongSidewaysDragBesideATreeKeepsTheEyeOutOfItsCrown)
{
	Leader->m_bDisregard = true;
	const vector3df tree(-700, -300, 0);
	int bad = 0;
	for (int corner = 1; corner < 8; corner += 2)
	{
		const float a = 0.7853982f * static_cast<float>(corner), h = a + 1.5707963f;
		const vector3df at = tree + vector3df(std::cos(a), std::sin(a), 0.0f) * 180.0f;
		place(at);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(h), std::sin(h), 0.3f).normalize());
		frame(2 * Second);
		drag(-600, 900);
		for (int f = 0; f < 3 * Second; ++f)
		{
			frame();
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const vector3df look = State->m_FieldCamera.GetLookPoint();
			bool inCrown = false, behind = false;
			for (const core::aabbox3df& block : State->m_FieldCamera.GetEyeBlocks())
				if (!block.isPointInside(look))
				{
					inCrown = inCrown || block.isPointInside(eye);
					behind = behind || block.intersectsWithLine(eye, look);
				}
			if ((inCrown || behind) && bad++ < 4)
				ADD_FAILURE() << "from " << at.X << ", " << at.Y << ", frame " << f << ": the eye at " << eye.X << ", "
				              << eye.Y << ", " << eye.Z << (inCrown ? " in a crown" : " behind a crown");
		}
	}
	EXPECT_EQ(0, bad);
}
