/*
 * Drives the script host through whole coroutine lifetimes: starting, waiting, waking, stopping
 * and clearing up. A script runs at once up to its first wait; the step in which its time or event
 * comes due only marks it ready, and the following step resumes it, which is why wake-ups take two
 * updates. Script functions write to a log whose order shows what ran when. Calls not run as
 * coroutines return handle 0, and script errors are logged while the host carries on.
 */
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lua.h>
}

#include "game/data/CLuaObj.h"
#include "tests/game/data/ScriptHostFixture.h"
#include "tests/support/LogCapture.h"

namespace
{

using gamedata::TaggedObject;

class ScriptHost : public gamedata::ScriptHostFixture
{
};

TEST_F(ScriptHost, TimedWaitsAreReadyOneStepAndRunTheNext)
{
	EXPECT_NE(host()->CallFunction("timed", true, 0), 0u);
	EXPECT_EQ(log(), "t0");
	host()->Update(16);
	EXPECT_EQ(log(), "t0");
	host()->Update(16);
	EXPECT_EQ(log(), "t0,t1");
	// 49 leaves the second wait unfinished; the later 1 makes 50 and marks the script ready, and
	// the Update(0) after it writes t2.
	host()->Update(49);
	host()->Update(0);
	EXPECT_EQ(log(), "t0,t1");
	host()->Update(1);
	host()->Update(0);
	EXPECT_EQ(log(), "t0,t1,t2");
	// Gives the finished coroutine one more step to leave the count.
	host()->Update(0);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
}

TEST_F(ScriptHost, TheHoldFlagBlocksEverything)
{
	host()->CallString("KV.WaitTime(50) note('late')", nullptr, true, nullptr);
	host()->m_bHoldNew = true;
	// A held script still gets a handle, but none of it runs until the flag is cleared.
	EXPECT_NE(host()->CallString("note('held') KV.WaitTime(0)", nullptr, true, nullptr), 0u);
	listener()->OnTalkEnd();
	frames(3, 100);
	EXPECT_EQ(log(), "");
	host()->m_bHoldNew = false;
	// The 3 x 100 spent while held do not count: 'late' still needs its full 50, here 49 and then
	// 1, plus one step to resume.
	frames(1, 49);
	EXPECT_EQ(log(), "held");
	frames(1, 1);
	frames(1);
	EXPECT_EQ(log(), "held,late");
}

TEST_F(ScriptHost, EventsWakeWaitersAStepLater)
{
	host()->CallFunction("talker", true, 0);
	host()->CallFunction("talker", true, 0);
	// One talk end serves both waiters; the first step marks them ready and the second runs them.
	listener()->OnTalkEnd();
	host()->Update(0);
	EXPECT_EQ(log(), "");
	host()->Update(0);
	EXPECT_EQ(log(), "talked,talked");
}

TEST_F(ScriptHost, TwoWaitersOnOneMoveBothWakeAndAMoveWithoutWaitersIsNotKept)
{
	TaggedObject hero(GOT_PLAYER, "hero");
	TaggedObject npc(GOT_CHAR_NPC);
	game.leader = &hero;
	game.movement[&hero] = IScriptGame::MoveToBit;
	game.movement[&npc] = IScriptGame::MoveToKeepFacingBit;
	// Raised before anyone waits, so it must not wake the walkers started afterwards.
	listener()->OnMoveFinish(&hero);
	EXPECT_EQ(listener()->GetRaisedCount(), 0u);
	host()->CallFunction_va("walker", true, "ss", "hero", "a");
	// 'char' stands for the current leader, so this walker waits on hero just as the first one
	// does.
	host()->CallFunction_va("walker", true, "ss", "char", "b");
	// An object index works in place of a tag.
	host()->CallFunction_va("walker", true, "ds", static_cast<double>(npc.GetObjectIndex()), "c");
	EXPECT_EQ(listener()->GetListenerCount(), 3u);
	frames(2);
	EXPECT_EQ(log(), "");
	listener()->OnMoveFinish(&hero);
	frames(1);
	EXPECT_EQ(log(), "");
	frames(1);
	EXPECT_EQ(log(), "walked a,walked b");
	listener()->OnMoveFinish(&npc);
	frames(2);
	EXPECT_EQ(log(), "walked a,walked b,walked c");
	frames(1);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
	EXPECT_EQ(listener()->GetListenerCount(), 0u);
}

TEST_F(ScriptHost, AnimationEventsWakeByObjectAndNameAndTheCameraOnlyWhileItAnimates)
{
	TaggedObject door(GOT_ANIMATION_HELPER, "door");
	const double index = door.GetObjectIndex();
	host()->CallFunction_va("watcher", true, "ds", index, "open");
	host()->CallFunction_va("watcher", true, "ds", index, "AnimEnd");
	// Object index 0 means the camera; it is not animating yet, so this wait returns at once.
	host()->CallFunction_va("watcher", true, "ds", 0.0, "cut");
	EXPECT_EQ(log(), "saw cut");
	game.cameraAnimating = true;
	host()->CallFunction_va("watcher", true, "ds", 0.0, "shot");
	listener()->OnAniEvent(&door, "open");
	listener()->OnEvent(CSEThrow{CObjectEventListener::EK_ANI_EVENT, 0, "shot", 0});
	frames(2);
	EXPECT_EQ(log(), "saw cut,saw open,saw shot");
	listener()->OnAniEvent(&door, "AnimEnd");
	frames(2);
	EXPECT_EQ(log(), "saw cut,saw open,saw shot,saw AnimEnd");
}

TEST_F(ScriptHost, ACutSceneRunsThroughEveryWaitFrameByFrame)
{
	TaggedObject hero(GOT_PLAYER);
	TaggedObject door(GOT_ANIMATION_HELPER, "door");
	game.leader = &hero;
	game.movement[&hero] = IScriptGame::MoveToBit;
	host()->CallFunction("scene", true, 0);
	EXPECT_EQ(log(), "start");
	frames(1, 50);
	frames(1, 50);
	EXPECT_EQ(log(), "start");
	// 50 + 50 used up the time in the last frame; this one resumes the script.
	frames(1);
	EXPECT_EQ(log(), "start,timed");
	frames(3);
	listener()->OnMoveFinish(&hero);
	frames(1);
	EXPECT_EQ(log(), "start,timed");
	frames(1);
	EXPECT_EQ(log(), "start,timed,moved");
	// Right object, wrong name: the script is waiting for 'open'.
	listener()->OnAniEvent(&door, "close");
	frames(2);
	EXPECT_EQ(log(), "start,timed,moved");
	listener()->OnAniEvent(&door, "open");
	frames(2);
	// 'no camera' follows in the same step, because a camera wait passes straight through while
	// the camera is not animating.
	EXPECT_EQ(log(), "start,timed,moved,animated,no camera");
	listener()->OnTalkEnd();
	frames(2);
	EXPECT_EQ(log(), "start,timed,moved,animated,no camera,talked");
	// 20001 must not end the wait for 20000.
	listener()->OnUIEvent(20001);
	frames(2);
	listener()->OnUIEvent(20000);
	frames(2);
	EXPECT_EQ(log(), "start,timed,moved,animated,no camera,talked,touched,end");
	listener()->OnBattleEnd();
	frames(2);
	EXPECT_EQ(log(), "start,timed,moved,animated,no camera,talked,touched,end,won");
	frames(1);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
	EXPECT_EQ(game.stops, 0);
}

TEST_F(ScriptHost, ASkippedCutSceneWaitsOnlyWhereTheWaitIgnoresTheSkipFlag)
{
	TaggedObject hero(GOT_PLAYER);
	TaggedObject door(GOT_ANIMATION_HELPER, "door");
	game.leader = &hero;
	game.movement[&hero] = IScriptGame::MoveToBit;
	game.skip = true;
	host()->CallFunction("scene", true, 0);
	// With the skip flag set, the time and move waits return at once, but the animation wait still
	// needs its event.
	EXPECT_EQ(log(), "start,timed,moved");
	listener()->OnAniEvent(&door, "open");
	frames(2);
	EXPECT_EQ(log(), "start,timed,moved,animated,no camera,talked,touched,end");
	// By the end of the scene the flag is cleared and one stop is counted. The battle wait after
	// it still needs its own event.
	EXPECT_FALSE(game.skip);
	EXPECT_EQ(game.stops, 1);
	listener()->OnBattleEnd();
	frames(2);
	EXPECT_EQ(log(), "start,timed,moved,animated,no camera,talked,touched,end,won");
}

TEST_F(ScriptHost, AWaitingSubRoutineLetsItsParentRunOn)
{
	host()->CallFunction("parent", true, 0);
	// The child runs to its first wait inside the parent's call, then the parent continues without
	// waiting for it.
	EXPECT_EQ(log(), "child0,parent");
	host()->Update(0);
	listener()->OnUIEvent(7);
	host()->Update(0);
	host()->Update(0);
	EXPECT_EQ(log(), "child0,parent,child1");
	host()->Update(0);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
}

TEST_F(ScriptHost, FunctionsWithFormatsReturnValues)
{
	EXPECT_FLOAT_EQ(host()->CallFunction_Return_va("sum", false, "dis>", 1.5, 2, "abc"), 6.5f);
	// Arguments are taken only up to '>', so the 100 is not added and the sum stays 6.5.
	EXPECT_FLOAT_EQ(host()->CallFunction_Return_va("sum", false, "dis>d", 1.5, 2, "abc", 100.0), 6.5f);
	EXPECT_FLOAT_EQ(host()->CallFunction_Return_va("missing", false, "d", 1.0), 0.0f);
	// Nothing after '>' reaches the function, so its fourth parameter is logged as nil.
	EXPECT_NE(host()->CallFunction_va("received", true, "dis>s", 2.5, -3, "x", "ignored"), 0u);
	EXPECT_EQ(log(), "2.5,-3,x,nil");
	frames(2);
	EXPECT_EQ(log(), "2.5,-3,x,nil,resumed");
	EXPECT_EQ(host()->CallFunction("x", false, 0), 0u);
	EXPECT_EQ(host()->CallString("x", nullptr, false, nullptr), 0u);
	host()->RegisterString("registered = 4", "module");
	EXPECT_FLOAT_EQ(number("registered"), 4.0f);
	{
		pelune::test::LogCapture captured;
		host()->RegisterString("= broken", nullptr);
		// A coroutine that fails at its start must not stay among the running ones, as the count
		// at the end checks.
		host()->CallFunction("missingGlobal", true, 0);
		EXPECT_TRUE(captured.contains("Runtime Error luaL_loadbuffer()", pelune::ELL_ERROR)) << captured.text();
		EXPECT_TRUE(captured.contains("Error (Call function)", pelune::ELL_ERROR)) << captured.text();
	}
	host()->Update(0);
	EXPECT_EQ(host()->GetRunningCount(), 0u);
}

TEST_F(ScriptHost, StopAndRefreshLeaveNoLiveCoroutine)
{
	TaggedObject hero(GOT_PLAYER, "hero");
	game.movement[&hero] = IScriptGame::MoveToBit;
	lua_State* L = host()->GetState();
	// A full collection gives a steady baseline in kilobytes. The same is done after the refresh,
	// with the log emptied first so that its strings do not weigh in.
	lua_gc(L, LUA_GCCOLLECT, 0);
	const int before = lua_gc(L, LUA_GCCOUNT, 0);
	unsigned handles[50];
	for (unsigned& handle : handles)
		handle = host()->CallFunction("talker", true, 0);
	host()->CallFunction("parent", true, 0);
	host()->CallFunction_va("walker", true, "ss", "hero", "a");
	host()->StopScript(handles[0]);
	host()->StopScript(handles[0]);
	// 50 talkers, the parent, its child and the walker make 53; one was stopped, and stopping it
	// twice must not remove another.
	EXPECT_EQ(host()->GetRunningCount(), 52u);
	host()->ReFreshState();
	CObjectEventListener::GetInstance()->CleanUp();
	EXPECT_EQ(host()->GetRunningCount(), 0u);
	clearLog();
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_LE(lua_gc(L, LUA_GCCOUNT, 0), before + 1);
	frames(2);
	EXPECT_EQ(log(), "");
}

TEST_F(ScriptHost, AWaitOutsideACoroutinePrintsItsNameAndCarriesOn)
{
	TaggedObject hero(GOT_PLAYER, "hero");
	game.movement[&hero] = IScriptGame::MoveToBit;
	static const char* const Calls[] = {"WaitTime(5)", "WaitMove('hero')", "WaitAniEvent(3, 'x')", "WaitTalkEnd()", "WaitBattle()",
		"WaitUIEvent(1)", "DoSubRoutineString('note(1)')"};
	for (const char* call : Calls)
	{
		// Cuts the call at its bracket, so WaitMove('hero') is expected in the message as
		// WaitMove.
		const std::string name = std::string(call).substr(0, std::string(call).find('('));
		pelune::test::LogCapture captured;
		host()->CallString(("KV." + std::string(call) + " done = 1").c_str(), nullptr, false, nullptr);
		// Comparing the whole text also proves that nothing else was printed.
		EXPECT_EQ(captured.text(), "!! Critical Script Error : Can't find child state in script manager [" + name + "] \n");
		EXPECT_EQ(captured.count(pelune::ELL_ERROR), 1u) << call;
		// Shows that the chunk went on past the refused wait.
		EXPECT_EQ(text("done"), "1") << call;
		// Clears the global so that a pass cannot succeed on the value left by the one before.
		host()->CallString("done = nil", nullptr, false, nullptr);
	}
	EXPECT_EQ(log(), "");
	EXPECT_EQ(listener()->GetListenerCount(), 0u);
}

} // namespace

