/*
 * Checks how waiting script coroutines are matched to game events. Listeners are registered first,
 * an event is then raised, and Update sets each matching coroutine to ST_READY, drops its entry
 * and empties the raised events. An event that finds no listener when it is raised is discarded,
 * so a coroutine registered afterwards has to wait for the next one. Update also asks its callback
 * whether a coroutine still exists.
 */
#include <gtest/gtest.h>

#include "app/state/CBaseObjectIndex.h"
#include "game/data/CLuaObj.h"
#include "game/data/CObjectEventListener.h"
#include "game/world/IGameBase.h"

namespace
{

class Thing : public IGameBase
{
};

class ScriptEventListener : public ::testing::Test
{
protected:
	// The object index is a process-wide singleton, so it is cleared on both sides of each test to
	// keep entries from leaking between them.
	void SetUp() override { CBaseObjectIndex::GetInstance()->Clear(); }
	void TearDown() override { CBaseObjectIndex::GetInstance()->Clear(); }

	// Answering true tells the listener that the coroutine is still registered; the last test
	// answers false instead.
	void step() { listener.Update([](const CLuaObj*) { return true; }); }
	static CLuaObj* waiting(CLuaObj& obj)
	{
		obj.m_nStatus = CLuaObj::ST_WAIT_EVENT;
		return &obj;
	}

	CObjectEventListener listener;
};

TEST_F(ScriptEventListener, AnEventNobodyWaitsForIsNotKept)
{
	Thing hero;
	CLuaObj later;
	listener.OnMoveFinish(&hero);
	listener.OnTalkEnd();
	EXPECT_EQ(listener.GetRaisedCount(), 0u);
	listener.AddListener_OnMove(waiting(later), hero.GetObjectIndex());
	step();
	EXPECT_EQ(later.m_nStatus, CLuaObj::ST_WAIT_EVENT);
	EXPECT_EQ(listener.GetListenerCount(), 1u);
}

TEST_F(ScriptEventListener, OneMoveWakesEveryWaiterOfThatCharacter)
{
	Thing hero, other;
	CLuaObj a, b, c;
	listener.AddListener_OnMove(waiting(a), hero.GetObjectIndex());
	listener.AddListener_OnMove(waiting(b), hero.GetObjectIndex());
	listener.AddListener_OnMove(waiting(c), other.GetObjectIndex());
	listener.OnMoveFinish(&hero);
	step();
	EXPECT_EQ(a.m_nStatus, CLuaObj::ST_READY);
	EXPECT_EQ(b.m_nStatus, CLuaObj::ST_READY);
	EXPECT_EQ(c.m_nStatus, CLuaObj::ST_WAIT_EVENT);
	EXPECT_EQ(listener.GetListenerCount(), 1u);
	EXPECT_EQ(listener.GetRaisedCount(), 0u);
}

TEST_F(ScriptEventListener, WakingOneWaiterKeepsTheObjectWatchedForTheOthers)
{
	Thing door;
	CLuaObj a, b;
	listener.AddListener_OnAniCallback(waiting(a), door.GetObjectIndex(), "A");
	listener.AddListener_OnAniCallback(waiting(b), door.GetObjectIndex(), "B");
	listener.OnAniEvent(&door, "A");
	step();
	EXPECT_EQ(a.m_nStatus, CLuaObj::ST_READY);
	// The first wake-up must remove only a's entry. If it also stopped the watch on the door, this
	// event would find nobody and b would sleep on.
	listener.OnAniEvent(&door, "B");
	step();
	EXPECT_EQ(b.m_nStatus, CLuaObj::ST_READY);
	EXPECT_EQ(listener.GetListenerCount(), 0u);
}

TEST_F(ScriptEventListener, EventsMatchOnKindObjectNameAndValue)
{
	struct Case
	{
		CSEThrow event;
		bool wakes;
	};
	const Case cases[] = {
		{{CObjectEventListener::EK_UI_EVENT, 0, "", 7}, true},
		{{CObjectEventListener::EK_UI_EVENT, 0, "", 8}, false},
		{{CObjectEventListener::EK_TALK_END, 0, "", 0}, false},
		{{CObjectEventListener::EK_ANI_EVENT, 0, "", 0}, false},
	};
	for (const Case& c : cases)
	{
		CLuaObj obj;
		// obj dies with each pass, so entries pointing to it are dropped before the next Update
		// can reach them.
		listener.CleanUp();
		listener.AddListener_OnUIEvent(waiting(obj), 7);
		listener.AddListener_OnBattleEnd(waiting(obj));
		listener.OnEvent(c.event);
		step();
		// Only the UI event with value 7 fits; 8 has the right kind but the wrong value, and the
		// other two kinds have no waiter.
		EXPECT_EQ(obj.m_nStatus == CLuaObj::ST_READY, c.wakes) << c.event.value;
		EXPECT_EQ(listener.GetRaisedCount(), 0u);
	}
}

TEST_F(ScriptEventListener, RemovedAndUnregisteredCoroutinesAreNotWoken)
{
	Thing hero;
	CLuaObj gone, stale;
	// Removing a coroutine that was never added must change nothing.
	listener.RemoveListener(&gone);
	listener.AddListener_OnMove(waiting(gone), hero.GetObjectIndex());
	listener.RemoveListener(&gone);
	EXPECT_EQ(listener.GetListenerCount(), 0u);
	listener.OnMoveFinish(&hero);
	EXPECT_EQ(listener.GetRaisedCount(), 0u);
	listener.AddListener_OnTalkEnd(waiting(stale));
	listener.OnTalkEnd();
	// When the callback says false, the entry is dropped and the coroutine's status is left alone.
	listener.Update([](const CLuaObj*) { return false; });
	EXPECT_EQ(stale.m_nStatus, CLuaObj::ST_WAIT_EVENT);
	EXPECT_EQ(listener.GetListenerCount(), 0u);
}

} // namespace
