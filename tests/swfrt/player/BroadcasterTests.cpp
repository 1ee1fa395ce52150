// Listener lists, the "_listeners" object and AsBroadcaster.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_listener.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/listener.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/CoreClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callOn;

// Listeners are plain functions without state, so they all write to this one record; the fixture
// empties it before each test.
std::vector<std::string> s_heard;
// Lets a listener reach the source while it is being called. The fixture's destructor drops it, so
// the object is not kept beyond the test.
smart_ptr<as_object> s_source;

std::string broadcastId(const fn_call& fn)
{
	return test::text(test::member(fn.this_ptr, "id"));
}

void broadcastRecord(const fn_call& fn, const char* event)
{
	// Gives lines such as "one:a 1 x": the listener's id, the event its function stands for, then
	// the arguments without the event name.
	std::string line = broadcastId(fn) + ":" + event;
	for (int i = 0; i < fn.nargs; ++i)
		line += " " + test::text(fn.arg(i));
	s_heard.push_back(line);
}

void heardA(const fn_call& fn)
{
	broadcastRecord(fn, "a");
}

void heardB(const fn_call& fn)
{
	broadcastRecord(fn, "b");
}

void heardEmpty(const fn_call& fn)
{
	broadcastRecord(fn, "<empty>");
}

//! Hears "a", then takes itself off the source's list.
void heardAAndLeft(const fn_call& fn)
{
	broadcastRecord(fn, "a");
	// The list changes while it is being walked, so the broadcast must neither skip the next
	// listener nor call this one again.
	callOn(as_broadcast_removelistener, as_value(s_source.get_ptr()), {as_value(fn.this_ptr)}, fn.env);
}

//! Hears "a", then broadcasts "b" on the same source.
void heardAAndSentB(const fn_call& fn)
{
	broadcastRecord(fn, "a");
	// Sent from inside a broadcast, so "b" has to wait in the queue together with its argument 7.
	callOn(as_broadcast_sendmessage, as_value(s_source.get_ptr()), {as_value("b"), as_value(7)}, fn.env);
}

//! Hears "a", queues "b", then drops the source's list and lets the collector run.
void heardAAndDroppedTheList(const fn_call& fn)
{
	broadcastRecord(fn, "a");
	// The order is the point: "b" must already be queued when the source lets go of the list, and
	// the collector then runs while the broadcast is still under way.
	callOn(as_broadcast_sendmessage, as_value(s_source.get_ptr()), {as_value("b")}, fn.env);
	s_source->set_member("_listeners", as_value());
	player* p = fn.env->get_player();
	p->set_as_garbage();
	p->clear_garbage();
}

struct Broadcaster : public ::testing::Test
{
	test::Stage stage;
	smart_ptr<as_object> source = test::makeObject(stage.p.get_ptr());
	// Holds the listeners alive, in the order of the listen() calls. The source's list does not do
	// so: clearing an entry here can destroy its object.
	std::vector<smart_ptr<as_object> > listeners;

	Broadcaster()
	{
		s_heard.clear();
		s_source = source;
		callOn(as_broadcaster_initialize, as_value(), {as_value(source.get_ptr())}, stage.env);
	}
	~Broadcaster() override { s_source = nullptr; }

	//! A listener of the stage's player, or of none (then outside the player's heap, so that
	//! dropping the test's reference destroys it).
	as_object* listen(const char* id, as_c_function_ptr on_a, bool in_heap = true)
	{
		smart_ptr<as_object> obj = test::makeObject(in_heap ? stage.p.get_ptr() : nullptr);
		obj->set_member("id", as_value(id));
		obj->set_member("a", test::native(on_a));
		obj->set_member("b", test::native(heardB));
		// Stored before the function returns, because the caller gets a plain pointer that is good
		// only as long as this entry stays.
		listeners.push_back(obj);
		callOn(as_broadcast_addlistener, as_value(source.get_ptr()), {as_value(obj.get_ptr())}, stage.env);
		return obj.get_ptr();
	}
	void send(const std::vector<as_value>& args)
	{
		callOn(as_broadcast_sendmessage, as_value(source.get_ptr()), args, stage.env);
	}
	// Read from the source on every call, so it follows a list that was replaced or dropped. The
	// pointer does not keep the list alive.
	as_listener* list() { return cast_to<as_listener>(test::member(source.get_ptr(), "_listeners").to_object()); }
};

TEST_F(Broadcaster, InitializeGivesTheObjectItsListAndMethods)
{
	ASSERT_NE(nullptr, list());
	for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
		EXPECT_TRUE(test::member(source.get_ptr(), name).is_function()) << name;
	EXPECT_TRUE(list()->is(30) && list()->is(0) && !list()->is(16));
	const as_value global_initialize = test::member(test::member(stage.p->get_global(), "AsBroadcaster").to_object(),
		"initialize");
	EXPECT_TRUE(global_initialize.is_function());

	// Neither call matches the single object that initialize expects: one has an extra argument,
	// the other a number. The first must leave the object without a list.
	smart_ptr<as_object> other = test::makeObject(stage.p.get_ptr());
	callOn(as_broadcaster_initialize, as_value(), {as_value(other.get_ptr()), as_value(1)}, stage.env);
	callOn(as_broadcaster_initialize, as_value(), {as_value(5)}, stage.env);
	EXPECT_TRUE(test::member(other.get_ptr(), "_listeners").is_undefined());
}

TEST_F(Broadcaster, EveryListenerHearsTheArgumentsInSlotOrder)
{
	listen("one", heardA);
	listen("two", heardA);
	send({as_value("a"), as_value(1), as_value("x")});
	EXPECT_EQ((std::vector<std::string>{"one:a 1 x", "two:a 1 x"}), s_heard);
	// The sender's stack must be level again after the arguments were handed to two listeners.
	EXPECT_EQ(0, stage.env->stack_size());
}

