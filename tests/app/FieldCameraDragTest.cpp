// The field camera turned by the player's drag (null driver, the build's content, touches
// through the device): by the trees and the save stone, after each drag the hero shows on the
// screen, drawn, and the eye stands off his body.
#include <gtest/gtest.h>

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
	//! A finger slides across the middle of the screen by dx pixels, 10 a frame.
	void drag(int dx)
	{
		int x = 512;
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
