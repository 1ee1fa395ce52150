// The ridden bird in the gap between the switch post and Tobin's stall, too narrow for it (null
// driver, the build's content, a new game, the stick): ridden into it from every side it comes
// nearer, then the stick back the way it came takes it out again within a second.
#include <gtest/gtest.h>

#include <cmath>

#include "app/state/GameState.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldbirdwedgetest
{

// Between the switch post (250, -300) and the stall's counter (x 380 to 460, y -870 to -650)
// (content/levels/demo_field.py).
const vector3df WedgeGap(330, -480, 0);
// WedgeOut of it: a quarter of its free run in a second (slid along the stall's corner, most of the
// push goes into the corner, and it moves on slower than in the open).
const float WedgeOut = 0.25f;

class FieldBirdWedge : public demofield::DemoFieldAtPeace
{
};

} // namespace fieldbirdwedgetest
} // namespace

using namespace fieldbirdwedgetest;

TEST_F(FieldBirdWedge, RiddenIntoTheGapByTheSwitchPostItRidesBackOut)
{
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1800, 0)));
	const float free = freeRun();
	ASSERT_GT(free, 100.0f) << "the bird runs on open grass";
	int faults = 0, tried = 0;
	for (int k = 0; k < 12; ++k)
	{
		const float a = static_cast<float>(k) * 6.2831853f / 12.0f + 0.1f;
		const vector3df start = WedgeGap + vector3df(std::cos(a), std::sin(a), 0.0f) * 600.0f;
		place(start);
		stick(0.0f, 0.0f);
		frame(2);
		for (int f = 0; f < 2 * Second; ++f)
			pushOnce(WedgeGap);
		const vector3df pressed = Leader->m_vPos;
		if (flat(pressed, start) < WedgeOut * free)
			continue;
		++tried;
		// A moment's halt, then back the way it came (turning round first), for a second.
		stick(0.0f, 0.0f);
		frame(Second / 4);
		for (int f = 0; f < Second && flat(Leader->m_vPos, pressed) < WedgeOut * free; ++f)
			pushOnce(start);
		stick(0.0f, 0.0f);
		frame();
		const float back = flat(Leader->m_vPos, pressed);
		if (back < WedgeOut * free && faults++ < 12)
			ADD_FAILURE() << "ridden into the gap from " << k * 30 << " degrees, stopped at " << pressed.X << ", "
			              << pressed.Y << ", the stick back the way it came moved it only " << back << " in a second, of "
			              << free << " in a second on open grass";
	}
	EXPECT_GT(tried, 6) << "the bird ridden into the gap";
	EXPECT_EQ(0, faults);
}
