// A wolf felled in Orin's battle stays lying where it fell while the battle goes on round it:
// the hero's taps, Lysty's own actions and the monsters' blows, until the other monsters fall.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

class BattleFallenLying : public apptest::DemoBattleFixture
{
protected:
	//! How high a bone of the posed body stands over the fighter's feet.
	static float boneHeight(const CCharacterLogic* f, const char* bone)
	{
		scene::ISceneNode* mesh = f->GetMeshNode();
		scene::ISceneNode* node = mesh ? mesh->getSceneNodeFromName(bone) : nullptr;
		if (!node)
			return -1.0f;
		mesh->updateAbsolutePosition(true);
		return node->getAbsolutePosition().Z - f->m_vPos.Z;
	}
	//! Attack, then a tap on the monster's body.
	void attack(const CCharacterLogic* enemy)
	{
		tap(AttackX, AttackY);
		frame(Second / 4);
		const core::position2d<s32> at = bodyOnScreen(enemy);
		tap(at.X, at.Y);
	}
};

} // namespace

TEST_F(BattleFallenLying, AFelledWolfLiesUntilTheBattleEnds)
{
	ASSERT_NO_FATAL_FAILURE(startNewGame("battle_fallen_lying"));
	State->m_pFieldCharacter->m_bDisregard = true;
	ASSERT_NO_FATAL_FAILURE(meetOrinAndReadItsTip());
	CCharacterLogic* wolf = Db->GetCharacterLogic(0, TEAM_ENEMY);
	ASSERT_NE(nullptr, wolf);
	ASSERT_EQ("wolf", wolf->m_CharInfo.Key);
	const float standingHips = boneHeight(wolf, "Bip01");
	ASSERT_GT(standingHips, 40.0f);
	// The first wolf falls to one blow; the others and the party hold out for a while.
	for (u16 e = 0; e < Db->m_nEnemyNum; ++e)
		Db->GetCharacterLogic(e, TEAM_ENEMY)->m_CharInfo.Stat.HP = e == 0 ? 1.0f : 2000.0f;
	for (s16 m = 0; m < Db->m_nPartyNum; ++m)
		Db->GetCharacterLogic(m)->m_CharInfo.Stat.HP = Db->GetCharacterLogic(m)->m_CharInfo.Stat.MaxHP = 20000;
	int fellAt = -1, checked = 0;
	for (int f = 0; f < 40 * Second && inPlay(); ++f)
	{
		if (gaugeFull() && Hero->IsEmptyActionWaitListInUI())
			if (CCharacterLogic* aim = fellAt < 0 ? wolf : standingEnemy())
				attack(aim);
		frame();
		if (fellAt < 0 && wolf->IsFallen())
			fellAt = f;
		// Once its fall has played, it lies: fallen, hips on the ground.
		if (fellAt >= 0 && f > fellAt + Second)
		{
			ASSERT_TRUE(wolf->IsFallen()) << "frame " << f;
			ASSERT_LT(boneHeight(wolf, "Bip01"), standingHips / 2.0f) << "frame " << f << ": the felled wolf stands";
			++checked;
		}
		if (fellAt >= 0 && f > fellAt + 20 * Second)
			break;
	}
	ASSERT_GE(fellAt, 0) << "the wolf fell";
	EXPECT_GT(checked, 10 * Second) << "the battle went on round the fallen wolf";
}
