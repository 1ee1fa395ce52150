// The action button for what the leader walked up to and stopped against (null driver, the
// build's content, a new game, the stick): the meadow's chest at his side gets its button
// though a villager stands farther off in front of him, and so does the save stone from any
// side he stops at it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::flat;
using demofield::Second;

namespace
{
namespace fieldtalktouch
{

class FieldTalkTouch : public demofield::DemoFieldAtPeace
{
protected:
	//! From `from` degrees round the thing, 300 off, the stick pushes the leader at it until he
	//! stands against it, then lets go.
	void walkUpTo(const CPhysicsObject* thing, int from) { walkStraightAt(thing, from, 3 * Second, false); }
	//! The leader turned where he stands to the heading (degrees), the eye behind him; what is in
	//! focus a moment later.
	const CPhysicsObject* turnTo(float heading)
	{
		const float h = heading * 0.017453293f;
		Leader->SetDir(vector3df(std::cos(h), std::sin(h), 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(std::cos(h), std::sin(h), -0.3f).normalize());
		frame(Second / 3);
		return State->m_pFocusObject;
	}
	//! A villager that the button could offer ahead of the leader, in his reach, or null.
	const CPhysicsObject* villagerAhead() const
	{
		const vector3df facing = vector3df(Leader->m_vDir.X, Leader->m_vDir.Y, 0).normalize();
		for (CAxisCollideObject* entry : Leader->GetCollisionList())
		{
			const CPhysicsObject* other = dynamic_cast<CPhysicsObject*>(entry);
			if (!other || other == Leader || !IGameBase::IsCharacterType(other->GetObjectType()) || other->m_nFlags == 0)
				continue;
			vector3df offset = other->m_vPosition - Leader->m_vPosition;
			offset.Z = 0;
			if (offset.getLength() > 0 && facing.dotProduct(offset / offset.getLength()) > 0.1f)
				return other;
		}
		return nullptr;
	}
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
};

TEST_F(FieldTalkTouch, TheChestAtHisSideGetsItsButtonOverAVillagerFartherAhead)
{
	const CPhysicsObject* chest = object<CPhysicsObject>("chest1");
	ASSERT_NE(nullptr, chest);
	int contested = 0;
	for (int from = 0; from < 360; from += 45)
	{
		walkUpTo(chest, from);
		const vector3df stood = Leader->m_vPos;
		const float toChest = std::atan2(chest->m_vPosition.Y - stood.Y, chest->m_vPosition.X - stood.X) * 57.29578f;
		// The chest at his left and at his right.
		for (float side : {-90.0f, 90.0f})
		{
			const CPhysicsObject* focus = turnTo(toChest - side);
			if (villagerAhead())
				++contested;
			EXPECT_EQ(chest, focus) << "stopped against the chest from " << from << " degrees, at " << stood.X << ", "
			                        << stood.Y << " (" << flat(stood, chest->m_vPosition)
			                        << " from its middle), it at his side: the button names " << nameOf(focus);
		}
	}
	EXPECT_GT(contested, 0) << "somewhere a villager stands ahead in reach";
}

// Standing at the save stone, from any side, it is in focus, facing it or not.
TEST_F(FieldTalkTouch, TheSaveStoneHeStopsAtIsInFocusFromAnySide)
{
	const CPhysicsObject* stone = object<CPhysicsObject>("save1");
	ASSERT_NE(nullptr, stone);
	for (int from = 0; from < 360; from += 45)
	{
		walkUpTo(stone, from);
		EXPECT_EQ(stone, State->m_pFocusObject) << "walked up to it from " << from << " degrees: the button names "
		                                        << nameOf(State->m_pFocusObject);
		const vector3df stood = Leader->m_vPos;
		const float toStone = std::atan2(stone->m_vPosition.Y - stood.Y, stone->m_vPosition.X - stood.X) * 57.29578f;
		for (float side : {-90.0f, 90.0f, 180.0f})
		{
			const CPhysicsObject* focus = turnTo(toStone - side);
			// At his back, what lies ahead in his reach wins.
			if (side == 180.0f && villagerAhead())
				continue;
			EXPECT_EQ(stone, focus) << "stopped at it from " << from << " degrees, it " << side
			                        << " degrees from his facing: the button names " << nameOf(focus);
		}
	}
}

} // namespace fieldtalktouch
} // namespace