TEST_F(Broadcaster, DuplicatesDeadListenersAndSlotReuse)
{
	as_object* one = listen("one", heardA);
	// Adding the same object again changes nothing, so the length stays 1 and one removal is
	// enough to reach 0. The length is also found when written in capitals.
	callOn(as_broadcast_addlistener, as_value(source.get_ptr()), {as_value(one)}, stage.env);
	EXPECT_EQ(1, test::member(list(), "length").to_number());
	callOn(as_broadcast_removelistener, as_value(source.get_ptr()), {as_value(one)}, stage.env);
	EXPECT_EQ(0, test::member(list(), "LENGTH").to_number());

	// Made outside the player's heap, so that the reference in listeners is the last one and
	// clearing it below destroys the object.
	listen("two", heardA, false);
	listen("three", heardA);
	EXPECT_EQ(2, list()->size());
	listeners[1] = nullptr; // "two" dies
	EXPECT_EQ(1, test::member(list(), "length").to_number());
	// Indices count the living listeners, not the slots: "three" sits in the second slot but
	// answers to "0" once "two" is dead, and "1" finds nothing.
	EXPECT_EQ(listeners[2].get_ptr(), test::member(list(), "0").to_object());
	EXPECT_EQ(listeners[2].get_ptr(), test::member(list(), "abc").to_object()) << "no digits reads as 0";
	EXPECT_EQ(nullptr, test::member(list(), "1").to_object());
	EXPECT_EQ(nullptr, test::member(list(), "99999999999999999999").to_object());

	// "four" moves into the slot that "two" left, ahead of "three", and therefore hears the event
	// first although it was added last.
	listen("four", heardA);
	send({as_value("a")});
	EXPECT_EQ((std::vector<std::string>{"four:a", "three:a"}), s_heard) << "the new listener took the freed slot";

	as_environment env(stage.p.get_ptr());
	// One index is pushed for each living listener, in rising order.
	list()->enumerate(&env);
	ASSERT_EQ(2, env.stack_size());
	EXPECT_EQ(0, env.bottom(0).to_number());
	EXPECT_EQ(1, env.bottom(1).to_number());
}

TEST_F(Broadcaster, SelfRemovingListenerRanOnceAndNewcomersWait)
{
	listen("leaver", heardAAndLeft);
	listen("stayer", heardA);
	send({as_value("a")});
	send({as_value("a")});
	// In the first round both hear "a", although "leaver" removes itself before "stayer" has its
	// turn. In the second only "stayer" is left.
	EXPECT_EQ((std::vector<std::string>{"leaver:a", "stayer:a", "stayer:a"}), s_heard);
}

TEST_F(Broadcaster, NestedBroadcastComesAfterTheCurrentOne)
{
	listen("first", heardAAndSentB);
	listen("second", heardA);
	send({as_value("a")});
	// "second" hears "a" before anyone hears "b". The 7 must be kept with the queued event,
	// because the nested call that sent it has long returned.
	EXPECT_EQ((std::vector<std::string>{"first:a", "second:a", "first:b 7", "second:b 7"}), s_heard);
	EXPECT_EQ(0, stage.env->stack_size());
}

TEST_F(Broadcaster, NumberEventNameDeliversTheEmptyName)
{
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	obj->set_member("id", as_value("n"));
	obj->set_member("", test::native(heardEmpty));
	// The listener offers a member named "5", but the number 5 is not turned into that name, so
	// heardA does not run.
	obj->set_member("5", test::native(heardA));
	callOn(as_broadcast_addlistener, as_value(source.get_ptr()), {as_value(obj.get_ptr())}, stage.env);
	send({as_value(5)});
	EXPECT_EQ((std::vector<std::string>{"n:<empty>"}), s_heard);
}

TEST_F(Broadcaster, ListDroppedDuringABroadcastStillDeliversItsQueue)
{
	listen("dropper", heardAAndDroppedTheList);
	listen("other", heardA);
	as_value held = test::member(source.get_ptr(), "_listeners");
	as_listener* raw = cast_to<as_listener>(held.to_object());
	ASSERT_NE(nullptr, raw);
	// Given up so that the test does not keep the list alive itself. From here raw is a plain
	// pointer and must not be used after the broadcast.
	held = as_value();
	// Called on the list itself, the way a script holding only the list would.
	stage.env->push(as_value("a"));
	// The event name is the one argument, already on the stack. The list has to survive until its
	// queue is empty, although its first listener drops it from the source; both then still hear
	// "b".
	raw->broadcast(fn_call{nullptr, nullptr, nullptr, stage.env, 1, stage.env->get_top_index(), "test"});
	stage.env->drop(1);
	EXPECT_EQ((std::vector<std::string>{"dropper:a", "other:a", "dropper:b", "other:b"}), s_heard);
}

TEST(ListenerList, NotifiesNothingOnceTheRootIsGone)
{
	// This player has no root movie loaded, so notify has to return without calling the listener,
	// although the object is alive and has a matching member.
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_object> obj = test::makeObject(p.get_ptr());
	s_heard.clear();
	obj->set_member("a", test::native(heardA));
	listener list;
	list.add(obj.get_ptr());
	list.add(nullptr);
	as_environment env(p.get_ptr());
	list.notify(kx_stringi("a"), fn_call{nullptr, nullptr, nullptr, &env, 0, env.get_top_index(), "test"});
	EXPECT_TRUE(s_heard.empty());
	// Adding null was ignored, so only the real object counts, and an index below zero gives null.
	EXPECT_EQ(1, list.size());
	EXPECT_EQ(nullptr, list[-1]);
}

} // namespace
} // namespace swfrt
