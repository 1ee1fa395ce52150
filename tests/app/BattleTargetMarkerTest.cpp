// The yellow frame under a chosen target in the demo's first battle stands at the fighter's feet
// as drawn, frame after frame, while the command waits for its turn: it does not float up off
// the ground; and the yellow mark over it stands just over its head, not high in the air.
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

class BattleTargetMarker : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_target_marker"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
	}
	//! Attack tapped, then the monster: the command waits in the hero's queue.
	void queueAttackOn(const CCharacterLogic* monster)
	{
		tap(AttackX, AttackY);
		frame(Second / 4);
		const core::position2d<s32> at = bodyOnScreen(monster);
		tap(at.X, at.Y);
		frame();
		ASSERT_FALSE(Hero->IsEmptyActionWaitListInUI()) << "the attack on the wolf is queued";
	}
};

} // namespace

TEST_F(BattleTargetMarker, TheFrameUnderTheChosenMonsterStaysAtItsFeet)
{
	CCharacterLogic* wolf = standingEnemy();
	ASSERT_NE(nullptr, wolf);
	// Chosen before the hero's gauge is full: the command waits, and the frame with it.
	ASSERT_NO_FATAL_FAILURE(queueAttackOn(wolf));
	const int slot = wolf->m_Index;
	int seen = 0;
	float highest = 0.0f;
	for (int f = 0; f < Second && !gaugeFull(); ++f)
	{
		frame();
		const CEffectRef& marker = Battle->m_pMarkFloor[slot];
		scene::ISceneNode* mesh = marker ? marker->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			continue;
		++seen;
		const core::vector3df feet = wolf->GetMeshNode()->getAbsolutePosition();
		const core::vector3df frameAt = mesh->getAbsolutePosition();
		highest = std::max(highest, frameAt.Z - feet.Z);
		EXPECT_NEAR(feet.X, frameAt.X, 1.0f) << "frame " << f;
		EXPECT_NEAR(feet.Y, frameAt.Y, 1.0f) << "frame " << f;
	}
	ASSERT_GT(seen, Second / 4) << "the frame shows under the wolf while the attack waits";
	EXPECT_NEAR(0.0f, highest, 1.0f) << "the frame never rises off the wolf's feet";
}

TEST_F(BattleTargetMarker, TheMarkOverTheChosenMonsterStandsJustOverItsHead)
{
	CCharacterLogic* wolf = standingEnemy();
	ASSERT_NE(nullptr, wolf);
	ASSERT_NO_FATAL_FAILURE(queueAttackOn(wolf));
	int seen = 0;
	for (int f = 0; f < Second && !gaugeFull(); ++f)
	{
		frame();
		const CEffectRef& marker = Battle->m_pMarkUpper[wolf->m_Index];
		scene::ISceneNode* mesh = marker ? marker->GetMeshNode() : nullptr;
		if (!mesh || !mesh->isVisible())
			continue;
		++seen;
		// The mark's drawn box against the wolf's, on the screen: over the head, by less than
		// half the wolf's height, and across some of it.
		const apptest::ScreenBox body = bodyScreenBox(wolf);
		const apptest::ScreenBox mark = screenBoxOf(mesh->getTransformedBoundingBox());
		const float height = body.bottom - body.top;
		SCOPED_TRACE(testing::Message() << "frame " << f << ": the mark at " << mark.left << ", " << mark.top << " to " << mark.right
										<< ", " << mark.bottom << ", the wolf at " << body.left << ", " << body.top << " to "
										<< body.right << ", " << body.bottom);
		EXPECT_LE(body.top - mark.bottom, height / 2.0f) << "no higher than half the wolf over its head";
		EXPECT_LE(mark.top, body.top) << "over the head";
		EXPECT_TRUE(mark.left < body.right && body.left < mark.right) << "across the wolf";
		if (HasFailure())
			return;
	}
	ASSERT_GT(seen, Second / 4) << "the mark shows over the wolf while the attack waits";
}
