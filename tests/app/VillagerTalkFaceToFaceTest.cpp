// The action button face to face with a villager (null driver, the build's content, a new game):
// the hero who walks up to a villager and stops beside him, the villager looking at him, has the
// button whichever way he faces; one set down from the bird where he called the villager keeps
// it on foot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/actors/CCharNPC.h"
#include "game/battle/CZaveraRaceManager.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace villagertalkfacetoface
{

class FieldTalkFaceToFace : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	void TearDown() override
	{
		CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
		race->UnInit();
		race->SetPause(false);
		WithFieldHud::TearDown();
	}
	float gap(const CPhysicsObject* thing) const
	{
		return demofield::flat(thing->m_vPosition, Leader->m_vPosition) - Leader->GetRadius() - thing->GetRadius();
	}
	static std::string nameOf(const CPhysicsObject* o) { return o ? o->GetRegistBaseName() : std::string("nothing"); }
};

} // namespace villagertalkfacetoface
} // namespace

using villagertalkfacetoface::FieldTalkFaceToFace;

// Walking by Pell as a person does and stopping beside him, the stick let go: Pell turns to look
// at the hero, who faces along his way with Pell at his shoulder, a step or two off.
TEST_F(FieldTalkFaceToFace, StoppingBesideAVillagerWhoLooksAtTheHeroGivesTheButton)
{
	CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	for (float way : {0.0f, 90.0f, 180.0f, 270.0f})
		for (float apart : {50.0f, 100.0f, 150.0f})
		{
			SCOPED_TRACE("walking at " + std::to_string(int(way)) + " degrees, " + std::to_string(int(apart)) + " from Pell");
			const float a = way * 0.017453293f;
			const vector3df along(std::cos(a), std::sin(a), 0), across(-std::sin(a), std::cos(a), 0);
			const float side = Leader->GetRadius() + pell->GetRadius() + apart;
			place(pell->m_vPosition - along * 500.0f + across * side);
			Leader->SetDir(along);
			State->m_FieldCamera.SetViewDirection_Immediate(vector3df(-along.X, -along.Y, 0.3f).normalize());
			frame(Second / 2);
			// Along the line until he is abreast of Pell.
			const vector3df abreast = pell->m_vPosition + across * side;
			for (int f = 0; f < 6 * Second && (abreast - Leader->m_vPosition).dotProduct(along) > 10.0f; ++f)
				pushOnce(abreast + along * 200.0f);
			stick(0, 0);
			frame(2 * Second);
			const vector3df toHero = vector3df(Leader->m_vPosition.X - pell->m_vPosition.X,
			                                   Leader->m_vPosition.Y - pell->m_vPosition.Y, 0).normalize();
			ASSERT_GT(vector3df(pell->m_vDir.X, pell->m_vDir.Y, 0).normalize().dotProduct(toHero), 0.7f)
			    << "Pell looks at the hero";
			EXPECT_EQ(pell, State->m_pFocusObject) << gap(pell) << " apart: the button names " << nameOf(State->m_pFocusObject);
			EXPECT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState());
		}
}

// On the bird the hero rides at Pell from each side until the button names him and starts the
// run from there; the run given up at once sets him down on foot where he stood, and the button
// still names Pell.
TEST_F(FieldTalkFaceToFace, SetDownFromTheBirdWhereHeCalledPellTheButtonStaysOnHim)
{
	CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	ASSERT_NO_FATAL_FAILURE(callBird(vector3df(-1780, -1900, 0)));
	for (float from : {45.0f, 90.0f, 135.0f, 180.0f, 0.0f})
	{
		SCOPED_TRACE("from " + std::to_string(int(from)) + " degrees");
		if (!Leader->m_bRiding)
		{
			ASSERT_NO_FATAL_FAILURE(callBird(pell->m_vPosition + vector3df(0, 900, 0)));
		}
		const float a = from * 0.017453293f;
		const vector3df out(std::cos(a), std::sin(a), 0);
		place(pell->m_vPosition + out * 800.0f);
		Leader->SetDir(-out);
		State->m_FieldCamera.SetViewDirection_Immediate(vector3df(out.X, out.Y, 0.3f).normalize());
		frame(Second / 2);
		for (int f = 0; f < 6 * Second && State->m_pFocusObject != pell; ++f)
			pushOnce(pell->m_vPosition);
		stick(0, 0);
		frame(Second / 2);
		ASSERT_EQ(pell, State->m_pFocusObject) << "the rider has the button on Pell";
		ASSERT_TRUE(Leader->m_bRiding);
		const vector3df stood = Leader->m_vPos;
		run("KV.StartZaveraRace(1, 'meadow_run')");
		for (int f = 0; f < 3 * Second && State->m_chProcMode != PROC_ZAVERA_PROG; ++f)
			frame();
		ASSERT_EQ(PROC_ZAVERA_PROG, State->m_chProcMode);
		frame(Second);
		CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
		race->SetPause(false);
		race->GetRace().StateStart(RACE_END);
		for (int f = 0; f < 3 * Second && State->m_chProcMode != PROC_FIELD; ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
		Leader = State->m_pFieldCharacter;
		frame(2 * Second);
		ASSERT_FALSE(Leader->m_bRiding);
		EXPECT_LT(demofield::flat(Leader->m_vPos, stood), 1.0f) << "set down where he stood";
		EXPECT_EQ(pell, State->m_pFocusObject) << "on foot " << gap(pell) << " apart: the button names "
		                                       << nameOf(State->m_pFocusObject);
		EXPECT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState());
	}
}
