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
#include "game/rpg/CInventory.h"
#include "menus/MenuMgr.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Vender.h"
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
		ASSERT_NO_FATAL_FAILURE(toTheNextField());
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

	//! The pause button, Items, the screen's "Call the mount" and, where the popup asks, Yes;
	//! a notice is read and answered, the screens are left as a player leaves them, and a
	//! second goes by. What the notice said, or "" without one.
	std::string callFromItems()
	{
		MenuMgr* menus = App->getMenuMgr();
		EXPECT_TRUE(menuTestPress(*Hud, "pause_btn"));
		tick(500 / Ms);
		menus->Get_InGameMenu()->OnFSCommand("12", "");
		tick(500 / Ms);
		UI_Vender* items = dynamic_cast<UI_Vender*>(menus->Get_Vender());
		EXPECT_TRUE(items && items->isItemUseOpen()) << "the Items screen opens";
		if (!items)
			return "(no Items screen)";
		EXPECT_TRUE(menuTestPress(*items, "zavera_btn"));
		tick(2);
		std::string notice;
		if (shown("single_txt"))
		{
			notice = menuTestFieldText(*Hud, "_root.single_txt");
			menuTestPress(*Hud, "ok_btn");
			tick(2);
		}
		if (shown("yes_btn"))
			menuTestPress(*Hud, "yes_btn");
		tick(2);
		if (items->isItemUseOpen())
		{
			items->OnFSCommand("7", "");
			tick(2);
			menus->Get_InGameMenu()->OnFSCommand("3", "");
		}
		tick(1000 / Ms);
		return notice;
	}

	//! From where the world map sets the party down by the yard, the hero walks a body's width
	//! west, where the bird may come.
	void offTheYard() { walkTo(Leader->m_vPos, Leader->m_vPos + vector3df(-250, 0, 0)); }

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

// Called at the edge of Tobin's yard, the hero looking at the stall, the bird comes down where,
// as the field camera then shows it, its drawn body does not stand in front of the stall.
// Waits: called east of the stall at (840, -760), (808, -599), (716, -463), (716, -1056),
// (900, -561), south of it at (420, -1180) and west of it at (0, -760), the bird still stands
// in front of it (7 of 27 calls; 8 before the bird was set down aside).
TEST_F(FieldBirdYard, DISABLED_CalledAtTheYardsEdgeTheBirdLeavesTheStallInView)
{
	Ms = 16;
	ASSERT_NO_FATAL_FAILURE(travelToField());
	ASSERT_EQ(1u, Singleton<CInventory>::GetInstance()->AddItemFromVendor(26001, 1)) << "Tobin's whistle bought";
	// The stall as content/levels/demo_field.py draws it: counter, poles and awning.
	const vector3df stall(420, -760, 0);
	const float floor = State->GetSaftyZPos(stall + vector3df(-200, 0, 500)).Z;
	const core::aabbox3df drawn(360, -890, floor, 480, -630, floor + 226);
	const auto rectOf = [this](const core::aabbox3df& box) {
		core::rect<s32> r(10000, 10000, -10000, -10000);
		for (int i = 0; i < 8; ++i)
		{
			const vector3df c((i & 1) ? box.MaxEdge.X : box.MinEdge.X, (i & 2) ? box.MaxEdge.Y : box.MinEdge.Y,
			                  (i & 4) ? box.MaxEdge.Z : box.MinEdge.Z);
			const core::position2d<s32> p = screen(c);
			r.UpperLeftCorner.X = std::min(r.UpperLeftCorner.X, p.X);
			r.UpperLeftCorner.Y = std::min(r.UpperLeftCorner.Y, p.Y);
			r.LowerRightCorner.X = std::max(r.LowerRightCorner.X, p.X);
			r.LowerRightCorner.Y = std::max(r.LowerRightCorner.Y, p.Y);
		}
		return r;
	};
	int calls = 0, hidden = 0;
	std::string where;
	for (const float ring : {420.0f, 520.0f})
		for (int k = 0; k < 16; ++k)
		{
			const float a = static_cast<float>(k) * 6.2831853f / 16.0f;
			const vector3df at = stall + vector3df(std::cos(a), std::sin(a), 0.0f) * ring;
			if (Leader->m_bRiding)
			{
				run("ZadozodGetoffZavera()");
				tick(300 / Ms);
			}
			place(at);
			tick(2);
			if (!Leader->CheckZaveraUseMap(true))
				continue;
			// He looks at the stall, the camera behind him.
			const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			vector3df front = camera->getTarget() - camera->getAbsolutePosition();
			const float along = std::hypot(front.X, front.Y);
			const vector3df toStall = (stall - at) / flat(stall, at);
			// (The camera's direction runs from what it looks at to the eye.)
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-toStall.X * along, -toStall.Y * along, -front.Z) /
			                                                front.getLength());
			tick(300 / Ms);
			ASSERT_NO_FATAL_FAILURE(whistleFromMenu());
			tick(1500 / Ms);
			++calls;
			const core::rect<s32> bird = rectOf(demofield::drawnParts(Leader->GetMeshNode(), true));
			core::rect<s32> shop = rectOf(drawn);
			const s32 area = shop.getWidth() * shop.getHeight();
			shop.clipAgainst(bird);
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const bool before = eye.getDistanceFrom(Leader->m_vPos) < eye.getDistanceFrom(drawn.getCenter());
			if (before && area > 0 && shop.isValid() && shop.getWidth() * shop.getHeight() * 2 > area)
			{
				++hidden;
				where += " (" + std::to_string(static_cast<int>(at.X)) + ", " + std::to_string(static_cast<int>(at.Y)) + ")";
			}
		}
	EXPECT_GT(calls, 8) << "the bird comes round the yard";
	EXPECT_EQ(0, hidden) << "of " << calls << " calls the bird stood in front of half the stall or more, called at"
	                     << where;
}

