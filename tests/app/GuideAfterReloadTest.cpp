// The guide arrow in the ridge's cave once the new game's auto-save has been loaded again (null
// driver, the build's content): Bram heard again, the clearing's wolves not yet beaten, the
// arrow on the screen leads to the lever, then to the chest and to the crystal, and not back
// out to the meadow's quest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/state/GameState.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CNaviArrow.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace guideafterreloadtest
{

class GuideAfterReload : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		// The new game's auto-save loaded again, as after a lost battle's Yes.
		ASSERT_NO_FATAL_FAILURE(continueFromTitle());
		ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
		CQuestProc* quests = CQuestProc::GetInstance();
		ASSERT_TRUE(quests->IsQuestHave(11)) << "the wolves are still to beat";
		ASSERT_TRUE(quests->IsQuestHave(12)) << "the satchel is sought";
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	}
	//! The angle on the screen between the drawn arrow's axis and the way from its middle a step towards goal,
	//! in degrees, once it has settled with the leader at `at`; -1 when it is not drawn.
	float screenAngle(const vector3df& at, const vector3df& goal)
	{
		place(at);
		Leader->SetDir(vector3df(goal.X - at.X, goal.Y - at.Y, 0).normalize());
		frame(2 * Second);
		const CNaviArrow* arrow = State->m_pNaviArrow;
		scene::ISceneNode* mesh = arrow ? arrow->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			return -1.0f;
		bool any = false;
		const core::aabbox3df box = demofield::drawnParts(mesh, false, &any);
		if (!any)
			return -1.0f;
		const core::CMatrix4<f32>& m = mesh->getAbsoluteTransformation();
		const vector3df middle = box.getCenter();
		const vector3df axis = vector3df(m[0], m[1], 0.0f).normalize();
		// A step from its middle towards the goal: the goal itself may lie behind the eye.
		const vector3df step = vector3df(goal.X - middle.X, goal.Y - middle.Y, 0.0f).normalize() * 40.0f;
		const core::position2d<s32> from = screen(middle), tip = screen(middle + axis * 40.0f), to = screen(middle + step);
		const float ax = static_cast<float>(tip.X - from.X), ay = static_cast<float>(tip.Y - from.Y);
		const float gx = static_cast<float>(to.X - from.X), gy = static_cast<float>(to.Y - from.Y);
		const float la = std::hypot(ax, ay), lg = std::hypot(gx, gy);
		if (la <= 0.0f || lg <= 0.0f)
			return 180.0f;
		return std::acos(std::clamp((ax * gx + ay * gy) / (la * lg), -1.0f, 1.0f)) * 57.29578f;
	}
};

} // namespace guideafterreloadtest
} // namespace

using guideafterreloadtest::GuideAfterReload;

TEST_F(GuideAfterReload, InTheCaveTheArrowLeadsToTheLeverTheChestAndTheCrystal)
{
	const vector3df lever(300, 1100, 0), chest(-500, 2000, 0), crystal(1480, 1900, 0);
	const struct
	{
		const char* where;
		vector3df at;
	} byTheLever[] = {{"in the first chamber, west", {-250, 1000, 0}}, {"in the first chamber, south", {200, 750, 0}}};
	for (const auto& stop : byTheLever)
	{
		const float degrees = screenAngle(stop.at, lever);
		EXPECT_GE(degrees, 0.0f) << stop.where << ": the arrow is drawn";
		EXPECT_LT(degrees, 20.0f) << stop.where << ": on the screen the arrow turns that far from the lever";
	}
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(7, "ridge_lever"));
	frame(Second);
	State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
	frame(Second);
	const float toChest = screenAngle(vector3df(300, 1900, 0), chest);
	EXPECT_GE(toChest, 0.0f) << "in the hall: the arrow is drawn";
	EXPECT_LT(toChest, 20.0f) << "in the hall: on the screen the arrow turns that far from the chest";
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(7, "chest_satchel"));
	frame(Second);
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestHave(13)) << "the crystal is the next stop";
	const float toCrystal = screenAngle(vector3df(1000, 1900, 0), crystal);
	EXPECT_GE(toCrystal, 0.0f) << "in the last chamber: the arrow is drawn";
	EXPECT_LT(toCrystal, 20.0f) << "in the last chamber: on the screen the arrow turns that far from the crystal";
}
