// The field camera and a villager standing between the eye and the hero (null driver, the build's
// content): with the view turned to look at the hero past the villager's back, once the view has
// settled the line from the eye to the hero's chest and to his head passes clear of the
// villager's body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "scene/ICameraSceneNode.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldcameraoverbodytest
{

class FieldCameraOverBody : public demofield::DemoFieldAtPeace
{
protected:
	//! The hero set apart off the villager, at each of eight headings round him, the camera behind
	//! the villager: after two seconds the villager's body hides neither the hero's chest nor his head.
	void overAt(const char* name, float apart, bool facingAway = false)
	{
		const CCharNPC* npc = object<CCharNPC>(name);
		ASSERT_NE(nullptr, npc) << name;
		int faults = 0;
		for (int heading = 0; heading < 8; ++heading)
		{
			const float way = 0.785398f * static_cast<float>(heading);
			const vector3df out(std::cos(way), std::sin(way), 0.0f);
			place(npc->m_vPos + out * apart);
			Leader->SetDir(facingAway ? out : -out);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-out.X, -out.Y, 0.3f).normalize());
			frame(2 * Second);
			const vector3df eye = App->getSceneMgr()->getActiveCamera()->getAbsolutePosition();
			const core::aabbox3df body(npc->m_vPosition - npc->m_vHalfSize, npc->m_vPosition + npc->m_vHalfSize);
			std::string what;
			for (const float high : {120.0f, 170.0f})
				if (body.intersectsWithLine(eye, Leader->m_vPos + vector3df(0, 0, high)))
					what += high > 150.0f ? " his head" : " his chest";
			if (facingAway && State->m_pFocusNpc == npc)
				ADD_FAILURE() << name << " is in focus behind the hero's back, " << apart << " off";
			if (!what.empty() && faults++ < 8)
				ADD_FAILURE() << name << " hides" << what << ", the hero " << apart << " off at " << heading
				              << " eighths round, at " << Leader->m_vPos.X << ", " << Leader->m_vPos.Y << ", the eye at "
				              << eye.X << ", " << eye.Y << ", " << eye.Z;
		}
		EXPECT_EQ(0, faults) << name << ", the hero " << apart << " off" << (facingAway ? ", his back to him" : "");
	}
};

} // namespace fieldcameraoverbodytest
} // namespace

using namespace fieldcameraoverbodytest;

// Bram in the meadow, with the hero a stride off him and farther.
TEST_F(FieldCameraOverBody, TheViewRisesOverBram)
{
	for (const float apart : {150.0f, 250.0f, 400.0f})
		overAt("bram", apart);
}

// Taric by the ridge's fire, as a player came up to him from the gate.
TEST_F(FieldCameraOverBody, TheViewRisesOverTaric)
{
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	for (const float apart : {150.0f, 250.0f, 400.0f})
		overAt("taric_npc", apart);
}

// The hero just out of a villager's reach with his back to him, the villager out of focus: the
// view still rises over the villager.
TEST_F(FieldCameraOverBody, TheViewRisesOverOneCloseBehindHisBack)
{
	for (const float apart : {175.0f, 195.0f})
		overAt("bram", apart, true);
	ASSERT_NO_FATAL_FAILURE(toRidgeAtPeace());
	for (const float apart : {175.0f, 195.0f})
		overAt("taric_npc", apart, true);
}