namespace
{

class ScriptHostSubRoutines : public gamedata::ScriptHostFixture, public ::testing::WithParamInterface<int>
{
protected:
	enum Ending
	{
		Refresh,
		CleanUpAndCreate,
		StopTwice,
		StopTwiceWhileHeld
	};
};

// The child record a parent's sub-routine made must leave every map when it is destroyed:
// afterwards a wait outside a coroutine looks the state up in them, and a second stop
// of the same handle must find nothing.
TEST_P(ScriptHostSubRoutines, ADestroyedSubRoutineLeavesNoRecordBehind)
{
	host()->m_bHoldNew = GetParam() == StopTwiceWhileHeld;
	const unsigned parent = host()->CallFunction("parent", true, 0);
	ASSERT_NE(parent, 0u);
	// Relies on handles being given out in sequence, so that a child started by the parent gets
	// the next one.
	const unsigned child = parent + 1;
	switch (GetParam())
	{
	case Refresh:
		host()->ReFreshState();
		break;
	case CleanUpAndCreate:
		host()->CleanUp();
		// Output from Create is captured and dropped to keep it out of the test report.
		testing::internal::CaptureStdout();
		host()->Create("./data/script");
		testing::internal::GetCapturedStdout();
		break;
	default:
		host()->StopScript(child);
		host()->StopScript(child);
		break;
	}
	listener()->CleanUp();
	// The hold has to end here, or the frames below would not move any script.
	host()->m_bHoldNew = false;
	pelune::test::LogCapture captured;
	host()->CallString("KV.WaitTime(5)", nullptr, false, nullptr);
	EXPECT_TRUE(captured.contains("Can't find child state", pelune::ELL_ERROR)) << captured.text();
	// After a refresh or a rebuild this is the first stop of the old handle, and it must find
	// nothing there either.
	host()->StopScript(child);
	frames(2);
	EXPECT_EQ(host()->getChild(host()->GetState()), nullptr);
}

// The numbers are the Ending values in order, so a new ending needs its number added here to be
// run.
INSTANTIATE_TEST_SUITE_P(EveryEnding, ScriptHostSubRoutines, ::testing::Values(0, 1, 2, 3));

} // namespace
