// What a new player meets in the demo's field (the build's content, a new game, the stick): the
// guide arrow lies on the ground at the leader's feet, Tobin keeps behind his counter, the switch
// post offers no button it cannot answer and holds the leader off, a beaten wolf stays beaten
// in a saved game, the bird called beside the cairn does not take the party up to the ridge,
// and the focus ring goes with a villager who leaves his place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/actors/CEffect.h"
#include "game/rpg/CQuestProc.h"
#include "game/rpg/RaiseTrigger.h"
#include "game/world/CNaviArrow.h"
#include "game/world/CPhysicalWorld.h"
#include "game/world/CSwitchObject.h"
#include "menus/UI_GetItem.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;
using demofield::flat;

namespace
{

class FieldVisit : public demofield::DemoField
{
protected:
	//! The stick pushes the leader straight towards to for at most frames, or until he is within
	//! reach of it.
	void push(const vector3df& to, int frames, float reach = 60.0f)
	{
		for (int f = 0; f < frames && flat(Leader->m_vPos, to) > reach && State->m_chProcMode == PROC_FIELD; ++f)
		{
			const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
			const vector3df front = camera->getTarget() - camera->getAbsolutePosition();
			const float way = std::atan2(to.Y - Leader->m_vPos.Y, to.X - Leader->m_vPos.X) -
			                  std::atan2(front.Y, front.X) + 1.5707963f;
			stick(std::cos(way), -std::sin(way));
			frame();
		}
		stick(0.0f, 0.0f);
	}
	//! The floor's height under p (the collision world).
	float ground(const vector3df& p) const
	{
		vector3df hit, normal;
		if (!State->m_pPhysicsWorld->GetRayCollisionResult(vector3df(p.X, p.Y, p.Z + 300.0f), vector3df(0, 0, -1), hit,
				2000.0f, &normal, nullptr, nullptr, nullptr))
			return -1e9f;
		return hit.Z;
	}
	UI_GetItem* hud() const { return dynamic_cast<UI_GetItem*>(App->getMenuMgr()->Get_GetItem()); }
};

} // namespace

TEST_F(FieldVisit, TheGuideArrowLiesOnTheGroundAtTheLeadersFeetWhileHeWalks)
{
	CNaviArrow* arrow = State->m_pNaviArrow;
	ASSERT_NE(nullptr, arrow);
	Leader->m_bDisregard = true;
	// Along the path, over the yard's paving and across the grass, towards Bram, on foot and on
	// the bird.
	struct Walk
	{
		const char* name;
		bool mounted;
		vector3df from, to;
	};
	const Walk walks[] = {
	    {"up the path", false, {0, -1200, 0}, {0, -300, 0}},
	    {"across the yard", false, {250, -950, 0}, {250, -500, 0}},
	    {"over the grass", false, {-700, -900, 0}, {-200, -100, 0}},
	    {"on the bird", true, {-700, -900, 0}, {-200, -100, 0}},
	};
	for (const Walk& walk : walks)
	{
		if (walk.mounted)
		{
			run("ZadozodRideZavera()");
			frame(Second);
			ASSERT_TRUE(Leader->m_bRiding);
		}
		place(walk.from);
		frame(Second);
		for (int step = 0; step < 6; ++step)
		{
			push(walk.to, Second / 2, 30.0f);
			scene::ISceneNode* mesh = arrow->GetMeshNode();
			ASSERT_NE(nullptr, mesh);
			ASSERT_TRUE(mesh->isVisible()) << walk.name;
			const core::aabbox3df box = demofield::drawnParts(mesh, true);
			const vector3df feet = Leader->m_vPos;
			const float floor = ground(box.getCenter());
			EXPECT_GE(box.MinEdge.Z, floor - 1.0f) << walk.name << ": the arrow sinks into the ground";
			EXPECT_LE(box.MaxEdge.Z, floor + 25.0f) << walk.name << ": the arrow floats " << box.MinEdge.Z - floor
			                                        << " above the ground";
			// From the body's edge, no farther than a stride beyond it.
			const float reach = Leader->GetRadius() + 200.0f;
			for (const vector3df& corner : {box.MinEdge, box.MaxEdge})
				EXPECT_LT(flat(corner, feet), reach + 50.0f) << walk.name << ": the arrow lies far from him";
			EXPECT_LT(flat(box.getCenter(), feet), reach) << walk.name;
			EXPECT_GT(flat(box.getCenter(), feet), 0.5f * Leader->GetRadius()) << walk.name << ": under his body";
		}
	}
}

