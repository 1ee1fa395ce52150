// The field camera's heading as the hero walks past the meadow's villagers (null driver, the
// build's content, the stick): the villagers hold the eye in, but the view does not swing round
// him, so that the stick keeps leading him the way it did.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actors/CCharNPC.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcameraheadingtest
{

class FieldCameraHeading : public demofield::DemoFieldAtPeace
{
};

} // namespace fieldcameraheadingtest
} // namespace

using namespace fieldcameraheadingtest;

// Beside Bram's, Tobin's and Orin's trees no rise gives the eye room, but the trees hold it out far
// enough for the whole hero: the view is not swung round him for room.
TEST_F(FieldCameraHeading, WalkedPastAVillagerTheViewDoesNotSwingRoundTheHero)
{
	int faults = 0;
	for (const char* name : {"bram", "mira", "tobin", "orin"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		// Past him close by either side, along x and along y, each way.
		for (int way = 0; way < 4; ++way)
			for (const float aside : {-90.0f, 90.0f})
			{
				const float a = 1.5707963f * static_cast<float>(way);
				const vector3df along(std::cos(a), std::sin(a), 0.0f), across(-along.Y, along.X, 0.0f);
				const vector3df from = npc->m_vPos - along * 350.0f + across * aside;
				const vector3df to = npc->m_vPos + along * 350.0f + across * aside;
				place(from);
				State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-along.X, -along.Y, 0.3f).normalize());
				frame(Second / 2);
				const float start = cameraHeading();
				float most = 0.0f;
				for (int f = 0; f < 3 * Second && (Leader->m_vPos - to).getLength() > 60.0f; ++f)
				{
					pushOnce(to);
					most = std::max(most, std::fabs(std::remainder(cameraHeading() - start, 6.2831853f)));
				}
				stick(0.0f, 0.0f);
				if (most > 0.35f && faults++ < 10)
					ADD_FAILURE() << "past " << name << " along " << way << " quarters, " << aside
					              << " aside: the view swung " << most * 57.29578f << " degrees round him";
			}
	}
	EXPECT_EQ(0, faults);
}
