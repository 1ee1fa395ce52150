// ActionScript objects: members, watches, prototypes, targets and the collector's marks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/character.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/ref_sweep.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callNative;
using test::makeObject;
using test::makePlayer;
using test::member;
using test::native;
using test::text;

// The native callbacks below are plain functions that capture nothing, so they report through
// these three statics. The values survive from one test to the next, which is why a test that
// expects silence or an exact count resets them just before the step it measures.
std::vector<std::string> s_watch_args;
int s_setter_calls = 0;
double s_setter_value = 0;

// Each call replaces the record, so it holds the arguments of the latest call alone, as text and
// in call order. The same function serves as a watch callback and as an event handler.
void recordWatch(const fn_call& fn)
{
	s_watch_args.clear();
	for (int i = 0; i < fn.nargs; ++i)
		s_watch_args.push_back(text(fn.arg(i)));
	// The result pointer may be null when the caller wants no answer. No test stores 999, so a
	// watch answer that leaked into the member would be noticed.
	if (fn.result)
		fn.result->set_double(999);
}

// The new value arrives as the first argument. Counting the calls as well shows whether one
// assignment ran the setter exactly once.
void recordSetter(const fn_call& fn)
{
	++s_setter_calls;
	s_setter_value = fn.arg(0).to_number();
}

// The constant answer lets a test tell a getter's reply from a stored value: a member that was
// assigned 12 or 30 and still reads 7 was read through the getter.
void answer7(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_double(7);
}

// Enumeration pushes one name per visible member onto the stack of a throwaway environment, which
// needs no player. The names are appended, so pass an empty vector when indexing from 0; the
// return value counts this call's names alone.
int enumerated(as_object* obj, std::vector<std::string>* names)
{
	as_environment env(nullptr);
	obj->enumerate(&env);
	for (int i = 0; i < env.stack_size(); ++i)
		names->push_back(env.bottom(i).to_string());
	return env.stack_size();
}

TEST(ActionScriptObjects, MemberNamesIgnoreCase)
{
	smart_ptr<as_object> obj = makeObject();
	obj->set_member("x", as_value(1));
	EXPECT_EQ(1, member(obj.get_ptr(), "X").to_number());
	obj->set_member("X", as_value(2));
	EXPECT_EQ(2, member(obj.get_ptr(), "x").to_number());
	std::vector<std::string> names;
	EXPECT_EQ(1, enumerated(obj.get_ptr(), &names));
	// The second write used "X" but updated the existing entry, so the spelling of the first write
	// is the one that is kept and listed.
	EXPECT_EQ("x", names[0]);
}

TEST(ActionScriptObjects, ReadOnlyWriteKeepsTheValueAndReportsSuccess)
{
	smart_ptr<as_object> obj = makeObject();
	as_value fixed(5);
	// The flag belongs to the value, so it is set before the value is stored and travels into the
	// member with it.
	fixed.set_flags(as_value::READ_ONLY);
	obj->set_member("fixed", fixed);
	// The return value means that the member was handled, not that it changed: the write of 6
	// answers true while 5 stays in place.
	EXPECT_TRUE(obj->set_member("FIXED", as_value(6)));
	EXPECT_EQ(5, member(obj.get_ptr(), "fixed").to_number());
}

TEST(ActionScriptObjects, BuiltInMethodShadowsAMemberOfTheSameName)
{
	smart_ptr<as_object> obj = makeObject();
	obj->set_member("Watch", as_value(3));
	const as_value found = member(obj.get_ptr(), "watch");
	ASSERT_TRUE(found.is_function());
	EXPECT_EQ(as_object_watch, cast_to<as_c_function>(found.to_function())->m_func);
	// The stored 3 is hidden, not lost. A normal read meets the built-in first, while the
	// own-member lookup still finds the entry under any case.
	EXPECT_TRUE(obj->find_own_member("WATCH") != nullptr);
}

