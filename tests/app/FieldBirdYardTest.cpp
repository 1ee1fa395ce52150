// The bird called as players call it (null driver, the build's content, a new game, at 40 ms a
// frame and at 60 frames a second): the party travels by the world map and is set down at the
// edge of Tobin's yard, the whistle is used with the pause menu open and its question answered;
// called north of the stall the bird comes down clear of the props and of Tobin and stands still,
// and ridden along the stall to the switch's post OFF shows all the way and the bird rides away;
// ridden at the villagers and Pell it stops at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "menus/UI_GetItem.h"
#include "tests/app/DemoFieldFixture.h"
#include "tests/support/MenuTestSupport.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;

namespace
{
namespace fieldbirdyardtest
{

class FieldBirdYard : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	bool shown(const char* button) { return menuTestClipShown(*Hud, (std::string("_root.") + button).c_str()); }
	//! The world map's travel to the field: the party is set down at its "ap".
	void travelToField()
	{
		State->OnMapMove("demo_field");
		for (int f = 0; f < 200 && State->m_chProcMode == PROC_FIELD; ++f)
			frame();
		ASSERT_NO_FATAL_FAILURE(toField());
		Leader = State->m_pFieldCharacter;
		ASSERT_NE(nullptr, Leader);
		Leader->m_bDisregard = true;
	}
	//! The whistle used on the hero from the pause menu and its question answered Yes.
	void whistleFromMenu()
	{
		menuEvent(MenuEvent::Pause);
		tick(500 / Ms);
		ASSERT_TRUE(Leader->CheckZaveraUseMap(true)) << "the bird may come at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		ASSERT_TRUE(Leader->UseItemZavera());
		CPlayer::PopupProcess();
		tick(1000 / Ms);
		ASSERT_TRUE(Leader->m_bRiding) << "called at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	}

	//! OFF shows: the square button's own, or the small one over TALK or USE.
	bool offShown() { return shown("off_btn") || shown("ride_btn"); }
	//! On foot from from, the stick pushes the hero to at, or as near as he comes.
	void walkTo(const vector3df& from, const vector3df& at)
	{
		if (Leader->m_bRiding)
		{
			run("ZadozodGetoffZavera()");
			tick(500 / Ms);
		}
		ASSERT_FALSE(Leader->m_bRiding);
		place(from);
		tick(300 / Ms);
		for (int f = 0; f < 5000 / static_cast<int>(Ms) && flat(Leader->m_vPos, at) > 15.0f; ++f)
			push(at);
		stick(0.0f, 0.0f);
		tick(2);
	}
	//! One frame of Ms milliseconds.
	void tick(int count = 1)
	{
		for (int i = 0; i < count; ++i)
		{
			demofield::g_Clock += Ms;
			App->Update();
		}
	}
	//! The stick pushes the leader towards to for one frame, its up where the camera looks.
	void push(const vector3df& to)
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df front = camera->getTarget() - camera->getAbsolutePosition();
		const float way =
		    std::atan2(to.Y - Leader->m_vPos.Y, to.X - Leader->m_vPos.X) - std::atan2(front.Y, front.X) + 1.5707963f;
		stick(std::cos(way), -std::sin(way));
		tick();
	}

