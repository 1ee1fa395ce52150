// Whom TALK names among several villagers and things in reach (null driver, the build's content,
// a new game), where the players met them: one off the screen never wins over one on it; the
// nearest wins, one touching from any side too, but for one squarely in front of the hero a
// stride farther when the nearest stands turned away and does not look at him; a chest opened
// does not keep a villager touching the hero from the button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CTreasureBox.h"
#include "menus/UI_GetItem.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldtalkchoicetest
{

//! A body set round the hero: at `side` degrees from his facing (counter-clockwise), its body
//! `gap` from his; looking at him or along its own way.
struct Around
{
	const char* name;
	float side;
	float gap;
	bool looks;
};

struct Scene
{
	const char* what;
	bool ridge;
	//! Where the hero stands and faces (degrees); the eye behind him.
	vector3df at;
	float heading;
	//! The eye turned round the hero from straight behind him (degrees, counter-clockwise).
	float eye;
	//! The eye drawn in to this distance from the hero, as a pinch does; nought leaves it.
	float near;
	Around first, second;
	//! Who has the button, or null for nobody.
	const char* expected;
	//! One that has to be off the screen, or null.
	const char* unseen;
};

class FieldTalkChoice : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
	void setAround(const Around& body, float heading)
	{
		CCharNPC* npc = object<CCharNPC>(body.name);
		ASSERT_NE(nullptr, npc) << body.name;
		const float a = (heading + body.side) * 0.017453293f;
		const vector3df way(std::cos(a), std::sin(a), 0);
		const vector3df p = Leader->m_vPosition + way * (Leader->GetRadius() + npc->GetRadius() + body.gap);
		npc->SetPos(State->GetSaftyZPos(vector3df(p.X, p.Y, p.Z + 500)));
		npc->SetDir(body.looks ? -way : vector3df(-way.Y, way.X, 0));
	}
	//! The scene set up and stepped a few frames: what has the button.
	const CPhysicsObject* play(const Scene& s)
	{
		const float h = s.heading * 0.017453293f, e = (s.heading + s.eye) * 0.017453293f;
		const vector3df facing(std::cos(h), std::sin(h), 0);
		place(s.at);
		Leader->SetDir(facing);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(e), -std::sin(e), 0.3f).normalize());
		if (s.near)
			State->m_FieldCamera.SetViewDistance_Immediate(s.near);
		frame(Second / 2);
		for (int f = 0; f < 3; ++f)
		{
			setAround(s.first, s.heading);
			if (s.second.name)
				setAround(s.second, s.heading);
			frame();
		}
		return State->m_pFocusObject;
	}
	//! The meadow's chest opened with the button, its find read.
	void openTheChest()
	{
		CTreasureBox* chest = object<CTreasureBox>("chest1");
		ASSERT_NE(nullptr, chest);
		ASSERT_NO_FATAL_FAILURE(approach(vector3df(380, 700, 0), chest));
		State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
		frame(2 * Second);
		for (int page = 0; page < 10 && State->m_bPopupShown; ++page)
		{
			State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
			frame(Second / 2);
		}
		ASSERT_TRUE(chest->m_bOpened) << "the chest is open";
		ASSERT_FALSE(State->m_bPopupShown);
	}
};

} // namespace fieldtalkchoicetest
} // namespace

using fieldtalkchoicetest::Around;
using fieldtalkchoicetest::FieldTalkChoice;
using fieldtalkchoicetest::Scene;