TEST(ActionScriptObjects, WatchCallbackGetsNameOldNewAndUser)
{
	smart_ptr<player> p = makePlayer();
	smart_ptr<as_object> obj = makeObject(p.get_ptr());
	// to_function() hands out a raw pointer, so this local keeps the function referenced while the
	// watch is in use.
	const as_value watcher = native(recordWatch);
	EXPECT_TRUE(obj->watch("x", watcher.to_function(), as_value("user")));
	obj->set_member("x", as_value(1));
	// The member did not exist before this write, so the old value is reported as undefined.
	EXPECT_EQ((std::vector<std::string>{"x", "undefined", "1", "user"}), s_watch_args);
	obj->set_member("X", as_value(2));
	// The watch was set for "x" and fires for "X" too. The callback receives the name as the
	// writer spelled it, not as it was registered.
	EXPECT_EQ((std::vector<std::string>{"X", "1", "2", "user"}), s_watch_args);
	// What the callback answers is not stored.
	EXPECT_EQ(2, member(obj.get_ptr(), "x").to_number());

	// A watch without a callback is refused. Removing one answers true just when there was one to
	// remove, so the second unwatch fails although its spelling matches the original.
	EXPECT_FALSE(obj->watch("y", nullptr, as_value()));
	EXPECT_TRUE(obj->unwatch("X"));
	EXPECT_FALSE(obj->unwatch("x"));
	s_watch_args.clear();
	obj->set_member("x", as_value(3));
	EXPECT_TRUE(s_watch_args.empty());
}

TEST(ActionScriptObjects, PropertyMemberRunsItsSetterAndNoWatch)
{
	smart_ptr<as_object> obj = makeObject();
	const as_value added = callNative(as_object_addproperty, obj.get_ptr(),
		{as_value("size"), native(answer7), native(recordSetter)});
	EXPECT_TRUE(added.to_bool());
	EXPECT_EQ(7, member(obj.get_ptr(), "SIZE").to_number());
	const as_value watcher = native(recordWatch);
	obj->watch("size", watcher.to_function(), as_value());
	// Earlier steps and tests may have left values in the statics; without this reset the checks
	// for one setter call and no watch call would prove nothing.
	s_watch_args.clear();
	s_setter_calls = 0;
	EXPECT_TRUE(obj->set_member("size", as_value(12)));
	EXPECT_EQ(1, s_setter_calls);
	EXPECT_EQ(12, s_setter_value);
	EXPECT_TRUE(s_watch_args.empty());
	// Installed properties are hidden from enumeration.
	obj->set_member("plain", as_value(1));
	std::vector<std::string> names;
	EXPECT_EQ(1, enumerated(obj.get_ptr(), &names));
	EXPECT_EQ("plain", names[0]);
	// Two arguments are not enough: a property without a setter has to pass an undefined third
	// argument, as the prototype test below does.
	EXPECT_FALSE(callNative(as_object_addproperty, obj.get_ptr(), {as_value("a"), native(answer7)}).to_bool());
}

TEST(ActionScriptObjects, OwnPropertiesAndThePrototype)
{
	smart_ptr<as_object> proto = makeObject();
	proto->set_member("inherited", as_value(1));
	smart_ptr<as_object> obj = makeObject();
	obj->set_proto(proto.get_ptr());
	obj->set_member("own", as_value(2));
	EXPECT_EQ(1, member(obj.get_ptr(), "inherited").to_number());
	EXPECT_TRUE(callNative(as_object_hasownproperty, obj.get_ptr(), {as_value("OWN")}).to_bool());
	EXPECT_FALSE(callNative(as_object_hasownproperty, obj.get_ptr(), {as_value("inherited")}).to_bool());
	// Built-in methods can be read from the object but do not count as its own properties. A call
	// with no name at all also answers false.
	EXPECT_FALSE(callNative(as_object_hasownproperty, obj.get_ptr(), {as_value("watch")}).to_bool());
	EXPECT_FALSE(callNative(as_object_hasownproperty, obj.get_ptr(), {}).to_bool());
	// Enumeration lists own members only.
	std::vector<std::string> names;
	EXPECT_EQ(1, enumerated(obj.get_ptr(), &names));

	// A property found on the prototype runs for the object that was asked.
	callNative(as_object_addproperty, proto.get_ptr(), {as_value("p"), native(answer7), as_value()});
	as_value p;
	ASSERT_TRUE(obj->get_member("p", &p));
	EXPECT_EQ(obj.get_ptr(), p.get_property_target());
}

