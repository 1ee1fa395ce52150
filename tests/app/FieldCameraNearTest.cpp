// The field camera in the open field and after arrivals (null driver, the build's content): by
// the trees, the posts, the stall, the chest, the save stone and the villagers, whichever way the
// view is turned, the eye stays a body's length and a half from the hero and he shows whole; the
// field's walls alone bring it nearer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/actors/CCharNPC.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcameraneartest
{

// The nearest the eye comes to the look point away from walls: a body's length and a half (the
// hero is 180 tall), less the little it lifts off what holds it.
const float Nearest = 255.0f;

class FieldCameraNear : public demofield::DemoFieldAtPeace
{
protected:
	vector3df eye() const { return App->getSceneMgr()->getActiveCamera()->getAbsolutePosition(); }
	float reach() const { return eye().getDistanceFrom(State->m_FieldCamera.GetLookPoint()); }
	//! Empty when the eye stands far enough out and the hero shows whole, drawn.
	std::string fault() const
	{
		std::string what;
		const ::testing::AssertionResult whole = heroWhole();
		if (!whole)
			what += whole.message();
		if (reach() < Nearest)
			what += " the eye only " + std::to_string(static_cast<int>(reach())) + " from him";
		if (Leader->GetMeshNode() && !Leader->GetMeshNode()->isVisible())
			what += " the hero hidden";
		if (!what.empty())
		{
			const vector3df e = eye();
			what += " (eye at " + std::to_string(static_cast<int>(e.X)) + ", " + std::to_string(static_cast<int>(e.Y)) +
			        ", " + std::to_string(static_cast<int>(e.Z)) + ")";
		}
		return what;
	}
};

} // namespace fieldcameraneartest
} // namespace

using namespace fieldcameraneartest;

// The places the players met the eye pressed on the hero: beside trunks, by the start gate's
// posts, the switch post, the save stone, the chest, Tobin's stall, the cairn and Bram.
TEST_F(FieldCameraNear, ByTreesPostsAndVillagersTheEyeKeepsABodyAndAHalfOff)
{
	struct Place
	{
		const char* name;
		vector3df at;
	};
	const Place places[] = {{"by the tree at -700, -300", {-600, -300, 0}},
	                        {"under the crown at 380, 950", {480, 890, 0}},
	                        {"by the tree at 800, -200", {700, -200, 0}},
	                        {"by the tree at -650, 900", {-650, 1010, 0}},
	                        {"before the start gate's post", {-1690, -1880, 0}},
	                        {"inside the start gate", {-2000, -1900, 0}},
	                        {"by the switch post", {250, -200, 0}},
	                        {"by the save stone", {-300, 310, 0}},
	                        {"by the chest", {520, 600, 0}},
	                        {"by Tobin's stall", {300, -760, 0}},
	                        {"by Bram", {240, 200, 0}},
	                        {"by Orin", {-500, -880, 0}},
	                        {"by Pell", {-1780, -2300, 0}},
	                        {"by the cairn", {1500, 2150, 0}}};
	int faults = 0;
	for (const Place& p : places)
	{
		place(p.at);
		frame(Second);
		for (int heading = 0; heading < 8; ++heading)
		{
			const float yaw = 0.785398f * static_cast<float>(heading);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
			frame(2 * Second);
			const std::string what = fault();
			if (!what.empty() && faults++ < 12)
				ADD_FAILURE() << p.name << ", heading " << heading << ":" << what;
		}
	}
	EXPECT_EQ(0, faults);
}

// Arriving through the ridge's cairn, through the arch and at the start, the view takes the hero
// whole from the first frames, the eye behind him.
TEST_F(FieldCameraNear, ArrivingThroughTheCairnOrTheArchTheHeroShowsWhole)
{
	struct Arrival
	{
		const char* level;
		const char* at;
	};
	const Arrival arrivals[] = {{"demo_ridge", "ridge_start"}, {"demo_field", "field_from_ridge"},
	                            {"demo_field", "ap"},          {"demo_field", "demo_start"}};
	for (const Arrival& a : arrivals)
	{
		ASSERT_NO_FATAL_FAILURE(toLevel(a.level, a.at));
		Leader->m_bDisregard = true;
		const std::string what = fault();
		EXPECT_TRUE(what.empty()) << "arrived at " << a.at << ":" << what;
		frame(2 * Second);
		const std::string later = fault();
		EXPECT_TRUE(later.empty()) << "two seconds after arriving at " << a.at << ":" << later;
	}
}
