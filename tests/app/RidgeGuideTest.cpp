// The ridge as a new player meets it after Bram's lines (null driver, the build's content, a new
// game): the guide arrow by the leader's feet points the way on, to the lever while the gate is
// shut and on through it once open; Garr stands still while his talk is open; at the
// last chamber's end the save stone and the crystal each answer only the leader who stands at it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CNaviArrow.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;
using demofield::flat;

namespace
{
namespace ridgeguidetest
{

class RidgeGuide : public demofield::DemoField
{
protected:
	void SetUp() override
	{
		DemoField::SetUp();
		if (HasFatalFailure())
			return;
		CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
		ASSERT_NO_FATAL_FAILURE(talkTo("bram"));
		ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestHave(12)) << "the satchel is sought";
		ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	}
	//! The drawn arrow's middle and the way its axis points, in the ground plane, once it has
	//! settled with the leader standing at `at`; false when it is not drawn.
	bool drawnArrow(const vector3df& at, vector3df& middle, vector3df& axis)
	{
		place(at);
		frame(2 * Second);
		const CNaviArrow* arrow = State->m_pNaviArrow;
		scene::ISceneNode* mesh = arrow ? arrow->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			return false;
		bool any = false;
		const core::aabbox3df box = demofield::drawnParts(mesh, false, &any);
		const core::CMatrix4<f32>& m = mesh->getAbsoluteTransformation();
		middle = box.getCenter();
		axis = vector3df(m[0], m[1], 0.0f).normalize();
		return any;
	}
	void openGate() { CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(7, "ridge_lever")); }
};

TEST_F(RidgeGuide, TheArrowPointsTheWayOnToTheLeverThenThroughTheGate)
{
	const vector3df lever(300, 1100, 0), chest(-500, 2000, 0);
	struct Stop
	{
		const char* name;
		vector3df at;
		//! Where the way leads from there: null for the target the arrow itself names.
		const vector3df* to;
	};
	// On the slope, towards the doorway; in the first chamber, the gate shut, to the lever; the
	// gate open, in the hall, to the chest.
	const Stop shut[] = {{"on the slope", {0, -400, 0}, nullptr},
	                     {"west of the way up", {-500, 200, 0}, nullptr},
	                     {"in the first chamber, west", {-250, 1000, 0}, &lever},
	                     {"in the first chamber, south", {200, 750, 0}, &lever}};
	const Stop open[] = {{"in the hall", {300, 1900, 0}, &chest}, {"in the hall, south", {-100, 1700, 0}, &chest}};
	auto check = [&](const Stop& stop) {
		vector3df middle, axis;
		ASSERT_TRUE(drawnArrow(stop.at, middle, axis)) << stop.name << ": the arrow is drawn";
		const vector3df goal = stop.to ? *stop.to : State->m_pNaviArrow->m_vTargetPos;
		const vector3df way = vector3df(goal.X - Leader->m_vPos.X, goal.Y - Leader->m_vPos.Y, 0.0f).normalize();
		const float degrees = std::acos(std::clamp(axis.dotProduct(way), -1.0f, 1.0f)) * 57.29578f;
		EXPECT_LT(degrees, 15.0f) << stop.name << ": the arrow points " << axis.X << ", " << axis.Y << ", the way on is "
		                          << way.X << ", " << way.Y;
	};
	for (const Stop& stop : shut)
		check(stop);
	openGate();
	frame(Second);
	for (const Stop& stop : open)
		check(stop);
	// Back in the first chamber with the gate open: on through it, no longer to the lever.
	vector3df middle, axis;
	ASSERT_TRUE(drawnArrow(vector3df(-250, 1000, 0), middle, axis));
	EXPECT_GT(axis.Y, 0.5f) << "the arrow points " << axis.X << ", " << axis.Y;
}

TEST_F(RidgeGuide, GarrStandsWhileHisTalkIsOpenFromWhereverTalkReachesHim)
{
	CCharNPC* herder = object<CCharNPC>("ridge_herder");
	ASSERT_NE(nullptr, herder);
	// The leader steps up to him as he walks, from near and from as far as TALK shows, and taps
	// it; the talk's first page stays open ten seconds.
	for (const float off : {150.0f, 250.0f, 300.0f, 340.0f})
	{
		place(vector3df(800, -900, 0));
		frame(4 * Second);
		place(herder->m_vPos + vector3df(0, -off, 0));
		Leader->SetDir(vector3df(0, 1, 0));
		for (int f = 0; f < 3 * Second && State->m_pFocusNpc != herder; ++f)
			frame();
		if (State->m_pFocusNpc != herder)
			continue;
		State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
		frame(2);
		ASSERT_EQ(static_cast<CCharacter*>(herder), State->m_pTalkNpc) << off << " off: his talk begins";
		const vector3df at = herder->m_vPos;
		float moved = 0.0f;
		for (int f = 0; f < 10 * Second && State->m_bPopupShown; ++f)
		{
			frame();
			moved = std::max(moved, flat(herder->m_vPos, at));
		}
		EXPECT_LT(moved, 2.0f) << off << " off: he walked on while his talk was open";
		for (int page = 0; page < 20 && State->m_bPopupShown; ++page)
		{
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			frame(Second / 2);
		}
	}
}

} // namespace ridgeguidetest
} // namespace
