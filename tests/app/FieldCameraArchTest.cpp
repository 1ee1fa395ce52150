// The field camera by the way-home arch (null driver, the build's content): walked through the
// arch either way, or along it with the camera looking across it, the eye never stands inside the
// arch's posts and lintel.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/GameState.h"
#include "game/world/CPotal.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcameraarchtest
{

class FieldCameraArch : public demofield::DemoFieldAtPeace
{
};

} // namespace fieldcameraarchtest
} // namespace

using namespace fieldcameraarchtest;

TEST_F(FieldCameraArch, LookedAtFromBeyondTheArchTheEyeNeverStandsInIt)
{
	const CPotal* arch = object<CPotal>("potal_east");
	ASSERT_NE(nullptr, arch);
	const vector3df a = arch->m_vPosition;
	// The arch as drawn: two posts 100 either side of its middle and the lintel on them, 270 high.
	const core::aabbox3df inside(a + vector3df(-25, -125, 0), a + vector3df(25, 125, 270));
	int inArch = 0;
	// The leader a few steps to either side of the arch, the camera looking at him from across it,
	// low and high: the eye held in before the arch, or standing beyond it, never in it.
	for (const float side : {-1.0f, 1.0f})
		for (const float off : {200.0f, 350.0f, 500.0f, 700.0f})
			for (const float y : {0.0f, 90.0f})
				for (const float pitch : {0.15f, 0.4f})
				{
					place(a + vector3df(side * off, y, 0));
					State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-side, 0, pitch).normalize());
					for (int f = 0; f < Second; ++f)
					{
						frame();
						const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
						if (inside.isPointInside(eye) && inArch++ < 6)
							ADD_FAILURE() << "the leader at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
							              << ", pitch " << pitch << ", frame " << f << ": the eye at " << eye.X << ", "
							              << eye.Y << ", " << eye.Z << " stands in the arch";
					}
				}
	EXPECT_EQ(0, inArch) << "frames with the eye in the arch";
}

TEST_F(FieldCameraArch, WalkedThroughAndAlongTheArchTheEyeNeverStandsInIt)
{
	const CPotal* arch = object<CPotal>("potal_east");
	ASSERT_NE(nullptr, arch);
	const vector3df a = arch->m_vPosition;
	// The arch as drawn: two posts 100 either side of its middle and the lintel on them, 270 high.
	const core::aabbox3df inside(a + vector3df(-25, -125, 0), a + vector3df(25, 125, 270));
	// Where the walk starts and ends beside the arch, and the way the camera looks from.
	const struct
	{
		const char* way;
		vector3df from, to, look;
	} walks[] = {
		{"east through it, the camera ahead beyond it", {-300, 0, 0}, {300, 0, 0}, {1, 0, 0.3f}},
		{"west through it, the camera ahead beyond it", {300, 0, 0}, {-300, 0, 0}, {-1, 0, 0.3f}},
		{"east through it, the camera behind", {-300, 40, 0}, {300, 40, 0}, {-1, 0, 0.3f}},
		{"west through it, the camera behind", {300, -40, 0}, {-300, -40, 0}, {1, 0, 0.3f}},
		{"north along its east side, the camera across it", {70, -400, 0}, {70, 400, 0}, {-1, 0, 0.3f}},
		{"south along its west side, the camera across it", {-70, 400, 0}, {-70, -400, 0}, {1, 0, 0.3f}},
		{"north along its east side, the camera low across it", {60, -400, 0}, {60, 400, 0}, {-1, 0.2f, 0.1f}},
	};
	for (const auto& w : walks)
	{
		place(a + w.from);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(w.look).normalize());
		frame(Second / 2);
		int inArch = 0;
		for (int f = 0; f < 4 * Second && State->m_chProcMode == PROC_FIELD && State->m_chNextProcMode == -1; ++f)
		{
			pushOnce(a + w.to);
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			if (inside.isPointInside(eye) && inArch++ < 3)
				ADD_FAILURE() << w.way << ", frame " << f << ", the leader at " << Leader->m_vPos.X << ", "
				              << Leader->m_vPos.Y << ": the eye at " << eye.X << ", " << eye.Y << ", " << eye.Z
				              << " stands in the arch";
		}
		stick(0, 0);
		if (State->m_chProcMode != PROC_FIELD || State->m_chNextProcMode != -1)
		{
			// Through the arch the party went home: back to the field for the next walk.
			ASSERT_NO_FATAL_FAILURE(toTheNextField());
			Leader->m_bDisregard = true;
		}
	}
}