	unsigned Ms = 40;
};

using demofield::Prop;
const Prop StallProps[] = {{"the stall's counter", 380, -870, 460, -650},
                           {"the stall's south-west pole", 365, -885, 375, -875},
                           {"the stall's north-west pole", 365, -645, 375, -635},
                           {"the stall's south-east pole", 465, -885, 475, -875},
                           {"the stall's north-east pole", 465, -645, 475, -635},
                           {"the switch's post", 236, -314, 264, -286}};

// Walked from where the world map sets the party down to the grass north of the stall, between
// its poles and the switch's post, and called from the pause menu: the bird comes down clear of
// the props and of Tobin, and stands there, at 40 ms a frame and at the tablet's 60 frames a
// second.
TEST_F(FieldBirdYard, CalledNorthOfTheStallTheBirdComesDownClearAndStandsStill)
{
	const vector3df calls[] = {{380, -590, 0}, {350, -560, 0}, {390, -560, 0}, {430, -560, 0},
	                           {360, -530, 0}, {400, -530, 0}, {440, -530, 0}};
	for (unsigned ms : {40u, 16u})
	{
		Ms = ms;
		SCOPED_TRACE(std::to_string(ms) + " ms a frame");
		ASSERT_NO_FATAL_FAILURE(travelToField());
		const vector3df arrival = Leader->m_vPos;
		const CCharNPC* tobin = object<CCharNPC>("tobin");
		ASSERT_NE(nullptr, tobin);
		for (const vector3df& at : calls)
		{
			ASSERT_NO_FATAL_FAILURE(walkTo(arrival, at));
			const vector3df stood = Leader->m_vPos;
			ASSERT_NO_FATAL_FAILURE(whistleFromMenu());
			const vector3df landed = Leader->m_vPos;
			float drift = 0.0f, worst = 1e9f;
			std::string into;
			for (int f = 0; f < 2000 / static_cast<int>(Ms); ++f)
			{
				tick();
				drift = std::max(drift, flat(Leader->m_vPos, landed));
				for (const Prop& p : StallProps)
					if (p.distance(Leader->m_vPos) - Leader->GetRadius() < worst)
						worst = p.distance(Leader->m_vPos) - Leader->GetRadius(), into = p.name;
				const float d = flat(tobin->m_vPos, Leader->m_vPos) - tobin->GetRadius() - Leader->GetRadius();
				if (d < worst)
					worst = d, into = "Tobin";
			}
			EXPECT_GT(worst, -10.0f) << "called at " << stood.X << ", " << stood.Y << ": the bird at " << Leader->m_vPos.X
			                         << ", " << Leader->m_vPos.Y << " stands " << -worst << " in " << into;
			EXPECT_LT(drift, 5.0f) << "called at " << stood.X << ", " << stood.Y << ": the bird landed at " << landed.X
			                       << ", " << landed.Y << " and moved by itself to " << Leader->m_vPos.X << ", "
			                       << Leader->m_vPos.Y;
		}
	}
}

// Ridden from where the world map sets the party down north along the stall to the switch's
// post, whose lever has nothing to do: OFF shows all the way, the bird rides on away from the
// post, and OFF takes the hero down there.
TEST_F(FieldBirdYard, RiddenAlongTheStallToTheSwitchOffShowsAndTheBirdRidesAway)
{
	for (unsigned ms : {40u, 16u})
	{
		Ms = ms;
		SCOPED_TRACE(std::to_string(ms) + " ms a frame");
		ASSERT_NO_FATAL_FAILURE(travelToField());
		ASSERT_NO_FATAL_FAILURE(whistleFromMenu());
		int blank = 0;
		bool switchSeen = false;
		for (int f = 0; f < 4000 / static_cast<int>(Ms); ++f)
		{
			push(vector3df(600, -400, 0));
			switchSeen = switchSeen || State->m_pFocusObject == object<IGameBase>("switch1");
			if (!offShown() && blank++ < 3)
				ADD_FAILURE() << "riding at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << " with "
				              << (State->m_pFocusObject ? State->m_pFocusObject->GetRegistBaseName() : "nothing")
				              << " in focus: no OFF";
		}
		stick(0.0f, 0.0f);
		tick(2);
		EXPECT_TRUE(switchSeen) << "the switch came into focus on the way";
		const vector3df pressed = Leader->m_vPos;
		int away = 0;
		std::string stuck;
		for (int k = 0; k < 8; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 8.0f;
			const vector3df way(std::cos(a), std::sin(a), 0.0f);
			Leader->SetPos(pressed);
			tick(2);
			for (int f = 0; f < 1500 / static_cast<int>(Ms); ++f)
				push(pressed + way * 2000.0f);
			stick(0.0f, 0.0f);
			tick(2);
			if (flat(Leader->m_vPos, pressed) > 100.0f)
				++away;
			else
				stuck += " " + std::to_string(k * 45);
		}
		EXPECT_GE(away, 5) << "pressed at " << pressed.X << ", " << pressed.Y << " the bird rides no way at degrees"
		                   << stuck;
		// Back at the post, OFF takes him down.
		Leader->SetPos(pressed);
		tick(2);
		for (int f = 0; f < 500 / static_cast<int>(Ms); ++f)
			push(vector3df(600, -400, 0));
		stick(0.0f, 0.0f);
		tick(2);
		ASSERT_TRUE(offShown()) << "at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		ASSERT_TRUE(menuTestPress(*Hud, shown("off_btn") ? "off_btn" : "ride_btn"));
		tick(1000 / Ms);
		EXPECT_FALSE(Leader->m_bRiding) << "OFF took him down";
	}
}

// At 60 frames a second, after the world map's travel, the bird ridden at each villager and at
// Pell from four sides stops at him as the hero on foot does: their bodies touch, no more.
TEST_F(FieldBirdYard, AtSixtyFramesTheBirdStopsAtTheVillagersAndPell)
{
	Ms = 16;
	ASSERT_NO_FATAL_FAILURE(travelToField());
	ASSERT_NO_FATAL_FAILURE(whistleFromMenu());
	for (const char* name : {"mira", "orin", "bram", "pell", "tobin"})
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		for (int k = 0; k < 4; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 4.0f + 0.4f;
			const vector3df from = npc->m_vPos + vector3df(std::cos(a), std::sin(a), 0.0f) * 650.0f;
			place(from);
			tick(500 / Ms);
			float worst = 1e9f;
			for (int f = 0; f < 3000 / static_cast<int>(Ms); ++f)
			{
				push(npc->m_vPos);
				worst = std::min(worst, flat(npc->m_vPos, Leader->m_vPos) - npc->GetRadius() - Leader->GetRadius());
			}
			stick(0.0f, 0.0f);
			EXPECT_GT(worst, -10.0f) << "ridden at " << name << " from " << from.X << ", " << from.Y << ": "
			                         << -worst << " into him";
		}
	}
}

} // namespace fieldbirdyardtest
} // namespace
