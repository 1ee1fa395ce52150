// Skipping a cut scene ends the script waits at once, except a wait for a battle's end.
#include <gtest/gtest.h>

#include "game/data/CObjectEventListener.h"
#include "tests/app/GameGlueFixture.h"

namespace
{

class CutSceneSkipGame : public gluetest::GameGlueFixture
{
};

TEST_F(CutSceneSkipGame, TheSkipReleasesTimeAndTalkWaitsAndLeavesTheBattleWait)
{
	start("KV.WaitTime(600000) glue_timed = 1");
	start("KV.WaitTalkEnd() glue_talked = 1 KV.WaitTime(600000) glue_late = 1");
	start("KV.WaitBattle() glue_won = 1");
	State->m_chProcMode = PROC_CINEMATIC;
	State->m_bInGame = true;
	App->m_uDt = 400;
	State->StartCutSceneSkip();
	for (int frame = 0; frame < 6 && !State->m_bCutSceneSkip; ++frame)
		State->Update();
	ASSERT_TRUE(State->m_bCutSceneSkip);
	// Waits begun from here on wait again.
	State->StopCutSceneSkip();
	frames(2, 0);
	EXPECT_EQ("1", text("glue_timed"));
	EXPECT_EQ("1", text("glue_talked"));
	EXPECT_EQ("nil", text("glue_won"));
	// The talk's end comes late: it wakes nothing.
	CObjectEventListener::GetInstance()->OnTalkEnd();
	frames(3, 0);
	EXPECT_EQ("nil", text("glue_late"));
	CObjectEventListener::GetInstance()->OnBattleEnd();
	frames(3, 0);
	EXPECT_EQ("1", text("glue_won"));
}

} // namespace
