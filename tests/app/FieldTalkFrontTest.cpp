// The action button for one the leader walks or rides straight at until the two touch (null
// driver, the build's content, a new game, the stick): Pell by the start gate has it.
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
namespace fieldtalkfront
{

class FieldTalkFront : public demofield::DemoFieldAtPeace
{
protected:
	//! From `from` degrees round the body, 300 off its middle, the leader facing it is pushed
	//! straight at it for two seconds, then lets go.
	void walkAt(const CPhysicsObject* body, int from) { walkStraightAt(body, from, 2 * Second, true); }
	bool inContacts(const CPhysicsObject* body) const
	{
		for (CAxisCollideObject* entry : Leader->GetCollisionList())
			if (entry == body)
				return true;
		return false;
	}
	float share(const CPhysicsObject* body) const
	{
		vector3df to = body->m_vPosition - Leader->m_vPosition;
		to.Z = 0;
		const vector3df facing = vector3df(Leader->m_vDir.X, Leader->m_vDir.Y, 0).normalize();
		return to.getLength() > 0 ? facing.dotProduct(to / to.getLength()) : 0.0f;
	}
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
};

TEST_F(FieldTalkFront, PellWalkedStraightAtHasTheButton)
{
	const CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	for (int from = 0; from < 360; from += 45)
	{
		walkAt(pell, from);
		EXPECT_EQ(pell, State->m_pFocusObject)
			<< "walked at him from " << from << " degrees, stopped " << flat(Leader->m_vPos, pell->m_vPos)
			<< " from his middle, him " << std::acos(std::min(1.0f, share(pell))) * 57.29578f
			<< " degrees off the facing, in the contacts: " << inContacts(pell)
			<< "; the button names " << nameOf(State->m_pFocusObject);
	}
}

// Ridden straight at him, the bird stops against him with him at its neck: he has the button,
// wherever the gate does not stop the bird short of him.
TEST_F(FieldTalkFront, PellRiddenStraightAtHasTheButton)
{
	const CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	int reached = 0;
	for (int from = 0; from < 360; from += 45)
	{
		const float a = float(from) * 0.017453293f;
		const vector3df start = pell->m_vPosition + vector3df(std::cos(a), std::sin(a), 0) * 700.0f;
		ASSERT_NO_FATAL_FAILURE(callBird(start));
		Leader->SetDir(vector3df(-std::cos(a), -std::sin(a), 0));
		frame(Second / 2);
		for (int f = 0; f < 3 * Second; ++f)
			pushOnce(pell->m_vPosition);
		stick(0.0f, 0.0f);
		frame(Second / 2);
		ASSERT_TRUE(Leader->m_bRiding);
		const float apart = flat(Leader->m_vPos, pell->m_vPos);
		if (apart - Leader->GetRadius() - pell->GetRadius() <= 8.0f + 1.0f)
		{
			++reached;
			EXPECT_EQ(pell, State->m_pFocusObject)
				<< "rode at him from " << from << " degrees, stopped " << apart << " from his middle, him "
				<< std::acos(std::min(1.0f, share(pell))) * 57.29578f << " degrees off the facing, in the contacts: "
				<< inContacts(pell) << "; the button names " << nameOf(State->m_pFocusObject);
		}
		ASSERT_NO_FATAL_FAILURE(standOnFoot(start));
	}
	EXPECT_GE(reached, 6) << "the bird came up against him from most sides";
}

} // namespace fieldtalkfront
} // namespace
