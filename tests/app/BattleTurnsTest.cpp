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