TEST(ActionScriptObjects, FindTargetPaths)
{
	smart_ptr<player> pl = makePlayer();
	smart_ptr<as_object> obj = makeObject(pl.get_ptr());
	smart_ptr<as_object> a = makeObject(pl.get_ptr());
	smart_ptr<as_object> b = makeObject(pl.get_ptr());
	smart_ptr<as_object> dotted = makeObject(pl.get_ptr());
	a->set_member("b", as_value(b.get_ptr()));
	obj->set_member("a", as_value(a.get_ptr()));
	// This name contains two dots and is stored as a single member, to show below that such a
	// string is looked up whole instead of being split into steps.
	obj->set_member("a..b", as_value(dotted.get_ptr()));
	obj->set_member("n", as_value(3));
	// The player does not keep its root alive, so the local pointer has to last as long as the
	// absolute paths are being resolved.
	smart_ptr<root> r(new (swf::MEMHINT_DEFAULT) root(pl.get_ptr(), 480, 320));
	smart_ptr<character> movie(new (swf::MEMHINT_DEFAULT) character(pl.get_ptr()));
	r->set_root_movie(movie.get_ptr());
	// Absolute paths start at the root movie and not at obj, so the movie needs its own link to a
	// for "/a/b" to resolve.
	movie->set_member("a", as_value(a.get_ptr()));

	EXPECT_EQ(obj.get_ptr(), obj->find_target(""));
	EXPECT_EQ(movie.get_ptr(), obj->find_target("/"));
	EXPECT_EQ(b.get_ptr(), obj->find_target("/a/b"));
	EXPECT_EQ(b.get_ptr(), obj->find_target("a.b"));
	EXPECT_EQ(b.get_ptr(), obj->find_target("A/B"));
	EXPECT_EQ(dotted.get_ptr(), obj->find_target("a..b"));
	// Each failure gives null: a first step that is missing, a member that is a number and not an
	// object, a last step that is missing, and a plain number passed as the target.
	EXPECT_EQ(nullptr, obj->find_target("missing.b"));
	EXPECT_EQ(nullptr, obj->find_target("n"));
	EXPECT_EQ(nullptr, obj->find_target("a.c"));
	EXPECT_EQ(nullptr, obj->find_target(as_value(4)));
	// The overload for values takes an object as the answer itself and treats a string as a path.
	EXPECT_EQ(a.get_ptr(), obj->find_target(as_value(a.get_ptr())));
	EXPECT_EQ(b.get_ptr(), obj->find_target(as_value("a.b")));
}

TEST(ActionScriptObjects, CreateProtoKeepsOwnValuesThroughTheClassSetters)
{
	smart_ptr<as_object> class_proto = makeObject();
	class_proto->set_member("shared", as_value("from class"));
	class_proto->set_member("kept", as_value("from class"));
	callNative(as_object_addproperty, class_proto.get_ptr(), {as_value("size"), native(answer7), native(recordSetter)});
	// The class prototype carries a constructor of its own, distinct from the ctor object, so the
	// last check can tell which of the two reaches the new prototype.
	class_proto->set_ctor(native(as_global_trace));
	smart_ptr<as_object> ctor = makeObject();
	ctor->set_member("prototype", as_value(class_proto.get_ptr()));

	smart_ptr<as_object> obj = makeObject();
	// Both values are set before the class is attached. "kept" collides with a plain class member
	// and "size" with a class property, and the two are treated differently.
	obj->set_member("kept", as_value("own"));
	obj->set_member("size", as_value(30));
	s_setter_calls = 0;
	as_object* proto = obj->create_proto(as_value(ctor.get_ptr()));
	ASSERT_TRUE(proto != nullptr);
	EXPECT_EQ(proto, obj->get_proto());
	EXPECT_EQ("own", text(member(obj.get_ptr(), "kept")));
	EXPECT_EQ("from class", text(member(obj.get_ptr(), "shared")));
	// The object's own 30 went through the class setter once. It no longer shadows the property
	// afterwards, so the read below gets 7 from the getter and not 30.
	EXPECT_EQ(1, s_setter_calls);
	EXPECT_EQ(30, s_setter_value);
	EXPECT_EQ(7, member(obj.get_ptr(), "size").to_number());
	as_value proto_ctor;
	EXPECT_TRUE(proto->get_ctor(&proto_ctor));
	EXPECT_EQ(as_global_trace, cast_to<as_c_function>(proto_ctor.to_function())->m_func);
}

