// The battle's one view as a person sees it (null driver, the build's content, seeded dice): the
// opening of Orin's battle frames the party whole above the HUD's panels while its popup still
// shows, and the monsters' turns and the films in between hand back exactly the view they left.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoBattleFixture.h"
#include "tests/app/HudPanelCheck.h"

using namespace pelune;
using core::vector3df;

namespace
{

using apptest::DemoFight;

//! Two drawn views are one when the eye is this near and looks this nearly the same way.
const float HeldSameEye = 2.0f;
const float HeldSameLook = 0.9999f;

struct HeldView
{
	vector3df eye, ahead;
};

class BattleViewHeld : public apptest::DemoMeetingFixture, public testing::WithParamInterface<apptest::DemoSeededFight>
{
protected:
	HeldView drawn() const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		HeldView v{camera->getAbsolutePosition(), camera->getTarget() - camera->getAbsolutePosition()};
		v.ahead.normalize();
		return v;
	}
	static bool same(const HeldView& a, const HeldView& b)
	{
		return a.eye.getDistanceFrom(b.eye) < HeldSameEye && a.ahead.dotProduct(b.ahead) > HeldSameLook;
	}
	static std::string said(const HeldView& v)
	{
		std::ostringstream text;
		text << "eye (" << int(v.eye.X) << ", " << int(v.eye.Y) << ", " << int(v.eye.Z) << ") looking (" << v.ahead.X << ", "
			 << v.ahead.Y << ", " << v.ahead.Z << ")";
		return text.str();
	}
	//! The fighters standing and shown, one bit a slot.
	unsigned cast() const
	{
		unsigned bits = 0;
		for (s16 slot = 0; slot < Db->m_nPartyNum + Db->m_nEnemyNum && slot < 32; ++slot)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(slot))
				if (!f->IsFallen() && f->GetMeshNode() && f->GetMeshNode()->isVisible())
					bits |= 1u << slot;
		return bits;
	}
	float partyHp() const
	{
		float hp = 0.0f;
		for (u16 i = 0; i < Db->m_nPartyNum; ++i)
			if (const CCharacterLogic* f = Db->GetCharacterLogic(s16(i)))
				hp += f->m_CharInfo.Stat.HP;
		return hp;
	}
	//! The party members' bodies on the screen now.
	std::vector<core::rect<s32>> partyBodies() const
	{
		std::vector<core::rect<s32>> bodies;
		for (u16 i = 0; i < Db->m_nPartyNum; ++i)
			if (const CCharacterLogic* member = Db->GetCharacterLogic(s16(i)))
				bodies.push_back(apptest::bodyOnScreenRect(member, [this](const vector3df& at) { return onScreen(at); }));
		return bodies;
	}
	//! Each party member's body whole on the screen, and clear of the given panels.
	void expectPartyFramed(const std::vector<core::rect<s32>>& bodies, const std::vector<core::rect<s32>>& panels,
		const std::string& when)
	{
		ASSERT_EQ(bodies.size(), std::size_t(Db->m_nPartyNum));
		for (u16 i = 0; i < Db->m_nPartyNum; ++i)
		{
			const CCharacterLogic* member = Db->GetCharacterLogic(s16(i));
			ASSERT_NE(nullptr, member);
			const core::rect<s32>& body = bodies[i];
			const std::string where = when + ": " + member->m_CharInfo.Key + "'s body (" + std::to_string(body.UpperLeftCorner.X) +
			                          ", " + std::to_string(body.UpperLeftCorner.Y) + ") to (" +
			                          std::to_string(body.LowerRightCorner.X) + ", " + std::to_string(body.LowerRightCorner.Y) + ")";
			EXPECT_TRUE(body.UpperLeftCorner.X >= 0 && body.UpperLeftCorner.Y >= 0 && body.LowerRightCorner.X <= 1024 &&
						body.LowerRightCorner.Y <= 600)
				<< where << " is cut by the screen's edge";
			for (const core::rect<s32>& panel : panels)
				EXPECT_FALSE(body.isRectCollided(panel))
					<< where << " is under the panel (" << panel.UpperLeftCorner.X << ", " << panel.UpperLeftCorner.Y << ") to ("
					<< panel.LowerRightCorner.X << ", " << panel.LowerRightCorner.Y << ")";
		}
	}
};

