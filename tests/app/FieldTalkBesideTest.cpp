// The action button beside a villager or a thing the leader does not face (null driver, the
// build's content, a new game): one that touches him, or stands very near, counts from any side,
// at his shoulder or at his back; one a step away behind him does not.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldtalkbesidetest
{

class FieldTalkBeside : public demofield::DemoFieldAtPeace
{
protected:
	//! The leader stands with that gap between his body and the thing's, the thing at `side`
	//! degrees from the way he faces (counter-clockwise), the eye behind him; what is in focus.
	const CPhysicsObject* standBeside(const CPhysicsObject* thing, float side, float gap, float heading)
	{
		const float h = heading * 0.0174533f, a = (heading + 180.0f + side) * 0.0174533f;
		const float apart = Leader->GetRadius() + thing->GetRadius() + gap;
		// From the thing to the leader: opposite the way from him to it.
		place(thing->m_vPosition + vector3df(std::cos(a), std::sin(a), 0) * apart);
		Leader->SetDir(vector3df(std::cos(h), std::sin(h), 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(h), -std::sin(h), 0.3f).normalize());
		frame(Second / 3);
		return State->m_pFocusObject;
	}
	//! Another thing the button offers in the leader's reach and in front of him, or null.
	const CPhysicsObject* inFront(const CPhysicsObject* besides) const
	{
		const vector3df facing = vector3df(Leader->m_vDir.X, Leader->m_vDir.Y, 0).normalize();
		for (CAxisCollideObject* entry : Leader->GetCollisionList())
		{
			const CPhysicsObject* other = dynamic_cast<CPhysicsObject*>(entry);
			if (!other || other == besides || other == Leader)
				continue;
			const u32 type = other->GetObjectType();
			const bool offered = type == GOT_TREASURE_BOX || type == GOT_SWITCH || type == GOT_SAVE_POINT ||
			                     (IGameBase::IsCharacterType(type) && other->m_nFlags != 0);
			const vector3df offset(other->m_vPosition.X - Leader->m_vPosition.X,
			                       other->m_vPosition.Y - Leader->m_vPosition.Y, 0);
			if (offered && offset.getLength() > 0.0f && facing.dotProduct(offset / offset.getLength()) > 0.1f)
				return other;
		}
		return nullptr;
	}
};

} // namespace fieldtalkbesidetest
} // namespace

using fieldtalkbesidetest::FieldTalkBeside;

TEST_F(FieldTalkBeside, WhatTouchesTheLeaderOrStandsVeryNearCountsFromAnySide)
{
	const struct
	{
		const char* name;
		float heading;
	} things[] = {{"bram", 0}, {"mira", 90}, {"pell", 200}, {"orin", 300}, {"save1", 45}, {"switch1", 180}};
	// Beside, behind his shoulder and at his back; touching and a little apart.
	const float sides[] = {100, 150, 180, 210, 260};
	const float gaps[] = {0, 8, 20, 35};
	int checked = 0;
	for (const auto& t : things)
	{
		const CPhysicsObject* thing = object<CPhysicsObject>(t.name);
		ASSERT_NE(nullptr, thing) << t.name;
		for (float side : sides)
			for (float gap : gaps)
			{
				const CPhysicsObject* focus = standBeside(thing, side, gap, t.heading);
				// What lies in front of him and in reach wins (below).
				if (inFront(thing))
					continue;
				++checked;
				const float actual = std::hypot(thing->m_vPosition.X - Leader->m_vPosition.X,
				                                thing->m_vPosition.Y - Leader->m_vPosition.Y) -
				                     Leader->GetRadius() - thing->GetRadius();
				EXPECT_EQ(thing, focus) << t.name << " " << side << " degrees from his facing, " << gap
				                        << " apart (standing " << actual << " apart): the button names "
				                        << (focus ? focus->GetRegistBaseName() : std::string("nothing"));
			}
	}
	EXPECT_GT(checked, 100) << "most places have nothing else in front";
}

// Touching Bram at his back, the meadow's chest ahead in reach: the chest, in front, wins when it
// is no more than a stride farther off than Bram; two strides off, Bram, the nearer, has it.
TEST_F(FieldTalkBeside, WhatIsInFrontWinsOverWhatTouchesHisBack)
{
	CCharNPC* bram = object<CCharNPC>("bram");
	const CPhysicsObject* chest = object<CPhysicsObject>("chest1");
	ASSERT_NE(nullptr, bram);
	ASSERT_NE(nullptr, chest);
	const float heading = std::atan2(chest->m_vPosition.Y - bram->m_vPosition.Y, chest->m_vPosition.X - bram->m_vPosition.X);
	const CPhysicsObject* focus = standBeside(bram, 180.0f, 0.0f, heading * 57.29578f);
	ASSERT_EQ(chest, inFront(bram)) << "the chest is in reach, ahead";
	const float farGap = vector3df(chest->m_vPosition.X - Leader->m_vPosition.X, chest->m_vPosition.Y - Leader->m_vPosition.Y, 0)
	                         .getLength() - Leader->GetRadius();
	ASSERT_GT(farGap, 200.0f) << "two strides short of the chest";
	EXPECT_EQ(bram, focus) << "the button names " << (focus ? focus->GetRegistBaseName() : std::string("nothing"));

	// A step short of the chest, Bram brought up to his back.
	const vector3df way(std::cos(heading), std::sin(heading), 0);
	place(chest->m_vPosition - way * (Leader->GetRadius() + 90.0f));
	Leader->SetDir(way);
	State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-way.X, -way.Y, 0.3f).normalize());
	for (int f = 0; f < Second / 3; ++f)
	{
		const vector3df back = Leader->m_vPosition - way * (Leader->GetRadius() + bram->GetRadius());
		bram->SetPos(State->GetSaftyZPos(vector3df(back.X, back.Y, back.Z + 500)));
		frame();
	}
	focus = State->m_pFocusObject;
	EXPECT_EQ(chest, focus) << "a step short: the button names " << (focus ? focus->GetRegistBaseName() : std::string("nothing"));
}

TEST_F(FieldTalkBeside, WhatStandsAStepAwayBehindTheLeaderDoesNotCount)
{
	for (const char* name : {"bram", "mira", "pell"})
	{
		const CPhysicsObject* thing = object<CPhysicsObject>(name);
		ASSERT_NE(nullptr, thing) << name;
		for (float side : {150.0f, 180.0f, 210.0f})
		{
			const CPhysicsObject* focus = standBeside(thing, side, 90.0f, 0.0f);
			EXPECT_NE(thing, focus) << name << " " << side << " degrees from his facing, a step away";
		}
	}
}