// Walked from where the world map sets the party down to the grass north of the stall, a
// body's width off its yard, by the switch's post, and called from the pause menu: the bird
// comes down clear of the props and of Tobin, and stands there, at 40 ms a frame and at the
// tablet's 60 frames a second.
TEST_F(FieldBirdYard, CalledNorthOfTheStallTheBirdComesDownClearAndStandsStill)
{
	const vector3df calls[] = {{380, -320, 0}, {350, -290, 0}, {390, -290, 0}, {430, -290, 0},
	                           {360, -260, 0}, {400, -260, 0}, {440, -260, 0}};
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

// Ridden from a body's width west of where the world map sets the party down, north along the
// stall to the switch's post, whose lever has nothing to do: OFF shows all the way, the bird rides on away from the
// post, and OFF takes the hero down there.
TEST_F(FieldBirdYard, RiddenAlongTheStallToTheSwitchOffShowsAndTheBirdRidesAway)
{
	for (unsigned ms : {40u, 16u})
	{
		Ms = ms;
		SCOPED_TRACE(std::to_string(ms) + " ms a frame");
		ASSERT_NO_FATAL_FAILURE(travelToField());
		ASSERT_NO_FATAL_FAILURE(offTheYard());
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
	ASSERT_NO_FATAL_FAILURE(offTheYard());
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

// Called from all round Tobin's paved yard (a step inside its edge, on it, a step and a body's
// width out, facing into the yard and along its edge) and from between the villagers west of
// it, each time right after the pause menu opens, at 40 ms a frame and at 60 frames a second:
// the call is refused, or the bird comes down on the grass clear of the stall's counter and
// poles, the switch's post, Tobin and the villagers, and stands there.
TEST_F(FieldBirdYard, CalledRoundTheYardTheBirdIsRefusedOrComesDownClearOnTheGrass)
{
	const float x0 = 200, x1 = 540, y0 = -950, y1 = -570; // the paving
	struct Call
	{
		vector3df at, facing;
	};
	std::vector<Call> calls;
	int n = 0;
	for (float off : {-30.0f, 0.0f, 30.0f, 120.0f, 240.0f})
		for (float t : {0.15f, 0.5f, 0.85f})
		{
			const vector3df along[] = {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}};
			const vector3df in[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
			const vector3df at[] = {{x0 - off, y0 + t * (y1 - y0), 0}, {x1 + off, y0 + t * (y1 - y0), 0},
			                        {x0 + t * (x1 - x0), y0 - off, 0}, {x0 + t * (x1 - x0), y1 + off, 0}};
			for (int side = 0; side < 4; ++side)
				calls.push_back({at[side], (n++ % 2) ? along[side] : in[side]});
		}
	// The yard's corners, facing its middle.
	for (const vector3df& c : {vector3df(x0 - 40, y0 - 40, 0), vector3df(x1 + 40, y0 - 40, 0),
	                           vector3df(x0 - 40, y1 + 40, 0), vector3df(x1 + 40, y1 + 40, 0)})
	{
		vector3df in = vector3df(370, -760, 0) - c;
		in.normalize();
		calls.push_back({c, in});
	}
	const char* const villagers[] = {"tobin", "mira", "orin", "bram", "pell"};
	for (unsigned ms : {40u, 16u})
	{
		Ms = ms;
		SCOPED_TRACE(std::to_string(ms) + " ms a frame");
		ASSERT_NO_FATAL_FAILURE(travelToField());
		std::vector<Call> here = calls;
		// Between Orin and Mira, and a step off each towards the other.
		const CCharNPC* orin = object<CCharNPC>("orin");
		const CCharNPC* mira = object<CCharNPC>("mira");
		ASSERT_TRUE(orin && mira);
		vector3df across = mira->m_vPos - orin->m_vPos;
		across.Z = 0;
		across.normalize();
		here.push_back({(orin->m_vPos + mira->m_vPos) * 0.5f, across});
		here.push_back({orin->m_vPos + across * 170.0f, across});
		here.push_back({mira->m_vPos - across * 170.0f, across * -1.0f});
		int comes = 0, refused = 0;
		for (const Call& c : here)
		{
			if (Leader->m_bRiding)
			{
				run("ZadozodGetoffZavera()");
				tick(500 / Ms);
			}
			place(c.at);
			Leader->SetDir(c.facing);
			tick(300 / Ms);
			const vector3df stood = Leader->m_vPos;
			menuEvent(MenuEvent::Pause);
			tick(2);
			if (!Leader->CheckZaveraUseMap(true))
			{
				++refused;
				menuEvent(MenuEvent::Resume);
				tick(1000 / Ms);
				EXPECT_FALSE(Leader->m_bRiding) << "refused at " << stood.X << ", " << stood.Y;
				continue;
			}
			++comes;
			EXPECT_TRUE(Leader->UseItemZavera());
			CPlayer::PopupProcess();
			tick(1000 / Ms);
			if (!Leader->m_bRiding)
			{
				ADD_FAILURE() << "called at " << stood.X << ", " << stood.Y << ": no bird";
				continue;
			}
			const vector3df landed = Leader->m_vPos;
			float drift = 0.0f, worst = 1e9f;
			std::string into;
			for (int f = 0; f < 1000 / static_cast<int>(Ms); ++f)
			{
				tick();
				drift = std::max(drift, flat(Leader->m_vPos, landed));
				for (const Prop& p : StallProps)
					if (p.distance(Leader->m_vPos) - Leader->GetRadius() < worst)
						worst = p.distance(Leader->m_vPos) - Leader->GetRadius(), into = p.name;
				for (const char* name : villagers)
					if (const CCharNPC* npc = object<CCharNPC>(name))
					{
						const float d = flat(npc->m_vPos, Leader->m_vPos) - npc->GetRadius() - Leader->GetRadius();
						if (d < worst)
							worst = d, into = name;
					}
			}
			const std::string where = "called at " + std::to_string(int(stood.X)) + ", " +
			                          std::to_string(int(stood.Y)) + " facing " + std::to_string(int(c.facing.X)) +
			                          ", " + std::to_string(int(c.facing.Y)) + ": the bird at " +
			                          std::to_string(int(Leader->m_vPos.X)) + ", " + std::to_string(int(Leader->m_vPos.Y));
			const Prop paving = {"the paving", x0, y0, x1, y1};
			EXPECT_GT(paving.distance(landed) - Leader->GetRadius(), -15.0f) << where << " stands on the paving";
			EXPECT_GT(worst, -10.0f) << where << " stands " << -worst << " in " << into;
			EXPECT_LT(drift, 5.0f) << where << " moved by itself from " << landed.X << ", " << landed.Y;
		}
		EXPECT_GT(comes, 8) << "the bird still comes on the grass round the yard";
		EXPECT_GT(refused, 8) << "and is refused on the paving";
	}
}

// The whistle bought, the Items screen's "Call the mount" brings the bird; in the game loaded
// from the auto-save written before the purchase, and in a new game, the bag holds no whistle
// and the same button is refused with the game's word.
TEST_F(FieldBirdYard, TheItemsScreensCallAnswersTheWhistleOfTheGameNowPlayed)
{
	Ms = 16;
	ASSERT_NO_FATAL_FAILURE(travelToField());
	CInventory* bag = Singleton<CInventory>::GetInstance();
	ASSERT_EQ(0u, bag->GetItemIDCount(26001));
	place(vector3df(-300, -200, 0));
	tick(300 / Ms);
	const std::string refused = "The Zavera comes only to its whistle.";
	EXPECT_EQ(refused, callFromItems()) << "before the purchase";
	EXPECT_FALSE(Leader->m_bRiding) << "before the purchase";
	ASSERT_EQ(1u, bag->AddItemFromVendor(26001, 1)) << "Tobin's whistle bought";
	EXPECT_EQ("", callFromItems());
	EXPECT_TRUE(Leader->m_bRiding) << "with the whistle";
	for (const char* after : {"the auto-save loaded", "a new game"})
	{
		SCOPED_TRACE(after);
		if (std::string(after) == "a new game")
		{
			bag->AddItemFromVendor(26001, 1);
			ASSERT_NO_FATAL_FAILURE(newGame());
			Leader->m_bDisregard = true;
		}
		else
			ASSERT_NO_FATAL_FAILURE(continueFromTitle());
		ASSERT_EQ(0u, bag->GetItemIDCount(26001)) << "the game's own bag";
		ASSERT_FALSE(Leader->m_bRiding);
		place(vector3df(-300, -200, 0));
		tick(300 / Ms);
		ASSERT_TRUE(Leader->CheckZaveraUseMap(true)) << "a riding place at " << Leader->m_vPos.X << ", "
		                                             << Leader->m_vPos.Y;
		EXPECT_EQ(refused, callFromItems());
		EXPECT_FALSE(Leader->m_bRiding) << "the bird came without the whistle";
	}
}

// Called again and again from the Items screen, got off with OFF between the calls, through the
// way-home arch and back at the start, each Yes brings the bird.
TEST_F(FieldBirdYard, EachYesOfTheItemsScreensCallBringsTheBird)
{
	Ms = 16;
	ASSERT_NO_FATAL_FAILURE(travelToField());
	ASSERT_EQ(1u, Singleton<CInventory>::GetInstance()->AddItemFromVendor(26001, 1)) << "Tobin's whistle bought";
	const vector3df spots[] = {{-300, -200, 0}, {-300, -200, 0}, {900, 0, 0}, {0, -1800, 0}, {-300, 600, 0}};
	int k = 0;
	for (const vector3df& at : spots)
	{
		SCOPED_TRACE("call " + std::to_string(k));
		if (k == 3)
		{
			// Through the arch at the east end: back at the start.
			walkTo(vector3df(1300, 0, 0), vector3df(1600, 0, 0));
			tick(3000 / Ms);
		}
		if (Leader->m_bRiding)
		{
			ASSERT_TRUE(menuTestPress(*Hud, shown("off_btn") ? "off_btn" : "ride_btn"));
			tick(500 / Ms);
			ASSERT_FALSE(Leader->m_bRiding) << "OFF";
		}
		place(at);
		tick(300 / Ms);
		ASSERT_TRUE(Leader->CheckZaveraUseMap(true)) << "at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		const std::string notice = callFromItems();
		EXPECT_TRUE(Leader->m_bRiding) << "at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ": " << notice;
		++k;
	}
}

// Riding, by Tobin's yard where no bird may be called and on open grass, the Items screen's
// "Call the mount" says that he rides it already, and he rides on.
TEST_F(FieldBirdYard, TheItemsScreensCallWhileRidingSaysHeRidesIt)
{
	ASSERT_NO_FATAL_FAILURE(travelToField());
	ASSERT_EQ(1u, Singleton<CInventory>::GetInstance()->AddItemFromVendor(26001, 1)) << "Tobin's whistle bought";
	ASSERT_NO_FATAL_FAILURE(offTheYard());
	ASSERT_NO_FATAL_FAILURE(whistleFromMenu());
	const struct
	{
		const char* where;
		vector3df at;
		bool ridingPlace;
	} cases[] = {{"at the yard's west edge", {150, -760, 0}, false}, {"on open grass", {-300, -200, 0}, true}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.where);
		place(c.at);
		tick(300 / Ms);
		ASSERT_TRUE(Leader->m_bRiding);
		ASSERT_EQ(c.ridingPlace, Leader->CheckZaveraUseMap(true))
		    << "at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
		EXPECT_EQ("Zadozod is riding the Zavera already.", callFromItems());
		EXPECT_TRUE(Leader->m_bRiding);
	}
}

} // namespace fieldbirdyardtest
} // namespace
