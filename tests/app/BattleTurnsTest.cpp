// Escape as a person taps it in the demo (null driver, the build's content): a meeting in the
// field can be fled, on a coin's toss at each try; a battle a script starts (Orin's) cannot, and
// the battle line says so.
#include <gtest/gtest.h>

#include <string>

#include "game/battle/CBattleManager.h"
#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/CCharacterManager.h"
#include "tests/app/DemoBattleFixture.h"

using namespace pelune;

namespace
{

const char* const Refused = "This battle cannot be fled.";

class BattleEscape : public apptest::DemoBattleWithLystyFixture
{
protected:
	//! Whether the battle line holds text now.
	bool lineSays(const std::string& text) const
	{
		for (const SMessage& message : Battle->m_dequeMessage)
			if (message.strText == text)
				return true;
		return false;
	}
	//! Escape tapped for the hero each time his gauge is full and no run is on, until the battle
	//! leaves play or the frames run out; the lines the battle said on the way.
	void tapEscapeUntilOver(int frames, bool& refused, bool& missed, int& tries)
	{
		for (int f = 0; f < frames && inPlay(); ++f)
		{
			if (Db->m_nControlIndex == 0 && gaugeFull() && !Hero->m_bRunAway &&
			    Hero->GetKind() == CCharacterLogic::KIND_IDLE && Hero->IsEmptyActionWaitListInUI())
			{
				tap(EscapeX, EscapeY);
				++tries;
			}
			frame();
			refused = refused || lineSays(Refused);
			missed = missed || lineSays("Missed");
		}
	}
};

} // namespace

// Orin's battle: each tap on Escape is refused with its own line, not "Missed", and the party
// stays in the fight.
TEST_F(BattleEscape, AScriptBattleSaysItCannotBeFled)
{
	ASSERT_NO_FATAL_FAILURE(playOrinsBattleWithLysty("battle_escape_refused"));
	ASSERT_FALSE(Battle->m_bCanEscape);
	bool refused = false, missed = false;
	int tries = 0;
	tapEscapeUntilOver(20 * Second, refused, missed, tries);
	ASSERT_GE(tries, 2) << "the hero's gauge filled for Escape";
	EXPECT_TRUE(refused) << "the battle line said \"" << Refused << "\"";
	EXPECT_FALSE(missed) << "a refused escape is no miss";
	EXPECT_TRUE(inPlay());
}

// The first wolves met in the field: the party gets away within a few tries, and the battle ends
// as escaped.
TEST_F(BattleEscape, FromAMeetingInTheFieldGetsAwayWithinAFewTries)
{
	ASSERT_NO_FATAL_FAILURE(startWithLysty("battle_escape_wolves"));
	ASSERT_TRUE(Battle->m_bCanEscape);
	bool refused = false, missed = false;
	int tries = 0;
	tapEscapeUntilOver(90 * Second, refused, missed, tries);
	EXPECT_FALSE(refused);
	ASSERT_FALSE(inPlay()) << "still fighting after " << tries << " tries";
	EXPECT_EQ(2, Battle->m_nOutcome) << "escaped";
}

// Fled, the wolves stay where they stood, so the quest they belong to can still be fought: the
// party is left at peace while it stands where it fled, and once it has stepped clear, touching
// them again starts the battle anew.
TEST_F(BattleEscape, FledWolvesStayInTheFieldAndMeetThePartyAgainOnceItComesBack)
{
	ASSERT_NO_FATAL_FAILURE(startWithLysty("battle_escape_stay"));
	CCharNPC* wolf = roamingWolf();
	ASSERT_NE(nullptr, wolf);
	bool refused = false, missed = false;
	int tries = 0;
	tapEscapeUntilOver(90 * Second, refused, missed, tries);
	ASSERT_FALSE(inPlay()) << "still fighting after " << tries << " tries";
	ASSERT_EQ(2, Battle->m_nOutcome) << "escaped";
	for (int f = 0; f < 10 * Second && State->m_chProcMode != PROC_FIELD; ++f)
		frame();
	ASSERT_EQ(PROC_FIELD, State->m_chProcMode);
	ASSERT_EQ(wolf, roamingWolf()) << "the wolf fled from is still in the field";
	EXPECT_TRUE(wolf->GetMeshNode() && wolf->GetMeshNode()->isVisible()) << "and drawn";
	CPlayer* leader = State->m_pFieldCharacter;
	ASSERT_NE(nullptr, leader);
	// Standing where he fled, beside it: no battle.
	for (int f = 0; f < 2 * Second; ++f)
	{
		leader->SetPos(wolf->m_vPos + pelune::core::vector3df(40.0f, 0.0f, 0.0f));
		frame();
	}
	EXPECT_EQ(PROC_FIELD, State->m_chProcMode) << "a battle at once where the party fled";
	// Away from it, then back.
	for (int f = 0; f < Second; ++f)
	{
		leader->SetPos(wolf->m_vPos + pelune::core::vector3df(900.0f, 0.0f, 0.0f));
		frame();
	}
	for (int f = 0; f < 5 * Second && State->m_chProcMode == PROC_FIELD; ++f)
	{
		leader->SetPos(wolf->m_vPos + pelune::core::vector3df(40.0f, 0.0f, 0.0f));
		frame();
	}
	EXPECT_NE(PROC_FIELD, State->m_chProcMode) << "touching the wolf again starts the battle";
}
