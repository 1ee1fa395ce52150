// The field camera swept over the meadow by the villagers, trees and the stall (null driver, the
// build's content, the stick): from one frame to the next the eye's distance from the look point
// does not jump in or out unless a wall of the level comes between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcamerasweeptest
{

class FieldCameraSweep : public demofield::DemoFieldAtPeace
{
};

} // namespace fieldcamerasweeptest
} // namespace

using namespace fieldcamerasweeptest;

// Walked south from Tobin's stall, the line to the eye swept into a crown's margin at once, and the
// eye came in from about 477 to 298 in one frame: it comes in a step a frame.
TEST_F(FieldCameraSweep, SweptByTheVillagersTheEyesDistanceNeverJumps)
{
	std::vector<vector3df> starts;
	for (const char* name : {"bram", "tobin", "orin", "mira", "pell"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		for (int k = 0; k < 4; ++k)
		{
			const float a = 1.5707963f * static_cast<float>(k) + 0.4f;
			starts.push_back(npc->m_vPos + vector3df(std::cos(a), std::sin(a), 0.0f) * 250.0f);
		}
	}
	int faults = 0;
	float worst = 0.0f;
	for (const vector3df& start : starts)
		for (int way = 0; way < 8; ++way)
		{
			const float yaw = 0.785398f * static_cast<float>(way);
			const vector3df to = start + vector3df(std::cos(yaw), std::sin(yaw), 0.0f) * 2000.0f;
			place(start);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(yaw), -std::sin(yaw), 0.3f).normalize());
			frame(Second);
			const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			float last = camera->getAbsolutePosition().getDistanceFrom(State->m_FieldCamera.GetLookPoint());
			for (int f = 0; f < 2 * Second; ++f)
			{
				pushOnce(to);
				if (State->m_chProcMode != PROC_FIELD)
					break;
				const vector3df eye = camera->getAbsolutePosition(), look = State->m_FieldCamera.GetLookPoint();
				const float now = eye.getDistanceFrom(look);
				// A wall of the level between the look point and where the eye would stand.
				const vector3df along = State->m_FieldCamera.GetCurrentDirection();
				vector3df hit;
				int tag = 0;
				const bool wall = State->m_pPhysicsWorld->GetRayCollisionResult(
				                      look, along, hit, std::max(now, last) + 250.0f, nullptr, nullptr, nullptr, &tag) &&
				                  tag != 0;
				const float jump = std::fabs(now - last);
				if (!wall)
					worst = std::max(worst, jump);
				if (!wall && jump > 120.0f && faults++ < 8)
					ADD_FAILURE() << "from " << start.X << ", " << start.Y << " way " << way << ", frame " << f
					              << ", the hero at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y
					              << ": the eye's distance went from " << last << " to " << now;
				last = now;
			}
			stick(0.0f, 0.0f);
		}
	EXPECT_EQ(0, faults) << "the worst jump " << worst;
}