TEST(ActionScriptObjects, InstanceOfAlongThePrototypeChain)
{
	// These functions serve as distinct identities to compare; the test itself calls none of them.
	const as_value object_ctor = native(as_global_object_ctor);
	const as_value class_a = native(as_global_color_ctor);
	const as_value class_b = native(as_global_date_ctor);
	const as_value other = native(as_global_sound_ctor);
	smart_ptr<as_object> plain = makeObject();
	// With neither a constructor nor a prototype set, an object still counts as an instance of
	// Object.
	EXPECT_TRUE(plain->is_instance_of(object_ctor.to_function()));
	EXPECT_FALSE(plain->is_instance_of(class_a.to_function()));

	smart_ptr<as_object> base = makeObject();
	base->set_ctor(class_a);
	smart_ptr<as_object> obj = makeObject();
	obj->set_ctor(class_b);
	obj->set_proto(base.get_ptr());
	EXPECT_TRUE(obj->is_instance_of(class_b.to_function()));
	EXPECT_TRUE(obj->is_instance_of(class_a.to_function()));
	EXPECT_FALSE(obj->is_instance_of(other.to_function()));
	// That default does not apply here: obj has class_b, its prototype has class_a, and neither
	// link names the Object constructor.
	EXPECT_FALSE(obj->is_instance_of(object_ctor.to_function()));
	EXPECT_TRUE(as_value(obj.get_ptr()).is_instance_of(class_a.to_function()));
}

TEST(ActionScriptObjects, UnreachableCycleIsCutAndFreed)
{
	// The first player fills the process's tag-loader table, which stays: count after it.
	makePlayer();
	const long before = test::liveBlocks();
	{
		smart_ptr<player> p = makePlayer();
		// Weak pointers let the test see whether the objects were freed without adding references
		// that would keep them.
		weak_ptr<as_object> a_seen;
		weak_ptr<as_object> b_seen;
		weak_ptr<as_object> kept_seen;
		{
			smart_ptr<as_object> a = makeObject(p.get_ptr());
			smart_ptr<as_object> b = makeObject(p.get_ptr());
			// a and b hold each other through members, and b also holds a as its prototype. When
			// the locals go, their counts stay above zero, so releasing references alone cannot
			// free them.
			a->set_member("other", as_value(b.get_ptr()));
			b->set_member("other", as_value(a.get_ptr()));
			b->set_proto(a.get_ptr());
			smart_ptr<as_object> kept = makeObject(p.get_ptr());
			// This object has a cycle too, but the global refers to it, so the collection must
			// leave it standing.
			kept->set_member("self", as_value(kept.get_ptr()));
			p->get_global()->set_member("kept", as_value(kept.get_ptr()));
			a_seen = a.get_ptr();
			b_seen = b.get_ptr();
			kept_seen = kept.get_ptr();
		}
		const int heap = p->get_heap_size();
		// The two calls form one collection and depend on their order: the first opens a new
		// generation, and the second drops what was not marked with it. The kept object ends with
		// the player's current generation.
		p->set_as_garbage();
		p->clear_garbage();
		EXPECT_EQ(nullptr, a_seen.get_ptr());
		EXPECT_EQ(nullptr, b_seen.get_ptr());
		ASSERT_TRUE(kept_seen.get_ptr() != nullptr);
		// The Stage is marked by nothing here either: it leaves the heap but the player holds it.
		EXPECT_EQ(heap - 3, p->get_heap_size());
		EXPECT_EQ(1, p->get_stage()->get_ref_count());
		EXPECT_EQ(p->get_garbage_generation(), kept_seen->get_generation());
	}
	// The global's own cycle goes with the player.
	EXPECT_EQ(before, test::liveBlocks());
}