TEST_F(FieldVisit, TobinKeepsHisPostBehindTheCounterAndTradesAcrossIt)
{
	CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	// The counter's east face (content/levels/demo_field.py): the yard's path side is in front.
	const float CounterEast = 460.0f, CounterWest = 380.0f;
	Leader->m_bDisregard = true;
	place(vector3df(-400, -1200, 0));
	for (int minute = 0; minute < 3 * 60; ++minute)
	{
		frame(Second);
		ASSERT_GT(tobin->m_vPos.X, CounterEast) << "after " << minute << " s Tobin stands at " << tobin->m_vPos.X << ", "
		                                         << tobin->m_vPos.Y;
		ASSERT_LT(std::fabs(tobin->m_vPos.Y + 760.0f), 60.0f) << "after " << minute << " s";
	}
	// The party comes in from the path and trades with him across the counter.
	place(vector3df(100, -760, 0));
	frame(Second);
	push(vector3df(tobin->m_vPos.X, -760, 0), 3 * Second, 100.0f);
	frame(Second / 2);
	EXPECT_LT(Leader->m_vPos.X, CounterWest) << "the leader stays in front of the counter";
	ASSERT_EQ(static_cast<CPhysicsObject*>(tobin), State->m_pFocusObject)
	    << "Tobin in reach, from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y;
	State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
	frame(2);
	EXPECT_EQ(static_cast<CCharacter*>(tobin), State->m_pTalkNpc) << "the talk with Tobin begins";
}

TEST_F(FieldVisit, TheMeadowsSwitchPostOffersNoButtonAndHoldsTheLeaderOff)
{
	CSwitchObject* post = object<CSwitchObject>("switch1");
	ASSERT_NE(nullptr, post);
	ASSERT_TRUE(post->m_mapActions.empty()) << "nothing in the content moves the meadow's switch";
	Leader->m_bDisregard = true;
	const vector3df at = post->m_vPosition;
	struct Way
	{
		const char* name;
		vector3df from;
	};
	for (const Way& way : {Way{"from the path", {0, -300, 0}}, Way{"from the south", {250, -700, 0}},
	                       Way{"from the east", {650, -300, 0}}})
	{
		place(way.from);
		frame(Second);
		float nearest = 1e9f;
		for (int f = 0; f < 4 * Second; ++f)
		{
			push(vector3df(at.X, at.Y, 0), 1, 1.0f);
			nearest = std::min(nearest, flat(Leader->m_vPos, at));
			if (State->m_pFocusObject == post)
			{
				EXPECT_NE(static_cast<int>(GameCommon::UI_BUTTON_TALK), hud()->getState())
				    << way.name << ": a button the post does not answer";
			}
		}
		EXPECT_GT(nearest, 40.0f) << way.name << ": the leader walked into the post";
		EXPECT_EQ(nullptr, State->m_pFocusMark) << way.name << ": a focus ring under the post";
	}
}

