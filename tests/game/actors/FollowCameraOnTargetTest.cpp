// The follow camera whose look point lies on its target: the wall test along the shift from
// the target to the look point has no direction and is skipped, not divided by zero.
#include <cfenv>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/actors/CBoundCamera.h"
#include "game/world/COctree.h"
#include "game/world/CPhysicalWorld.h"

using pelune::core::vector3df;

TEST(FollowCameraOnTarget, NoStepOfTheUpdateWorksWithAnInvalidNumber)
{
	// A floor under the target and a wall behind the eye, so that every ray of the update runs.
	std::vector<COctree::_Triangle> ts = {
		{vector3df(-2000, -2000, 0), vector3df(2000, -2000, 0), vector3df(2000, 2000, 0), 0},
		{vector3df(2000, 2000, 0), vector3df(-2000, 2000, 0), vector3df(-2000, -2000, 0), 0},
		{vector3df(-2000, -200, -100), vector3df(2000, -200, -100), vector3df(2000, -200, 2000), 0},
		{vector3df(2000, -200, 2000), vector3df(-2000, -200, 2000), vector3df(-2000, -200, -100), 0},
	};
	CPhysicalWorld world;
	world.CreatePhysicsWorld(0, ts.data(), static_cast<int>(ts.size()));

	CBoundCamera camera;
	camera.SetFollowTargetOffset(vector3df(0, 0, 0));
	camera.SetTargetPos_Immediate(vector3df(0, 0, 50));
	camera.SetViewDirection_Immediate(vector3df(0, -1, 0));
	camera.SetViewDistance_Immediate(300);
	for (int i = 0; i < 3; ++i)
	{
		std::feclearexcept(FE_ALL_EXCEPT);
		camera.Update(&world);
		EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO)) << "update " << i;
		EXPECT_EQ(vector3df(0, 0, 50), camera.GetLookPoint());
		EXPECT_TRUE(std::isfinite(camera.GetPos().X) && std::isfinite(camera.GetPos().Y) &&
		            std::isfinite(camera.GetPos().Z));
	}
}
