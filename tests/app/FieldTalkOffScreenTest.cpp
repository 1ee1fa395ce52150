// Whom TALK names where one in reach stands off the screen (null driver, the build's content, a
// new game): off it, only one touching the hero, very near him or squarely in front within a
// stride has the button; one on the screen wins over it.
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
namespace fieldtalkoffscreen
{

class FieldTalkOffScreen : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
	//! What has the button a few frames after the hero stops at `at` facing `heading` degrees,
	//! the eye behind him turned 30 degrees counter-clockwise round him, Garr held at `held` and
	//! Taric by his fire's side.
	const CPhysicsObject* standAt(const vector3df& at, float heading, CCharNPC* garr, const vector3df& held, CCharNPC* taric)
	{
		const float h = heading * 0.017453293f;
		const float e = (heading + 30) * 0.017453293f;
		place(at);
		Leader->SetDir(vector3df(std::cos(h), std::sin(h), 0));
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-std::cos(e), -std::sin(e), 0.3f).normalize());
		for (int f = 0; f < 8; ++f)
		{
			garr->SetPos(State->GetSaftyZPos(held + vector3df(0, 0, 500)));
			taric->SetPos(State->GetSaftyZPos(vector3df(-135, -200, 500)));
			frame();
		}
		return State->m_pFocusObject;
	}
	bool onScreen(const CPhysicsObject* thing) const
	{
		const scene::ICameraSceneNode* camera = App->getSceneMgr()->getActiveCamera();
		const vector3df eye = camera->getAbsolutePosition();
		const vector3df front = (camera->getTarget() - eye).normalize();
		if ((thing->m_vPosition - eye).dotProduct(front) <= 0.0f)
			return false;
		const core::position2d<s32> p = screen(thing->m_vPosition);
		return p.X >= 0 && p.X < demofield::ScreenW && p.Y >= 0 && p.Y < demofield::ScreenH;
	}
};

} // namespace fieldtalkoffscreen
} // namespace

using fieldtalkoffscreen::FieldTalkOffScreen;

// Walking up the ridge's slope towards Garr, Taric by his fire off the screen to the right, in
// reach but neither touching nor squarely ahead: he does not take the button, whether Garr stands
// on the screen out of reach or in reach ahead.
TEST_F(FieldTalkOffScreen, TaricOffTheScreenAtTheHerosSideNeverHasTheButtonOnTheRidge)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	Leader->m_bDisregard = true;
	CCharNPC* garr = object<CCharNPC>("ridge_herder");
	CCharNPC* taric = object<CCharNPC>("taric_npc");
	ASSERT_NE(nullptr, garr);
	ASSERT_NE(nullptr, taric);
	struct Stop
	{
		vector3df at;
		float heading;
		//! Garr's place: out of reach up the slope, or in reach ahead.
		vector3df garr;
		const char* expected;
	};
	const vector3df up(-650, 480, 0);
	const Stop stops[] = {
	    {{-500, -300, 0}, 90, up, nullptr},
	    {{-400, -300, 0}, 90, up, nullptr},
	    {{-400, -200, 0}, 90, up, nullptr},
	    {{-500, -300, 0}, 90, {-500, 20, 0}, "ridge_herder"},
	    {{-400, -300, 0}, 90, {-420, 20, 0}, "ridge_herder"},
	};
	for (const Stop& s : stops)
	{
		SCOPED_TRACE("at " + std::to_string(int(s.at.X)) + ", " + std::to_string(int(s.at.Y)));
		const CPhysicsObject* focus = standAt(s.at, s.heading, garr, s.garr, taric);
		ASSERT_FALSE(onScreen(taric)) << "Taric is off the screen, at " << screen(taric->m_vPosition).X << ", " << screen(taric->m_vPosition).Y;
		const vector3df o = taric->m_vPosition - Leader->m_vPosition;
		EXPECT_EQ(s.expected ? object<CPhysicsObject>(s.expected) : nullptr, focus)
		    << "the button names " << nameOf(focus) << "; Taric " << std::hypot(o.X, o.Y) << " off";
	}
}