TEST(ActionScriptObjects, ClearRefsCutsEveryLinkToTheTarget)
{
	smart_ptr<as_object> target = makeObject();
	smart_ptr<as_object> holder = makeObject();
	smart_ptr<as_object> inner = makeObject();
	holder->set_member("t", as_value(target.get_ptr()));
	holder->set_member("inner", as_value(inner.get_ptr()));
	inner->set_proto(target.get_ptr());
	// The target is now held four times: by the local pointer, by holder's member, and by inner's
	// prototype and constructor.
	inner->set_ctor(as_value(target.get_ptr()));
	ref_sweep sweep(target.get_ptr());
	// The sweep is started on holder alone and reaches inner through its member. The final count
	// of 1 is the local pointer, so the sweep object holds no counted reference either.
	holder->clear_refs(&sweep);
	EXPECT_TRUE(member(holder.get_ptr(), "t").is_undefined());
	EXPECT_EQ(nullptr, inner->get_proto());
	EXPECT_EQ(1, target->get_ref_count());
}

TEST(ActionScriptObjects, CopyToGoesThroughTheTargetsRules)
{
	smart_ptr<as_object> from = makeObject();
	from->set_member("a", as_value(1));
	from->set_member("b", as_value(2));
	smart_ptr<as_object> to = makeObject();
	as_value fixed(9);
	fixed.set_flags(as_value::READ_ONLY);
	to->set_member("b", fixed);
	// Each value is written by the target's own assignment rules, so "a" arrives as 1 while the
	// read-only "b" keeps 9. The null target on the next line must be accepted and do nothing.
	from->copy_to(to.get_ptr());
	from->copy_to(nullptr);
	EXPECT_EQ(1, member(to.get_ptr(), "a").to_number());
	EXPECT_EQ(9, member(to.get_ptr(), "b").to_number());
}

TEST(ActionScriptObjects, EventCallsTheNamedHandler)
{
	smart_ptr<as_object> obj = makeObject();
	// An event with no matching handler answers false, which tells the caller that nothing ran. Id
	// 10 looks for the member "onLoad", as the second attempt shows once that member exists.
	EXPECT_FALSE(obj->on_event(event_id(10)));
	obj->set_member("onLoad", native(recordWatch));
	array<as_value> args;
	args.push_back(as_value("first"));
	args.push_back(as_value(2));
	event_id load(10);
	// The event stores just the address of the array, so args has to outlive the on_event call.
	load.m_args = &args;
	EXPECT_TRUE(obj->on_event(load));
	EXPECT_EQ((std::vector<std::string>{"first", "2"}), s_watch_args);
	EXPECT_FALSE(obj->on_event(event_id(200)));
}

