// Whom TALK names on the ridge (null driver, the build's content, a new game) where a player
// walks up to Garr on his walk below the rock face, Taric by his fire south of him, the eye
// behind the hero: Garr squarely ahead of him has the button over Taric a little nearer at his
// side or behind; Taric keeps it where he is nearest and Garr is not squarely ahead, or Garr is
// more than a stride farther.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "menus/UI_GetItem.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldtalkridge
{

struct Approach
{
	const char* what;
	//! Where the hero stands and faces (degrees), the eye behind him.
	vector3df at;
	float heading;
	//! Where Garr stands on his walk.
	vector3df garr;
	const char* expected;
};

class FieldTalkRidge : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
	//! What has the button a few frames after the hero stops there, Garr held in his place.
	const CPhysicsObject* standAt(const Approach& a, CCharNPC* garr)
	{
		const float h = a.heading * 0.017453293f;
		const vector3df facing(std::cos(h), std::sin(h), 0);
		place(a.at);
		Leader->SetDir(facing);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-facing.X, -facing.Y, 0.3f).normalize());
		for (int f = 0; f < 8; ++f)
		{
			garr->SetPos(State->GetSaftyZPos(a.garr + vector3df(0, 0, 500)));
			frame();
		}
		return State->m_pFocusObject;
	}
};

} // namespace fieldtalkridge
} // namespace

using fieldtalkridge::Approach;
using fieldtalkridge::FieldTalkRidge;

// Garr at the east end of his walk (-300, 360), Taric at his fire's side (-135, -200).
TEST_F(FieldTalkRidge, GarrSquarelyAheadWinsOverTaricNearerAtTheSideOrBehind)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	Leader->m_bDisregard = true;
	CCharNPC* garr = object<CCharNPC>("ridge_herder");
	ASSERT_NE(nullptr, garr);
	ASSERT_NE(nullptr, object<CCharNPC>("taric_npc"));
	const vector3df east(-300, 360, 0);
	const Approach approaches[] = {
	    {"up from the entry, turned to Garr, Taric nearer at his left", {-100, 100, 0}, 128, east, "ridge_herder"},
	    {"a step east of that, turned to Garr", {-50, 100, 0}, 134, east, "ridge_herder"},
	    {"from the way up, turned to Garr", {0, 100, 0}, 139, east, "ridge_herder"},
	    {"from Taric's camp, facing Garr, Taric behind him", {-230, 40, 0}, 110, east, "ridge_herder"},
	    {"from the cairn's side, facing Garr", {-420, 120, 0}, 60, east, "ridge_herder"},
	    {"turned west, Taric nearer at his left, Garr ahead but not squarely", {-100, 100, 0}, 180, east, "taric_npc"},
	    {"at Taric's back, facing him, Garr far behind", {-135, -90, 0}, 270, east, "taric_npc"},
	    {"Taric very near at his back, Garr squarely ahead, more than a stride off", {-150, -50, 0}, 120, east,
	     "taric_npc"},
	};
	for (const Approach& a : approaches)
	{
		SCOPED_TRACE(a.what);
		const CPhysicsObject* focus = standAt(a, garr);
		EXPECT_EQ(object<CPhysicsObject>(a.expected), focus) << "the button names " << nameOf(focus);
		EXPECT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState());
	}
}
