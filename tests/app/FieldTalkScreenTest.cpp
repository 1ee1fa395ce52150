// Whom TALK names where one in reach stands off the screen (null driver, the build's content, a
// new game, the stick): off it only one touching the hero, very near him or in front of him
// counts, never one at his side; what shows on the screen keeps its reach.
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
namespace fieldtalkscreen
{

class FieldTalkScreen : public demofield::DemoFieldAtPeace
{
protected:
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
};

} // namespace fieldtalkscreen
} // namespace

using fieldtalkscreen::FieldTalkScreen;

// From south of Taric's fire the hero walks north across it toward Garr at the east end of his
// walk, the eye behind him, and stops against the fire's stones: Taric stands at his right, off
// the screen, and Garr is on it but out of reach. Taric never has the button while unseen.
TEST_F(FieldTalkScreen, TaricOffTheScreenAtTheSideOfOneWalkingTowardGarrHasNoButton)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	Leader->m_bDisregard = true;
	CCharNPC* garr = object<CCharNPC>("ridge_herder");
	CCharNPC* taric = object<CCharNPC>("taric_npc");
	ASSERT_NE(nullptr, garr);
	ASSERT_NE(nullptr, taric);
	const vector3df garrAt(-300, 360, 0);
	int unseen = 0;
	for (float x : {-460.0f, -420.0f, -400.0f})
	{
		SCOPED_TRACE("from " + std::to_string(int(x)) + ", -260");
		place(vector3df(x, -260, 0));
		const vector3df way = vector3df(garrAt.X - x, garrAt.Y + 260, 0).normalize();
		Leader->SetDir(way);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-way.X, -way.Y, 0.3f).normalize());
		for (int f = 0; f < Second; ++f)
		{
			garr->SetPos(State->GetSaftyZPos(garrAt + vector3df(0, 0, 500)));
			pushOnce(garrAt);
			if (onScreen(taric))
				continue;
			++unseen;
			if (State->m_pFocusObject == taric)
			{
				ADD_FAILURE() << "Taric, off the screen " << int(Leader->m_vPos.getDistanceFrom(taric->m_vPos))
				              << " from the hero at " << int(Leader->m_vPos.X) << ", " << int(Leader->m_vPos.Y)
				              << ", has the button";
				break;
			}
		}
		stick(0.0f, 0.0f);
		frame(Second / 4);
	}
	EXPECT_GT(unseen, Second) << "Taric stood off the screen for most of the walk";
}
