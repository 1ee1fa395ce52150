// The field camera and what the action button acts on (null driver, the build's content): with
// TALK or USE shown, the thing it acts on shows on the screen, on a clear line from the eye, and
// the hero's own body does not hide it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/world/CPhysicalWorld.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcamerafocustest
{

class FieldCameraFocus : public demofield::DemoFieldAtPeace
{
protected:
	vector3df eye() const { return App->getSceneMgr()->getActiveCamera()->getAbsolutePosition(); }
	//! Empty when the point shows inside the screen, no wall of the level stands between the eye
	//! and it, and it lies outside the screen's box of the hero's body.
	std::string hidden(const vector3df& p) const
	{
		std::string what;
		const core::position2d<s32> at = screen(p);
		if (at.X < 20 || at.X > demofield::ScreenW - 20 || at.Y < 20 || at.Y > demofield::ScreenH - 20)
			what += " off the screen at " + std::to_string(at.X) + ", " + std::to_string(at.Y);
		const vector3df e = eye(), span = p - e;
		vector3df hit;
		int tag = 0;
		if (span.getLength() > 40.0f &&
		    State->m_pPhysicsWorld->GetRayCollisionResult(e, span / span.getLength(), hit, span.getLength() - 30.0f,
		                                                  nullptr, nullptr, nullptr, &tag) &&
		    tag != 0)
			what += " behind a wall at " + std::to_string(static_cast<int>(hit.X)) + ", " +
			        std::to_string(static_cast<int>(hit.Y)) + ", " + std::to_string(static_cast<int>(hit.Z));
		// The hero's body as the screen shows it: the box round his feet and head, his width either side.
		int x0 = demofield::ScreenW, x1 = 0, y0 = demofield::ScreenH, y1 = 0;
		for (float dx : {-50.0f, 50.0f})
			for (float dy : {-50.0f, 50.0f})
				for (float dz : {0.0f, 175.0f})
				{
					const core::position2d<s32> c = screen(Leader->m_vPos + vector3df(dx, dy, dz));
					x0 = std::min(x0, c.X);
					x1 = std::max(x1, c.X);
					y0 = std::min(y0, c.Y);
					y1 = std::max(y1, c.Y);
				}
		if (e.getDistanceFrom(p) > e.getDistanceFrom(Leader->m_vPos) && at.X > x0 && at.X < x1 && at.Y > y0 && at.Y < y1)
			what += " behind the hero (" + std::to_string(x0) + ".." + std::to_string(x1) + ", " + std::to_string(y0) +
			        ".." + std::to_string(y1) + ")";
		if (!what.empty())
			what += " (eye at " + std::to_string(static_cast<int>(e.X)) + ", " + std::to_string(static_cast<int>(e.Y)) +
			        ", " + std::to_string(static_cast<int>(e.Z)) + ", hero at " +
			        std::to_string(static_cast<int>(Leader->m_vPos.X)) + ", " +
			        std::to_string(static_cast<int>(Leader->m_vPos.Y)) + ")";
		return what;
	}
	//! Talks begun as soon as TALK shows, walked up from the given eighths round the villager:
	//! during the talk the view looks past the hero at the one talked to.
	void talkFromEveryWay(const std::vector<std::pair<const char*, int>>& talks)
	{
		int faults = 0;
		for (const auto& [name, heading] : talks)
		{
			const CCharNPC* npc = object<CCharNPC>(name);
			ASSERT_NE(nullptr, npc) << name;
			const float way = 0.785398f * static_cast<float>(heading);
			const vector3df from = npc->m_vPos + vector3df(std::cos(way), std::sin(way), 0.0f) * 600.0f;
			place(from);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(way + 1.5708f), std::sin(way + 1.5708f), 0.3f).normalize());
			frame(Second / 2);
			for (int f = 0; f < 4 * Second && State->m_pFocusNpc != npc; ++f)
				pushOnce(npc->m_vPos);
			stick(0.0f, 0.0f);
			if (State->m_pFocusNpc != npc)
				continue;
			frame();
			State->onFxMenuEvent(_FxMenuEvent{1, 0, 0});
			ASSERT_TRUE(State->m_bPopupShown) << name << " talks";
			frame(2 * Second);
			const vector3df head = npc->m_vPos + vector3df(0, 0, 150);
			std::string what = hidden(head);
			const int x = screen(head).X;
			if (x < demofield::ScreenW / 4 || x > demofield::ScreenW * 3 / 4)
				what += " aside at " + std::to_string(x);
			if (eye().getDistanceFrom(npc->m_vPos) < Leader->m_vPos.getDistanceFrom(npc->m_vPos))
				what += " nearer the eye than the hero";
			if (!what.empty() && faults++ < 12)
				ADD_FAILURE() << name << ", from " << heading << " eighths round, the hero "
				              << static_cast<int>(Leader->m_vPos.getDistanceFrom(npc->m_vPos)) << " off, in state "
				              << static_cast<int>(State->m_chProcMode) << ":" << what;
			// To the talk's end.
			for (int page = 0; page < 20 && State->m_bPopupShown; ++page)
			{
				State->onFxMenuEvent(_FxMenuEvent{2, 0, 0});
				frame(Second / 4);
			}
			frame(Second);
		}
		EXPECT_EQ(0, faults);
	}
};

} // namespace fieldcamerafocustest
} // namespace

using namespace fieldcamerafocustest;