TEST_F(FieldVisit, TheClearingsWolvesBeatenBeforeASaveStayBeatenAfterTheLoad)
{
	ASSERT_NE(nullptr, object<CCharNPC>("wolf1"));
	// The clearing's battle won, as its end leaves the field: the quest triggers raised and the
	// wolf gone.
	State->Set_Child_State(PROC_FIELD);
	CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger(4, "wolf1"));
	run("KV.DeleteNPC(\"wolf1\")");
	frame(Second);
	ASSERT_EQ(nullptr, object<CCharNPC>("wolf1"));
	ASSERT_TRUE(CQuestProc::GetInstance()->IsQuestDone(41)) << "the battle counted";
	// Saved at the stone, walked on, and loaded from the menu's page of saved games.
	State->onFxMenuEvent(_FxMenuEvent{19, 1, 0});
	place(vector3df(0, -1200, 0));
	frame(Second);
	State->onFxMenuEvent(_FxMenuEvent{20, 1, 0});
	for (int f = 0; f < 200 && State->m_chProcMode == PROC_FIELD; ++f)
		frame();
	ASSERT_NO_FATAL_FAILURE(toField());
	ASSERT_EQ("demo_field", State->m_strCurrentLevel);
	EXPECT_TRUE(CQuestProc::GetInstance()->IsQuestDone(41)) << "the battle counted in the saved game";
	for (const CCharNPC* npc : State->m_setNPC)
		EXPECT_NE("wolf1", npc->GetRegistBaseName()) << "the beaten wolf is back in the clearing";
	EXPECT_EQ(nullptr, object<CCharNPC>("wolf1"));
}

TEST_F(FieldVisit, TheBirdCalledBesideTheCairnStaysInTheFieldUntilTheRiderWalksIntoTheLink)
{
	Leader->m_bDisregard = true;
	// South of the ridge's link (content/levels/demo_field.py), out of reach on foot, in reach of
	// the bird's body.
	const vector3df link(1600, 2400, 0);
	place(vector3df(1600, 2210, 0));
	frame(Second);
	ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
	run("ZadozodRideZavera()");
	frame(2 * Second);
	ASSERT_TRUE(Leader->m_bRiding);
	EXPECT_EQ(PROC_FIELD, State->m_chProcMode) << "the bird coming down took the party on";
	EXPECT_EQ("demo_field", State->m_strCurrentLevel);
	// Turned away from it and ridden off, still in the field; ridden into it, up to the ridge.
	push(vector3df(1600, 1700, 0), Second);
	EXPECT_EQ(PROC_FIELD, State->m_chProcMode) << "riding away from the link";
	push(link, 4 * Second, 1.0f);
	EXPECT_NE(PROC_FIELD, State->m_chProcMode) << "the rider walked into the link";
	EXPECT_EQ("demo_ridge", State->m_strLevelName);
}

TEST_F(FieldVisit, TheFocusRingGoesWithTheVillagerInFocusAndGoesWhenHeLeaves)
{
	CCharNPC* mira = object<CCharNPC>("mira");
	ASSERT_NE(nullptr, mira);
	Leader->m_bDisregard = true;
	place(vector3df(-300, -800, 0));
	push(mira->m_vPos, 2 * Second, 120.0f);
	frame(Second / 2);
	ASSERT_EQ(static_cast<CPhysicsObject*>(mira), State->m_pFocusObject);
	ASSERT_NE(nullptr, State->m_pFocusMark);
	// A talk's scene: she walks off along the path, the ring under her; then she leaves (as a
	// villager who joins the party does), and the ring with her.
	State->Set_Child_State(PROC_CINEMATIC);
	frame(2);
	ASSERT_EQ(PROC_CINEMATIC, State->m_chProcMode);
	run("KV.MoveTo(KV.GetObject(\"mira\"), -300, -200, 0)");
	frame(3 * Second);
	ASSERT_NE(nullptr, State->m_pFocusMark);
	scene::ISceneNode* ring = State->m_pFocusMark->GetMeshNode();
	ASSERT_NE(nullptr, ring);
	EXPECT_LT(flat(ring->getAbsolutePosition(), mira->m_vPos), 20.0f)
	    << "the ring at " << ring->getAbsolutePosition().X << ", " << ring->getAbsolutePosition().Y << ", Mira at "
	    << mira->m_vPos.X << ", " << mira->m_vPos.Y;
	run("KV.DeleteNPC(\"mira\")");
	frame(2);
	EXPECT_EQ(nullptr, State->m_pFocusMark) << "the ring stays on the empty spot";
}
