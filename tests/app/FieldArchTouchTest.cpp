// The way-home arch on the meadow (null driver, the build's content): walking into its opening
// anywhere between the posts, from either side, takes the party home; walking past outside its
// posts or along it a few steps off does not.
#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "game/world/CPotal.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldarchtouchtest
{

class FieldArchTouch : public demofield::DemoFieldAtPeace
{
protected:
	//! From a + from, the stick pushed towards a + to for three seconds: whether the party left.
	bool walkHome(const vector3df& a, const vector3df& from, const vector3df& to)
	{
		place(a + from);
		frame(Second / 2);
		for (int f = 0; f < 3 * Second && State->m_chProcMode == PROC_FIELD && State->m_chNextProcMode == -1; ++f)
			pushOnce(a + to);
		stick(0, 0);
		return State->m_chProcMode != PROC_FIELD || State->m_chNextProcMode != -1;
	}
};

} // namespace fieldarchtouchtest
} // namespace

using namespace fieldarchtouchtest;

TEST_F(FieldArchTouch, TheOpeningBetweenThePostsTakesThePartyHomeAndItsSidesDoNot)
{
	const CPotal* arch = object<CPotal>("potal_east");
	ASSERT_NE(nullptr, arch);
	const vector3df a = arch->m_vPosition;
	// The drawn arch: posts 40 wide whose middles stand 100 either side of the arch's, so its
	// opening runs 80 either side of the middle.
	const struct
	{
		const char* way;
		vector3df from, to;
		bool home;
	} walks[] = {
		{"east through its middle", {-250, 0, 0}, {250, 0, 0}, true},
		{"east through it by the north post", {-250, 62, 0}, {250, 62, 0}, true},
		{"east through it by the south post", {-250, -62, 0}, {250, -62, 0}, true},
		{"west through it by the north post", {250, 62, 0}, {-250, 62, 0}, true},
		{"west through it by the south post", {250, -62, 0}, {-250, -62, 0}, true},
		{"east through it at the north post", {-250, 76, 0}, {250, 76, 0}, true},
		{"west through it at the south post", {250, -76, 0}, {-250, -76, 0}, true},
		{"north-east into it from before the south post", {-200, -200, 0}, {60, 60, 0}, true},
		{"south-west into it from beyond the north post", {200, 200, 0}, {-60, -60, 0}, true},
		{"east past it outside the north post", {-250, 190, 0}, {250, 190, 0}, false},
		{"east past it outside the south post", {-250, -190, 0}, {250, -190, 0}, false},
		{"north along it three steps before it", {-160, -400, 0}, {-160, 400, 0}, false},
	};
	for (const auto& w : walks)
	{
		const bool home = walkHome(a, w.from, w.to);
		EXPECT_EQ(w.home, home) << w.way << ": the leader stopped at " << Leader->m_vPos.X - a.X << ", "
		                        << Leader->m_vPos.Y - a.Y << " from the arch's middle (his radius "
		                        << Leader->GetRadius() << ")";
		if (home)
		{
			ASSERT_NO_FATAL_FAILURE(toTheNextField());
			Leader->m_bDisregard = true;
		}
	}
}
