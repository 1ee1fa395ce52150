// The action button as a person walks up to what it offers (null driver, the build's content, a new
// game): walking at a villager or a thing from any side, on foot or on the bird, it shows before
// the bodies touch and names the one walked at; with two in reach, the one in front and near wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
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
namespace fieldfocusapproachtest
{

class FieldFocusApproach : public demofield::DemoFieldAtPeace
{
protected:
	//! The gap between the leader's body and the thing's on the ground.
	float gap(const CPhysicsObject* thing) const
	{
		const vector3df d(thing->m_vPosition.X - Leader->m_vPosition.X, thing->m_vPosition.Y - Leader->m_vPosition.Y, 0);
		return d.getLength() - Leader->GetRadius() - thing->GetRadius();
	}
	//! From start the stick pushes the leader at the thing until the bodies touch (or he stops):
	//! the gap when the button first named it and held it to the touch, and what it named at the
	//! touch. An empty what means all went well.
	std::string walkAt(CPhysicsObject* thing, const vector3df& start)
	{
		place(start);
		Leader->SetDir(vector3df(thing->m_vPosition.X - start.X, thing->m_vPosition.Y - start.Y, 0).normalize());
		frame(Second / 2);
		float namedAt = -1.0f;
		const CPhysicsObject* other = nullptr;
		float last = gap(thing);
		int still = 0;
		for (int f = 0; f < 8 * Second && gap(thing) > 2.0f && still < Second / 2; ++f)
		{
			pushOnce(thing->m_vPosition);
			const float now = gap(thing);
			still = now > last - 0.5f ? still + 1 : 0;
			last = now;
			if (State->m_pFocusObject == thing)
			{
				if (namedAt < 0.0f)
					namedAt = now;
			}
			else
			{
				namedAt = -1.0f;
				if (State->m_pFocusObject)
					other = State->m_pFocusObject;
			}
		}
		stick(0, 0);
		std::ostringstream out;
		// A chest's or a stone's fence is square: the leader stops at it a little short of the
		// round body's gap.
		if (gap(thing) > 60.0f)
			out << "stopped " << gap(thing) << " short of it; ";
		if (State->m_pFocusObject != thing)
			out << "at the touch the button names "
			    << (State->m_pFocusObject ? State->m_pFocusObject->GetRegistBaseName() : std::string("nothing")) << "; ";
		else if (namedAt < 8.0f)
			out << "named only " << namedAt << " short of the touch; ";
		if (!out.str().empty() && other)
			out << "on the way it named " << other->GetRegistBaseName() << "; ";
		return out.str();
	}
};

} // namespace fieldfocusapproachtest
} // namespace

using fieldfocusapproachtest::FieldFocusApproach;

// Orin's and Mira's posts (content/scripts/levelscript/demo_field.lua, content/levels/demo_field.py)
// are 450 apart: the leader touching Orin, turned more to Mira, still has Orin; a body he walked
// into, its middle beside his, is his focus too, whichever of the villagers it is.
TEST_F(FieldFocusApproach, WhatIsNearAndInFrontWinsOverWhatIsFar)
{
	const struct
	{
		const char* what;
		const char* expected;
		const char* rival;
		vector3df at;
		float heading;
	} cases[] = {
		{"touching Orin, turned 55 degrees from him, Mira far ahead", "orin", "mira", {-608, -938, 0}, 25},
		{"touching Orin, turned 45 degrees from him, Mira far ahead", "orin", "mira", {-613, -947, 0}, 20},
		{"shoulder to shoulder with Pell, facing north", "pell", nullptr, {-1780 + 118, -2420, 0}, 90},
		{"inside Pell's body, his middle beside", "pell", nullptr, {-1780 + 40, -2420 - 3, 0}, 90},
		{"inside Lysty's body, her middle beside", "lysty_npc", nullptr, {-170 - 40, 1050 - 3, 0}, 90},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const float a = c.heading * 0.0174533f;
		place(c.at);
		Leader->SetDir(vector3df(std::cos(a), std::sin(a), 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(a), -std::sin(a), 0.3f).normalize());
		frame(2);
		const CPhysicsObject* expected = object<CPhysicsObject>(c.expected);
		ASSERT_NE(nullptr, expected);
		if (c.rival)
		{
			const CPhysicsObject* rival = object<CPhysicsObject>(c.rival);
			const std::vector<CAxisCollideObject*>& list = Leader->GetCollisionList();
			EXPECT_NE(list.end(), std::find(list.begin(), list.end(), rival)) << c.rival << " is in reach too";
		}
		const CPhysicsObject* focus = State->m_pFocusObject;
		EXPECT_EQ(expected, focus) << "the button names "
		                           << (focus ? focus->GetRegistBaseName() : std::string("nothing"));
	}
}

// Every villager and thing the button offers on the meadow, walked at from the eight sides, on
// foot and on the bird: Tobin stands behind his counter (FieldFocusTest holds him), and the sides
// where a prop, a tree or another villager stands in the way are left out. The ridden bird's body
// (200 round its middle) keeps out of the trees' crowns (160 square): two crowns less than 400
// apart, or a crown and a villager less than the bird's and his bodies apart, shut the way
// between them.
TEST_F(FieldFocusApproach, WalkingAtWhatTheButtonOffersFromEverySideNamesItBeforeTheTouch)
{
	const struct
	{
		const char* name;
		unsigned blockedOnFoot, blockedRiding; // bit k: the side k * 45 degrees
	} things[] = {
		{"pell", 0u, 1u << 2},
		// East, the crowns of the trees at (380, 950) and (600, 1350), 247 apart; west, those
		// at (-650, 900) and (-450, 1300), 243 apart.
		{"lysty_npc", 0u, 1u << 0 | 1u << 3 | 1u << 4},
		// North, the crown of the tree at (-700, -300) and Mira, 388 apart.
		{"orin", 0u, 1u << 2},
		{"mira", 0u, 1u << 0},
		{"bram", 0u, 1u << 1},
		// East on the bird, Tobin's stall beside the way: the low post stands under the bird's
		// breast, below the frame, and Tobin on the screen keeps the button until the post touches.
		{"switch1", 0u, 1u << 0 | 1u << 2},
		{"save1", 0u, 0u},
		// North, the crowns of the trees at (380, 950) and (600, 1350); south, Bram and the crown
		// of the tree at (700, 500), 393 apart.
		{"chest1", 1u << 7, 1u << 2 | 1u << 6 | 1u << 7},
	};
	for (bool riding : {false, true})
		for (const auto& thing : things)
		{
			CPhysicsObject* target = object<CPhysicsObject>(thing.name);
			ASSERT_NE(nullptr, target) << thing.name;
			if (riding && !Leader->m_bRiding)
			{
				ASSERT_NO_FATAL_FAILURE(callBird(vector3df(0, -1500, 0)));
			}
			for (int k = 0; k < 8; ++k)
			{
				if (((riding ? thing.blockedRiding : thing.blockedOnFoot) >> k) & 1u)
					continue;
				const float a = 0.785398f * static_cast<float>(k);
				const float far = riding ? 700.0f : 450.0f;
				const vector3df start = target->m_vPosition + vector3df(std::cos(a), std::sin(a), 0) * far;
				const std::string fault = walkAt(target, vector3df(start.X, start.Y, 0));
				EXPECT_EQ("", fault) << thing.name << (riding ? " on the bird" : " on foot") << ", from the "
				                     << k * 45 << " degrees side (" << start.X << ", " << start.Y << ")";
			}
		}
}