// The players came up to the cave's lever along the first chamber's walls and from its middle:
// once USE shows, the lever shows too, whichever way the view was turned before.
TEST_F(FieldCameraFocus, WithUseShownTheCavesLeverShowsOnTheScreen)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	CPhysicsObject* lever = object<CPhysicsObject>("ridge_lever");
	ASSERT_NE(nullptr, lever);
	run("KV.AddQuest(QUEST_FIND_SATCHEL)");
	const vector3df starts[] = {{300, 850, 0}, {360, 700, 0}, {0, 1100, 0}, {300, 1400, 0}, {-300, 700, 0}, {360, 1350, 0}};
	int faults = 0;
	for (const vector3df& from : starts)
		for (int heading = 0; heading < 4; ++heading)
		{
			place(from);
			const float yaw = 1.5707963f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			ASSERT_NO_FATAL_FAILURE(approach(from, lever));
			frame(Second);
			ASSERT_EQ(lever, State->m_pFocusObject);
			const std::string what = hidden(lever->m_vPosition + vector3df(0, 0, 40));
			if (!what.empty() && faults++ < 10)
				ADD_FAILURE() << "from " << from.X << ", " << from.Y << ", heading " << heading << ": the lever" << what;
		}
	EXPECT_EQ(0, faults);
}

// Come up to a villager with the view turned any way, TALK shown: the villager's head shows, on
// a clear line from the eye, not behind the hero's body.
TEST_F(FieldCameraFocus, WithTalkShownTheVillagerShowsBesideTheHero)
{
	int faults = 0;
	for (const char* name : {"bram", "mira", "tobin", "orin"})
		for (int heading = 0; heading < 8; ++heading)
		{
			ASSERT_NO_FATAL_FAILURE(comeUpTo(name));
			const CCharNPC* npc = object<CCharNPC>(name);
			const float yaw = 0.785398f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			frame(2 * Second);
			if (State->m_pFocusNpc != npc)
				continue;
			const std::string what = hidden(npc->m_vPos + vector3df(0, 0, 150));
			if (!what.empty() && faults++ < 12)
				ADD_FAILURE() << name << ", heading " << heading << ":" << what << ", the eye "
				              << static_cast<int>(eye().getDistanceFrom(Leader->m_vPos)) << " from the hero";
		}
	EXPECT_EQ(0, faults);
}

// The players tapped USE the moment it showed: while the lever swings and the chest opens, the
// view still turns to show the thing beside the hero.
TEST_F(FieldCameraFocus, UseTappedAtOnceTheThingShowsWhileItActs)
{
	struct Thing
	{
		const char* name;
		bool ridge;
		vector3df from;
		float yaw;
	};
	// Each walked up to from far enough off that USE shows only on the way.
	const Thing things[] = {{"ridge_lever", true, {-300, 700, 0}, 1.5707963f},
	                        {"ridge_lever", true, {300, 650, 0}, -1.5707963f},
	                        {"ridge_lever", true, {-300, 1100, 0}, 0.0f}};
	int faults = 0;
	bool onRidge = false;
	for (const Thing& t : things)
	{
		if (t.ridge && !onRidge)
		{
			ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
			run("KV.AddQuest(QUEST_FIND_SATCHEL)");
			onRidge = true;
		}
		CPhysicsObject* thing = object<CPhysicsObject>(t.name);
		ASSERT_NE(nullptr, thing) << t.name;
		const vector3df from = t.from;
		place(from);
		// The view behind him as he walks up to it, turned round him by yaw.
		const vector3df way = (thing->m_vPosition - from).normalize();
		const float c = std::cos(t.yaw), s = std::sin(t.yaw);
		State->m_FieldCamera.SetViewDirection_Immediate(
		    vector3df(-(way.X * c - way.Y * s), -(way.X * s + way.Y * c), 0.3f).normalize());
		frame(Second);
		for (int f = 0; f < 4 * Second && State->m_pFocusObject != thing; ++f)
			pushOnce(thing->m_vPosition);
		stick(0.0f, 0.0f);
		frame();
		ASSERT_EQ(thing, State->m_pFocusObject) << t.name;
		State->onFxMenuEvent(_FxMenuEvent{0, 0, 0});
		frame(2 * Second);
		const std::string what = hidden(thing->m_vPosition + vector3df(0, 0, 40));
		if (!what.empty() && faults++ < 6)
			ADD_FAILURE() << t.name << " from " << from.X << ", " << from.Y << ", in state "
			              << static_cast<int>(State->m_chProcMode) << ":" << what;
	}
	EXPECT_EQ(0, faults);
}

// The players walked up to a villager, the view turned any way, and tapped TALK as soon as it
// showed: while the talk goes on, the view looks past the hero at the one he talks to, who stands
// in the screen's middle, beyond him and beside his body.
TEST_F(FieldCameraFocus, TalkBegunAtOnceTurnsTheViewToLookPastTheHeroAtTheOneTalkedTo)
{
	std::vector<std::pair<const char*, int>> talks;
	for (const char* name : {"bram", "mira"})
		for (int heading = 0; heading < 8; ++heading)
			if (std::string(name) != "bram" || heading != 7)
				talks.emplace_back(name, heading);
	talkFromEveryWay(talks);
}

// Walked up to Bram from an eighth south of east, the hero stops 520 off him beside the band round
// a tree's crown: the view turns past the hero to Bram with the eye out where the line to it is
// clear, not held in by the band.
TEST_F(FieldCameraFocus, TalkBegunAtOnceBesideBramsTreesTurnsTheViewToHim)
{
	talkFromEveryWay({{"bram", 7}});
}

// Orin's talk, walked up from every eighth round him. From six eighths round the hero stops at the
// edge of the margin round the crown south-west of him: the view still turns past him to Orin.
TEST_F(FieldCameraFocus, TalkBegunAtOnceTurnsTheViewToOrin)
{
	std::vector<std::pair<const char*, int>> talks;
	for (int heading = 0; heading < 8; ++heading)
		talks.emplace_back("orin", heading);
	talkFromEveryWay(talks);
}