TEST(ActionScriptObjects, RegisterClassNeedsAnExportAndAFunction)
{
	test::LogLines log;
	smart_ptr<player> p = makePlayer();
	smart_ptr<character> target(new (swf::MEMHINT_DEFAULT) character(p.get_ptr()));
	smart_ptr<character_def> def(new (swf::MEMHINT_DEFAULT) character_def());
	target->export_resource("Button", def.get_ptr());
	// The native is called by hand because it finds exports through the environment's target,
	// which has to be set first.
	auto registerClass = [&](const std::vector<as_value>& args) {
		as_environment env(p.get_ptr());
		env.set_target(target.get_ptr());
		// Arguments are pushed last to first so that the first one ends on top, where
		// get_top_index() points. For ("button", ctor), ctor goes in first and "button" lies above
		// it as argument 0.
		for (auto it = args.rbegin(); it != args.rend(); ++it)
			env.push(*it);
		as_value result;
		as_object_registerclass(fn_call{&result, nullptr, nullptr, &env, static_cast<int>(args.size()), env.get_top_index(), "registerClass"});
		return result.to_bool();
	};
	EXPECT_FALSE(registerClass({as_value("Missing"), native(as_global_trace)}));
	ASSERT_EQ(1u, log.lines().size());
	EXPECT_EQ("can't find exported resource 'Missing'\n", log.lines()[0]);
	// "button" does match the export "Button", so these two calls fail because of their second
	// argument: one is a number and the other is absent.
	EXPECT_FALSE(registerClass({as_value("button"), as_value(3)}));
	EXPECT_FALSE(registerClass({as_value("button")}));
	const as_value ctor = native(as_global_trace);
	EXPECT_TRUE(registerClass({as_value("button"), ctor}));
	EXPECT_EQ(ctor.to_function(), def->get_registered_class_constructor());
}

TEST(ActionScriptObjects, ObjectConstructorMakesAnObjectOfThePlayer)
{
	smart_ptr<player> p = makePlayer();
	// The player already has objects of its own in the heap, so the check compares against this
	// count instead of a fixed number.
	const int heap = p->get_heap_size();
	const as_value made = callNative(as_global_object_ctor, nullptr, {}, p.get_ptr());
	ASSERT_TRUE(made.to_object() != nullptr);
	EXPECT_EQ(p.get_ptr(), made.to_object()->get_player());
	EXPECT_EQ(heap + 1, p->get_heap_size());
	EXPECT_STREQ("object", made._typeof());
}

TEST(ActionScriptObjects, ObjectsOutliveTheirPlayer)
{
	smart_ptr<as_object> obj;
	{
		smart_ptr<player> p = makePlayer();
		obj = makeObject(p.get_ptr());
	}
	// The object sees its player weakly. Once the player is gone, it and the global both read as
	// null, while members keep working because they live in the object itself.
	EXPECT_EQ(nullptr, obj->get_player());
	EXPECT_EQ(nullptr, obj->get_global());
	EXPECT_TRUE(obj->set_member("after", as_value(1)));
	EXPECT_EQ(1, member(obj.get_ptr(), "AFTER").to_number());
	// Marking normally involves the player's current generation, so this call has to cope with
	// there being no player.
	obj->this_alive();
}

TEST(ActionScriptEnvironment, NewEnvironmentIsEmptyAndReleasesWhatItHeld)
{
	smart_ptr<player> p = makePlayer();
	smart_ptr<as_object> obj = makeObject();
	smart_ptr<character> target(new (swf::MEMHINT_DEFAULT) character(nullptr));
	{
		as_environment env(p.get_ptr());
		EXPECT_EQ(0, env.stack_size());
		EXPECT_EQ(nullptr, env.get_target());
		for (const as_value& r : env.m_global_register)
			EXPECT_TRUE(r.is_undefined());
		EXPECT_EQ(p.get_ptr(), env.get_player());
		env.push(as_value(obj.get_ptr()));
		env.m_global_register[3] = as_value(obj.get_ptr());
		env.m_local_register.push_back(as_value(obj.get_ptr()));
		env.m_local_frames.push_back(as_environment::frame_slot{kx_string("local"), as_value(obj.get_ptr())});
		env.set_target(target.get_ptr());
		// The five references are the local pointer, the stack entry, the global register, the
		// local register and the frame slot. The target has two: its local pointer and the
		// environment.
		EXPECT_EQ(5, obj->get_ref_count());
		EXPECT_EQ(2, target->get_ref_count());
	}
	EXPECT_EQ(1, obj->get_ref_count());
	EXPECT_EQ(1, target->get_ref_count());

	as_environment orphan(p.get_ptr());
	// This drops the last strong reference. An environment does not keep its player alive, so it
	// must read null afterwards.
	p = nullptr;
	EXPECT_EQ(nullptr, orphan.get_player());
}

} // namespace
} // namespace swfrt
