// The ring under a fighter chosen as a target (null driver, the build's content): in the demo's
// first battle it lies at the chosen wolf's paws while it marks the queued strike, not at the
// height of its back.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/actors/CEffectManager.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

class BattleTargetRing : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_target_ring"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
	}
};

} // namespace

TEST_F(BattleTargetRing, TheRingUnderTheChosenWolfLiesAtItsFeet)
{
	CCharacterLogic* wolf = standingWolf();
	ASSERT_NE(nullptr, wolf);
	tap(AttackX, AttackY);
	frame(Second / 4);
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	frame();
	ASSERT_FALSE(Hero->IsEmptyActionWaitListInUI()) << "the strike is queued";
	const int slot = wolf->m_Index;
	ASSERT_TRUE(Battle->m_pMarkFloor[slot]) << "a ring marks the wolf";
	float highest = 0.0f;
	for (int f = 0; f < Second && Battle->m_pMarkFloor[slot]; ++f)
	{
		frame();
		if (const scene::ISceneNode* ring = Battle->m_pMarkFloor[slot] ? Battle->m_pMarkFloor[slot]->GetMeshNode() : nullptr)
			highest = std::max(highest, ring->getAbsolutePosition().Z - wolf->m_vPos.Z);
	}
	// The wolf's body is some 60 high: a ring 10 over the ground is still at its paws.
	EXPECT_LE(highest, 10.0f) << "the ring rose off the ground";
}
