/*
 * Checks ReleaseWaits, which ends time, talk and UI waits early by making their scripts ready for
 * the next update. Battle waits stay, as do scripts that yielded without any wait. A released
 * script also leaves the event listener, so its old event cannot end a later wait.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/game/data/ScriptHostFixture.h"

namespace
{

class ScriptHostSkip : public gamedata::ScriptHostFixture
{
protected:
	void start(const char* chunk) { host()->CallString(chunk, "skip_test", true, nullptr); }
};

TEST_F(ScriptHostSkip, ReleasingWaitsRunsTimeAndEventWaitersButKeepsBattleWaitsAndAbandonedScripts)
{
	start("note('t0') KV.WaitTime(100000) note('t1')");
	start("KV.WaitTalkEnd() note('talk')");
	start("KV.WaitUIEvent(5) note('ui')");
	start("KV.WaitBattle() note('battle')");
	// Yields without a wait, as a level jump does: it must never come back.
	start("note('j0') coroutine.yield() note('jumped')");
	ASSERT_EQ(log(), "t0,j0");
	ASSERT_EQ(listener()->GetListenerCount(), 3u);

	EXPECT_EQ(host()->ReleaseWaits(), 3u);
	EXPECT_EQ(listener()->GetListenerCount(), 1u);
	frames(2);
	EXPECT_EQ(log(), "t0,j0,t1,talk,ui");
	// Still counted are the battle waiter and the script that only yielded.
	EXPECT_EQ(host()->GetRunningCount(), 2u);

	listener()->OnBattleEnd();
	frames(3);
	EXPECT_EQ(log(), "t0,j0,t1,talk,ui,battle");
	EXPECT_EQ(host()->GetRunningCount(), 1u);
	// The last script has no wait to release, so it stays counted and does not run on.
	EXPECT_EQ(host()->ReleaseWaits(), 0u);
	frames(2);
	EXPECT_EQ(log(), "t0,j0,t1,talk,ui,battle");
}

TEST_F(ScriptHostSkip, AReleasedWaiterIsNotWokenAgainByItsOldEvent)
{
	start("KV.WaitTalkEnd() note('talk') KV.WaitTime(100000) note('late')");
	start("KV.WaitUIEvent(9) note('ui') KV.WaitTime(100000) note('late ui')");
	EXPECT_EQ(host()->ReleaseWaits(), 2u);
	// One frame is enough, because a released script is already ready.
	frames(1);
	EXPECT_EQ(log(), "talk,ui");
	// The old events come now: the scripts wait for their time and nothing else.
	listener()->OnTalkEnd();
	listener()->OnUIEvent(9);
	frames(3);
	EXPECT_EQ(log(), "talk,ui");
	// Both are now in their 100000 time waits.
	EXPECT_EQ(host()->GetRunningCount(), 2u);
}

TEST_F(ScriptHostSkip, NothingToReleaseWithoutAState)
{
	host()->CleanUp();
	EXPECT_EQ(host()->ReleaseWaits(), 0u);
}

} // namespace
