// The action button when the field comes back (null driver, the build's content, a new game):
// the hero stands beside a villager and does not move; after a race, a talk or a load the
// villager has the focus and the button reads TALK as soon as the stick shows again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/state/GameState.h"
#include "game/battle/CZaveraRaceManager.h"
#include "menus/UI_GetItem.h"
#include "menus/UI_Joystick.h"
#include "tests/app/DemoFieldFixture.h"

using namespace pelune;
using core::vector3df;
using demofield::Second;

namespace
{
namespace fieldfocusreturn
{

class FieldFocusReturn : public demofield::WithFieldHud<demofield::DemoFieldAtPeace>
{
protected:
	void TearDown() override
	{
		CZaveraRaceManager* race = CZaveraRaceManager::GetInstance();
		race->UnInit();
		race->SetPause(false);
		WithFieldHud::TearDown();
	}
	bool stickShown() const
	{
		const UI_Joystick* joystick = dynamic_cast<UI_Joystick*>(App->getMenuMgr()->Get_Joystic());
		return joystick && joystick->isShown();
	}
	//! From the field's return on, frames until the stick shows again (the leader untouched);
	//! then a frame for the button to follow.
	void untilTheStickShows()
	{
		for (int f = 0; f < 5 * Second && !(State->m_chProcMode == PROC_FIELD && stickShown()); ++f)
			frame();
		ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
		ASSERT_TRUE(stickShown());
		frame();
	}
	//! The villager has the focus and the button, with the hero where he stood.
	void expectTalk(const CCharNPC* npc, const vector3df& stood)
	{
		EXPECT_LT(demofield::flat(Leader->m_vPos, stood), 1.0f) << "the hero has not moved";
		EXPECT_EQ(npc, State->m_pFocusObject) << "in focus: "
		                                       << (State->m_pFocusObject ? State->m_pFocusObject->GetRegistBaseName()
		                                                                 : std::string("nothing"));
		// A villager's state of the button, which reads TALK.
		EXPECT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState()) << "the button's state";
	}
};

} // namespace fieldfocusreturn
} // namespace

using fieldfocusreturn::FieldFocusReturn;

// Pell starts the race from each side the hero may stand at; the run (which sets the bird
// facing its first flag) is given up at once, and the hero is set down again where he stood.
TEST_F(FieldFocusReturn, BackFromTheRaceBesidePellTheButtonReadsTalkAtOnce)
{
	const CCharNPC* pell = object<CCharNPC>("pell");
	ASSERT_NE(nullptr, pell);
	for (int side = 0; side < 4; ++side)
	{
		SCOPED_TRACE(side * 90);
		const float a = float(side) * 1.5707963f;
		const vector3df out(std::cos(a), std::sin(a), 0);
		place(pell->m_vPos + out * 200.0f);
		Leader->SetDir(-out);
		for (int f = 0; f < 3 * Second && State->m_pFocusObject != pell; ++f)
			frame();
		ASSERT_EQ(pell, State->m_pFocusObject);
		const vector3df stood = Leader->m_vPos;
		ASSERT_EQ(GameCommon::UI_BUTTON_USE, Hud->getState());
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
		Leader = State->m_pFieldCharacter;
		ASSERT_NO_FATAL_FAILURE(untilTheStickShows());
		expectTalk(pell, stood);
	}
}

// A talk with Mira read to its end: the hero still stands at her side.
TEST_F(FieldFocusReturn, AfterATalkTheVillagerKeepsTheButton)
{
	ASSERT_NO_FATAL_FAILURE(talkTo("mira"));
	const vector3df stood = Leader->m_vPos;
	ASSERT_NO_FATAL_FAILURE(untilTheStickShows());
	expectTalk(object<CCharNPC>("mira"), stood);
}