class BattleViewHeldOpening : public BattleViewHeld
{
};

} // namespace

TEST_P(BattleViewHeldOpening, FramesThePartyWholeAboveThePanelsWhileThePopupShows)
{
	ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_view_held_opening", GetParam()));
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	frame(Second / 2);
	ASSERT_EQ(State->m_pCurCamera, &State->m_BattleCamera);
	const HeldView behind = drawn();
	const std::vector<core::rect<s32>> bodiesBehind = partyBodies();
	// The panels the HUD shows once the popup is closed: the view under the popup is that view.
	ASSERT_NO_FATAL_FAILURE(closePopup());
	frame();
	IMenuBase* hud = App->getMenuMgr()->Get_UIBattle();
	const std::vector<core::rect<s32>> panels = apptest::hudPanelsShown(hud);
	ASSERT_GE(panels.size(), 4u);
	ASSERT_NO_FATAL_FAILURE(expectPartyFramed(bodiesBehind, panels, "behind the popup"));
	ASSERT_NO_FATAL_FAILURE(expectPartyFramed(partyBodies(), panels, "the popup closed"));
	EXPECT_TRUE(same(behind, drawn())) << "the view behind the popup: " << said(behind) << "\n  and once it closed: "
									   << said(drawn());
}

TEST_P(BattleViewHeld, AMonstersTurnHandsBackTheViewItLeft)
{
	ASSERT_NO_FATAL_FAILURE(meetSeeded("battle_view_held", GetParam()));
	ASSERT_NO_FATAL_FAILURE(waitForPopup());
	ASSERT_NO_FATAL_FAILURE(closePopup());
	// Nobody taps: the hero's command waits while the monsters (and the mates) take their turns.
	const float hpBefore = partyHp();
	bool known = false;
	HeldView kept;
	unsigned keptCast = 0;
	int looked = 0, changes = 0, films = 0;
	bool inFilm = false;
	std::string changedAt;
	for (int f = 0; f < 30 * Second && !over(); ++f)
	{
		frame();
		const bool battleView = State->m_pCurCamera == &State->m_BattleCamera;
		if (!battleView)
		{
			films += inFilm ? 0 : 1;
			inFilm = true;
			continue;
		}
		inFilm = false;
		if (!inPlay())
			continue;
		const HeldView now = drawn();
		// A fighter joining or leaving the field may frame anew.
		if (!known || cast() != keptCast)
		{
			known = true;
			kept = now;
			keptCast = cast();
			continue;
		}
		++looked;
		if (!same(now, kept))
		{
			if (changes++ < 3)
				changedAt += "\n  frame " + std::to_string(f) + ": " + said(now) + ", before " + said(kept);
			kept = now;
		}
	}
	std::cout << GetParam().name << ": " << looked << " frames looked at, " << films << " films, the party lost "
			  << int(hpBefore - partyHp()) << " HP, the view changed " << changes << " times\n";
	EXPECT_LT(partyHp(), hpBefore) << "a monster struck";
	EXPECT_GT(looked, 10 * Second);
	EXPECT_EQ(0, changes) << "the view moved between turns:" << changedAt;
}

INSTANTIATE_TEST_SUITE_P(Demo, BattleViewHeldOpening, testing::Values(apptest::DemoSeededFight{"OrinsBattle", DemoFight::Orin, 7}),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Demo, BattleViewHeld,
	testing::Values(apptest::DemoSeededFight{"TheFirstWolves", DemoFight::First, 7},
		apptest::DemoSeededFight{"OrinsBattle", DemoFight::Orin, 7}),
	[](const testing::TestParamInfo<apptest::DemoSeededFight>& info) { return std::string(info.param.name); });
