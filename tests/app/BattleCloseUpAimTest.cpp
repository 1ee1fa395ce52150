// A wolf's strike in the demo's first battle as the game runs it (null driver, the build's
// content): what the held view shows while it strikes, and what a person who taps Attack then
// sees until the wolf is tapped.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "menus/MenuMgr.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"

using namespace pelune;
using core::vector3df;

namespace
{

//! The first battle, the popup closed, the hero's gauge kept empty until the test lets it fill.
class BattleCloseUpAim : public apptest::DemoBattleFixture
{
protected:
	void SetUp() override
	{
		ASSERT_NO_FATAL_FAILURE(startBattle("battle_closeup_aim"));
		ASSERT_NO_FATAL_FAILURE(waitForPopup());
		ASSERT_NO_FATAL_FAILURE(closePopup());
		frame(Second);
	}
	void frame(int count = 1) override
	{
		for (int i = 0; i < count; ++i)
		{
			if (Hero && !HeroReady)
				Hero->m_CharInfo.Gauge = 0.0f;
			DemoBattleFixture::frame();
		}
	}
	//! The wolf that strikes (its run to the party, the blow and the run home), or null.
	CCharacterLogic* strikingWolf() const
	{
		for (u16 i = 0; i < Db->m_nEnemyNum; ++i)
			if (CCharacterLogic* wolf = Db->GetCharacterLogic(i, TEAM_ENEMY))
			{
				const u32 kind = wolf->GetKind();
				if (kind == CCharacterLogic::KIND_ATTACK || kind == CCharacterLogic::KIND_MOVEBEFOREATTACK)
					return wolf;
			}
		return nullptr;
	}
	//! Frames until a wolf has been striking for a few frames.
	CCharacterLogic* awaitWolfStrike()
	{
		int shown = 0;
		for (int f = 0; f < 40 * Second && inPlay() && shown < 5; ++f)
		{
			frame();
			shown = strikingWolf() ? shown + 1 : 0;
		}
		return strikingWolf();
	}
	//! Where the engine's camera stands, and the way it looks, as the frame is drawn.
	std::pair<vector3df, vector3df> eye() const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df at = camera->getAbsolutePosition();
		vector3df ahead = camera->getTarget() - at;
		ahead.normalize();
		return {at, ahead};
	}
	//! The same view on the screen: the eye within a hair, the look within a twentieth of a degree.
	static bool sameView(const std::pair<vector3df, vector3df>& a, const std::pair<vector3df, vector3df>& b)
	{
		return a.first.getDistanceFrom(b.first) < 0.5f && a.second.dotProduct(b.second) > 0.9999995f;
	}
	bool inFrame(CCharacterLogic* f) const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df at = camera->getAbsolutePosition();
		const vector3df ahead = camera->getTarget() - at;
		for (const vector3df& p : {f->m_vPos, f->GetTop(true)})
		{
			const core::position2d<s32> s = onScreen(p);
			if (!((p - at).dotProduct(ahead) > 0.0f && s.X >= 0 && s.X < 1024 && s.Y >= 0 && s.Y < 600))
				return false;
		}
		return true;
	}

	bool HeroReady = false;
};

TEST_F(BattleCloseUpAim, AWolfsStrikeShowsEveryStandingFighterClearOfTheHud)
{
	CCharacterLogic* wolf = awaitWolfStrike();
	ASSERT_NE(nullptr, wolf) << "a wolf strikes";
	for (int f = 0; f < Second && strikingWolf(); ++f)
	{
		SCOPED_TRACE(testing::Message() << "strike frame " << f);
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum; ++slot)
		{
			CCharacterLogic* fighter = Db->GetCharacterLogic(slot);
			if (fighter && !fighter->IsFallen())
			{
				EXPECT_TRUE(inFrame(fighter)) << fighter->m_CharInfo.Key << " is out of the view";
			}
		}
		ASSERT_NO_FATAL_FAILURE(apptest::expectBodiesClearOfHudPanels(App->getMenuMgr()->Get_UIBattle(), Db,
			[this](const vector3df& at) { return onScreen(at); }, "the strike"));
		frame();
	}
}

TEST_F(BattleCloseUpAim, AttackTappedDuringAWolfsStrikeKeepsTheViewUntilTheWolfIsTapped)
{
	CCharacterLogic* wolf = awaitWolfStrike();
	ASSERT_NE(nullptr, wolf) << "a wolf strikes";
	HeroReady = true;
	Hero->m_CharInfo.Gauge = Hero->m_CharInfo.GaugeMax;
	frame();
	ASSERT_TRUE(Hero->IsEmptyActionWaitListInUI());
	// The person looks at the strike, taps Attack and looks for the wolf there.
	const std::pair<vector3df, vector3df> looked = eye();
	tap(AttackX, AttackY);
	for (int f = 0; f < 2 * Second; ++f)
	{
		frame();
		const std::pair<vector3df, vector3df> seen = eye();
		ASSERT_TRUE(sameView(looked, seen)) << "frame " << f << ": the view moved while the target was chosen, by "
											<< looked.first.getDistanceFrom(seen.first);
	}
	const core::position2d<s32> at = bodyOnScreen(wolf);
	tap(at.X, at.Y);
	EXPECT_EQ(1u, Hero->GetActionListInUI().size()) << "the tap at the wolf's body, where the view shows it, chose it";
}

} // namespace