// The meadow by Orin's and Mira's posts, and the ridge by Taric's fire (content/levels,
// content/scripts/levelscript): each scene as a player met it.
TEST_F(FieldTalkChoice, TheNearestOnTheScreenHasTheButton)
{
	const Scene scenes[] = {
	    {"Mira touching the hero's back, Orin ahead farther off", false, {-400, -800, 0}, 0, 0, 0,
	     {"mira", 180, 0, false}, {"orin", 10, 200, true}, "mira", nullptr},
	    {"Mira at his side looking at him, Orin a little farther at his other side, more in front", false,
	     {-400, -800, 0}, 0, 0, 0, {"mira", 80, 30, true}, {"orin", -50, 60, false}, "mira", nullptr},
	    {"Mira touching his shoulder, Orin in front two strides off", false, {-400, -800, 0}, 0, 0, 0,
	     {"mira", 120, 0, false}, {"orin", 0, 280, false}, "mira", nullptr},
	    {"Mira touching his right side, Orin squarely in front nearly touching", false, {-400, -800, 0}, 0, 0, 0,
	     {"mira", -90, 0, false}, {"orin", 0, 15, false}, "orin", nullptr},
	    {"Mira at his right side looking at him, Orin squarely in front nearly touching", false, {-400, -800, 0}, 0, 0,
	     0, {"mira", -80, 5, true}, {"orin", 5, 20, true}, "orin", nullptr},
	    {"Mira touching his back, Orin squarely in front, a step farther", false, {-400, -800, 0}, 0, 0, 0,
	     {"mira", 180, 0, false}, {"orin", 5, 90, false}, "orin", nullptr},
	    {"Orin touching his side, Mira squarely in front, a step off", false, {-400, -800, 0}, 90, 0, 0,
	     {"orin", 90, 0, false}, {"mira", 0, 60, false}, "mira", nullptr},
	    {"Orin touching his back, nobody else near", false, {-400, -800, 0}, 0, 0, 0,
	     {"orin", 180, 0, false}, {nullptr, 0, 0, false}, "orin", nullptr},
	    {"Taric off the screen behind his shoulder looking at him, Garr ahead in reach", true, {-400, 200, 0}, 100, 0, 250,
	     {"taric_npc", -110, 120, true}, {"ridge_herder", 0, 220, false}, "ridge_herder", "taric_npc"},
	    {"Taric off the screen behind his shoulder looking at him, Garr far ahead", true, {-400, 200, 0}, 100, 0, 250,
	     {"taric_npc", -110, 120, true}, {"ridge_herder", 0, 700, false}, nullptr, "taric_npc"},
	};
	bool onRidge = false;
	for (const Scene& s : scenes)
	{
		SCOPED_TRACE(s.what);
		if (s.ridge && !onRidge)
		{
			ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
			Leader->m_bDisregard = true;
			onRidge = true;
		}
		const CPhysicsObject* focus = play(s);
		ASSERT_FALSE(HasFatalFailure());
		if (s.unseen)
		{
			ASSERT_FALSE(onScreen(object<CPhysicsObject>(s.unseen))) << s.unseen << " is off the screen";
		}
		EXPECT_EQ(s.expected ? object<CPhysicsObject>(s.expected) : nullptr, focus) << "the button names " << nameOf(focus);
		if (s.expected)
		{
			EXPECT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState());
		}
	}
}

// Bram touching the hero's back as he walks on to the meadow's chest he opened: the button names
// Bram, never a blank for the chest, whether the hero faces the chest or turns aside.
TEST_F(FieldTalkChoice, AChestOpenedDoesNotKeepTheButtonFromBramAtTheHerosBack)
{
	ASSERT_NO_FATAL_FAILURE(openTheChest());
	const CPhysicsObject* chest = object<CPhysicsObject>("chest1");
	CCharNPC* bram = object<CCharNPC>("bram");
	ASSERT_NE(nullptr, bram);
	for (float turn : {0.0f, 30.0f, -30.0f})
	{
		SCOPED_TRACE("turned " + std::to_string(int(turn)) + " degrees from the chest");
		// Two strides short of the chest, facing it, Bram at his back.
		const vector3df at = chest->m_vPosition + vector3df(0, -260, 0);
		const Scene s = {"", false, at, 90 + turn, 0, 0, {"bram", 180 - turn, 0, false}, {nullptr, 0, 0, false}, "bram", nullptr};
		const CPhysicsObject* focus = play(s);
		ASSERT_FALSE(HasFatalFailure());
		const std::vector<CAxisCollideObject*>& list = Leader->GetCollisionList();
		ASSERT_NE(list.end(), std::find(list.begin(), list.end(), chest)) << "the opened chest is in reach";
		EXPECT_EQ(bram, focus) << "the button names " << nameOf(focus);
		EXPECT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState());
	}
}
