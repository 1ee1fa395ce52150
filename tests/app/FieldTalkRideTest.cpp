// Whom the button offers to one riding the bird (null driver, the build's content, a new game):
// what the bird is pressed against in front of it wins over one touching it behind, and one
// standing at its tail counts as one at a walker's back does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "menus/UI_GetItem.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldtalkride
{

class FieldTalkRide : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
	static vector3df way(float degrees)
	{
		const float a = degrees * 0.017453293f;
		return vector3df(std::cos(a), std::sin(a), 0);
	}
	//! The rider at at facing heading (degrees), the eye behind him; the villager held `gap` off the
	//! bird's body at `side` degrees round from the facing. What has the button a few frames on.
	const CPhysicsObject* rideBy(const vector3df& at, float heading, CCharNPC* npc, float side, float gap)
	{
		place(at);
		Leader->SetDir(way(heading));
		State->m_FieldCamera.SetViewDirection_Immediate((-way(heading) + vector3df(0, 0, 0.3f)).normalize());
		const vector3df p = Leader->m_vPosition + way(heading + side) * (Leader->GetRadius() + npc->GetRadius() + gap);
		for (int f = 0; f < 6; ++f)
		{
			npc->SetPos(State->GetSaftyZPos(p + vector3df(0, 0, 500)));
			frame();
		}
		return State->m_pFocusObject;
	}
};

} // namespace fieldtalkride
} // namespace

using fieldtalkride::FieldTalkRide;

// The bird pressed against the meadow's save stone, the stone at its front-right, Mira touching
// its flank behind: SAVE, whichever way the bird was ridden up to it.
TEST_F(FieldTalkRide, TheSaveStoneTheBirdIsPressedAgainstWinsOverMiraTouchingItBehind)
{
	CCharNPC* mira = object<CCharNPC>("mira");
	CPhysicsObject* stone = object<CPhysicsObject>("save1");
	ASSERT_NE(nullptr, mira);
	ASSERT_NE(nullptr, stone);
	ASSERT_NO_FATAL_FAILURE(callBird(stone->m_vPosition + vector3df(0, -900, 0)));
	for (float heading : {60.0f, 90.0f, 120.0f, 150.0f})
		for (float side : {-130.0f, -150.0f, 160.0f})
		{
			SCOPED_TRACE("heading " + std::to_string(int(heading)) + ", Mira " + std::to_string(int(side)) +
			             " degrees round");
			// The stone's side face against the bird's body, 40 degrees right of its facing.
			const vector3df at = stone->m_vPosition - way(heading - 40.0f) * (Leader->GetRadius() + 60.0f);
			const CPhysicsObject* focus = rideBy(at, heading, mira, side, 4.0f);
			EXPECT_EQ(stone, focus) << "the button names " << nameOf(focus);
			EXPECT_EQ(GameCommon::UI_BUTTON_TALK, Hud->getState());
		}
}

// Pell by the start gate standing at the bird's tail or beside it behind the rider, as near as
// one at a walker's back has the button: TALK. A step farther off behind it, nothing but OFF.
TEST_F(FieldTalkRide, PellAtTheBirdsTailHasTheButton)
{
	CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	const vector3df home = pell->m_vPos;
	ASSERT_NO_FATAL_FAILURE(callBird(home + vector3df(900, 0, 0)));
	struct Case
	{
		float side, gap;
		bool has;
	};
	const Case cases[] = {{180, 10, true}, {180, 60, true}, {180, 90, true}, {150, 40, true}, {-150, 70, true},
	                      {-130, 50, true}, {180, 200, false}, {150, 220, false}};
	for (float heading : {0.0f, 90.0f})
		for (const Case& c : cases)
		{
			SCOPED_TRACE("heading " + std::to_string(int(heading)) + ", Pell " + std::to_string(int(c.side)) +
			             " degrees round, " + std::to_string(int(c.gap)) + " off the bird");
			const vector3df at = home - way(heading + c.side) * (Leader->GetRadius() + pell->GetRadius() + c.gap);
			const CPhysicsObject* focus = rideBy(at, heading, pell, c.side, c.gap);
			ASSERT_TRUE(Leader->m_bRiding);
			EXPECT_EQ(c.has ? pell : nullptr, focus) << "the button names " << nameOf(focus);
			EXPECT_EQ(c.has ? GameCommon::UI_BUTTON_USE : GameCommon::UI_BUTTON_RIDING, Hud->getState());
		}
}
