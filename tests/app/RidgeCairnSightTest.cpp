// Taric's battle on the ridge (null driver, the build's content): the battle camera counts the
// cairn of the link to the field among the solid things its sight lines meet, as the level's own
// meshes do.
#include <gtest/gtest.h>

#include "app/state/GameState.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/LevelSolids.h"

using namespace pelune;
using core::vector3df;

namespace
{

// The cairn's middle and half size (content/levels/demo_ridge.py): 40 either side, 120 high.
const vector3df Cairn(-700.0f, -1000.0f, 0.0f);

class RidgeCairnSight : public apptest::DemoMeetingFixture
{
};

TEST_F(RidgeCairnSight, TheBattleCameraSeesTheCairnAsSolid)
{
	ASSERT_NO_FATAL_FAILURE(meet("ridge_cairn_sight", apptest::DemoFight::Taric, vector3df(0.7071f, 0.7071f, 0)));
	apptest::LevelSolids solids;
	ASSERT_NO_FATAL_FAILURE(solids.build(*State));
	for (const float z : {20.0f, 60.0f, 110.0f})
		for (const vector3df& across : {vector3df(1, 0, 0), vector3df(0, 1, 0), vector3df(0.7071f, 0.7071f, 0)})
		{
			const vector3df from = Cairn + vector3df(0, 0, z) - across * 100.0f, to = Cairn + vector3df(0, 0, z) + across * 100.0f;
			SCOPED_TRACE(testing::Message() << "at height " << z << " across " << across.X << ", " << across.Y);
			EXPECT_TRUE(solids.blocked(from, to)) << "the level's meshes hold the cairn";
			EXPECT_TRUE(State->m_BattleCamera.SolidBetween(from, to)) << "the battle camera meets it";
		}
}

} // namespace
