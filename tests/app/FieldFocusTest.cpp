// The action button's object as the player sees it (null driver, the build's content, a new game):
// it is never something off the screen, wherever the leader stands by the satchel's chest, Tobin's
// counter or Mira and wherever the eye is turned, and the leader facing Tobin across his counter
// has Tobin.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldfocustest
{

//! A square of sampled places round a middle, every step, each with the leader turned to face.
struct Places
{
	const char* name;
	vector3df from, to;
	float step;
	vector3df face;
};

class FieldFocus : public demofield::DemoField
{
protected:
	//! The eye turned to the heading of yaw, a little above the leader.
	void turnEye(float yaw)
	{
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(yaw), std::sin(yaw), 0.3f).normalize());
	}
	//! The focus object, when there is one, is on the screen; the count of samples with a focus.
	void sample(const Places& places, int& focused, int& samples)
	{
		for (float x = places.from.X; x <= places.to.X; x += places.step)
			for (float y = places.from.Y; y <= places.to.Y; y += places.step)
				for (int heading = 0; heading < 8; ++heading)
				{
					place(vector3df(x, y, 0));
					Leader->SetDir(vector3df(places.face.X - x, places.face.Y - y, 0).normalize());
					turnEye(0.785398f * static_cast<float>(heading));
					frame(Second / 3);
					++samples;
					const CPhysicsObject* focus = State->m_pFocusObject;
					if (!focus)
						continue;
					++focused;
					const core::position2d<s32> at = screen(focus->m_vPosition);
					EXPECT_TRUE(at.X >= 0 && at.X <= demofield::ScreenW && at.Y >= 0 && at.Y <= demofield::ScreenH)
					    << places.name << ": from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", eye heading "
					    << heading * 45 << ", " << focus->GetRegistBaseName() << " is in focus off the screen, at "
					    << at.X << ", " << at.Y;
				}
	}
};

} // namespace fieldfocustest
} // namespace

using fieldfocustest::FieldFocus;
using fieldfocustest::Places;

TEST_F(FieldFocus, TheFocusIsNeverAnObjectOffTheScreen)
{
	Leader->m_bDisregard = true;
	const CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	// Facing Tobin from his yard, and from beside Mira, west and north of her, far from him
	// (content/levels/demo_field.py, demo_field.lua).
	const Places field[] = {
	    {"Tobin's yard", {160, -950, 0}, {340, -550, 0}, 90, tobin->m_vPos},
	    {"by Mira", {-560, -700, 0}, {-360, -300, 0}, 100, tobin->m_vPos},
	};
	int focused = 0, samples = 0;
	for (const Places& places : field)
		sample(places, focused, samples);
	EXPECT_GT(focused, samples / 4) << "the samples find things in focus";

	// Facing the satchel's chest in the cave's hall, from between it and the west wall too
	// (content/levels/demo_ridge.py).
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	openRidgeGate();
	const Places hall = {"the hall", {-740, 1820, 0}, {-300, 2180, 0}, 80, {-500, 2000, 0}};
	focused = samples = 0;
	sample(hall, focused, samples);
	EXPECT_GT(focused, samples / 4) << "the samples find the chest in focus";
}

TEST_F(FieldFocus, TheLeaderFacingTobinAcrossHisCounterHasTobin)
{
	Leader->m_bDisregard = true;
	const CCharNPC* tobin = object<CCharNPC>("tobin");
	ASSERT_NE(nullptr, tobin);
	// In the yard west of the counter, the eye behind him or turned a little aside.
	for (float y = -900; y <= -620; y += 70)
		for (float x : {200.0f, 260.0f, 300.0f})
			for (float turn : {0.0f, -0.5f, 0.5f})
			{
				place(vector3df(x, y, 0));
				const vector3df facing = vector3df(tobin->m_vPos.X - x, tobin->m_vPos.Y - y, 0).normalize();
				Leader->SetDir(facing);
				const float behind = std::atan2(-facing.Y, -facing.X) + turn;
				State->m_FieldCamera.SetViewDirection_Immediate(
				    vector3df(std::cos(behind), std::sin(behind), 0.3f).normalize());
				frame(Second / 2);
				EXPECT_EQ(static_cast<const CCharacter*>(tobin), State->m_pFocusNpc)
				    << "from " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", the eye turned " << turn;
			}
}

