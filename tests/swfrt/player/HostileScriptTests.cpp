// Scripts that change what a call writes into while it runs, deep or endless scripts, and the
// array indices kept as names.
#include <string>

#include <gtest/gtest.h>

#include "swfrt/player/as_array.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_property.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;

//! The array the getter below grows, besides its own object.
as_array* s_grown = nullptr;

//! A getter that adds enough members to its object (and elements to s_grown) to move their
//! storage, then answers 7.
void growing_getter(const fn_call& fn)
{
	for (int i = 0; i < 200; ++i)
	{
		if (fn.this_ptr)
			fn.this_ptr->set_member(kx_stringi(("m" + std::to_string(i)).c_str()), as_value(i));
		if (s_grown)
			s_grown->push(as_value(i));
	}
	*fn.result = as_value(7);
}

//! q with the property p of the getter above, and x already a member.
struct GrowingGetter
{
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_object> q = test::makeObject(p.get_ptr());
	smart_ptr<as_array> a{new (swf::MEMHINT_DEFAULT) as_array(p.get_ptr())};
	as_value bound;

	//! The property as a member stores it: bound to no object yet.
	static as_value property()
	{
		smart_ptr<as_property> prop(new (swf::MEMHINT_DEFAULT) as_property(test::native(growing_getter), as_value()));
		as_value stored;
		stored.set_property(prop.get_ptr());
		return stored;
	}

	GrowingGetter()
	{
		q->set_member("p", property());
		q->set_member("x", as_value(0));
		a->push(as_value(0));
		s_grown = a.get_ptr();
		// The value a GetMember leaves on the stack: the property bound to q, not yet read.
		q->get_member("p", &bound);
	}
	~GrowingGetter() { s_grown = nullptr; }
};

TEST(HostileScripts, AValueReadFromAGetterThatGrowsItsTablesIsStoredWhole)
{
	const struct
	{
		const char* write;
		void (*store)(GrowingGetter& g);
		as_value (*read)(GrowingGetter& g);
	} cases[] = {
		{"q.x = q.p", [](GrowingGetter& g) { g.q->set_member("x", g.bound); },
			[](GrowingGetter& g) { return test::member(g.q.get_ptr(), "x"); }},
		{"a[0] = q.p", [](GrowingGetter& g) { g.a->set_member(0, g.bound); },
			[](GrowingGetter& g) { as_value v; g.a->get_member(0, &v); return v; }},
		{"a.push(q.p)", [](GrowingGetter& g) { g.a->push(g.bound); },
			[](GrowingGetter& g) { as_value v; g.a->get_member(g.a->size() - 1, &v); return v; }},
		{"x = q.p with q the target", [](GrowingGetter& g) {
			 as_environment env(g.p.get_ptr());
			 smart_ptr<character> clip(new (swf::MEMHINT_DEFAULT) character(g.p.get_ptr()));
			 clip->set_member("x", as_value(0));
			 clip->set_member("p", GrowingGetter::property());
			 g.q = clip.get_ptr();
			 env.set_target(clip.get_ptr());
			 as_value bound;
			 clip->get_member("p", &bound);
			 env.set_variable("x", bound, array<with_stack_entry>());
		 },
			[](GrowingGetter& g) { return test::member(g.q.get_ptr(), "x"); }},
	};
	for (const auto& c : cases)
	{
		GrowingGetter g;
		ASSERT_TRUE(g.bound.is_property());
		c.store(g);
		EXPECT_EQ("number:7", describe(c.read(g))) << c.write;
	}
}

TEST(HostileScripts, AResolveFunctionThatPopsItsCallersValuesLeavesTheStackWhole)
{
	test::Stage stage;
	action_buffer define = test::assemble("resolve_pops",
		"DefineFunction \"eater\" params n\nPop\nPop\nPop\nPop\nPop\nPop\nPush \"r\"\nReturn\nEndFunction");
	stage.run(define);
	smart_ptr<as_object> o = test::makeObject(stage.p.get_ptr());
	o->set_member("__resolve", test::member(stage.movie.get_ptr(), "eater"));
	stage.movie->set_member("o", as_value(o.get_ptr()));
	// The caller's own values lie below the object and the name; the function takes them all.
	action_buffer read = test::assemble("resolve_read", "Push \"below\" \"o\"\nGetVariable\nPush \"missing\"\nGetMember");
	stage.run(read);
	ASSERT_EQ(1, stage.env->stack_size());
	EXPECT_EQ("string:r", describe(stage.env->top(0)));
}

TEST(HostileScripts, CallsThatFanOutStopAfterTheScriptsAllowance)
{
	test::LogLines log;
	test::Stage stage;
	// Each call makes two more, down to the nesting limit: far more calls than could ever end.
	action_buffer ab = test::assemble("fan_out",
		"DefineFunction \"f\"\nPush 0 \"f\"\nCallFunction\nPop\nPush 0 \"f\"\nCallFunction\nPop\nEndFunction\n"
		"Push 0 \"f\"\nCallFunction\nPop\nPush \"after\" 1\nSetVariable");
	stage.run(ab);
	int stopped = 0;
	for (const std::string& line : log.lines())
		stopped += line.find("without finishing; it is stopped") != std::string::npos;
	EXPECT_EQ(1, stopped);
	// The whole script stops, its outermost run included.
	EXPECT_TRUE(test::member(stage.movie.get_ptr(), "after").is_undefined());
	// The next script gets a new allowance.
	action_buffer next = test::assemble("after_fan_out", "Push \"next\" 2\nSetVariable");
	stage.run(next);
	EXPECT_EQ("number:2", describe(test::member(stage.movie.get_ptr(), "next")));
}

TEST(HostileScripts, ALookupCostsTheScopesItMaySeeNotEveryLocalOfEveryCall)
{
	// f of 400 parameters calls itself 100 deep; the innermost call looks up an unknown name
	// 1000 times.
	std::string params;
	for (int i = 0; i < 400; ++i)
		params += (i ? ",p" : "p") + std::to_string(i);
	test::Stage stage;
	action_buffer ab = test::assemble("deep_locals",
		"DefineFunction \"f\" params " + params + "\n"
		"Push \"depth\" \"depth\"\nGetVariable\nIncrement\nSetVariable\n"
		"Push \"depth\"\nGetVariable\nPush 100\nLess2\nIf deeper\n"
		"Push \"i\" 0\nSetVariable\n"
		"loop:\nPush \"i\"\nGetVariable\nPush 1000\nLess2\nNot\nIf done\n"
		"Push \"unknown\"\nGetVariable\nPop\nPush \"i\" \"i\"\nGetVariable\nIncrement\nSetVariable\nJump loop\n"
		"done:\nJump out\n"
		"deeper:\nPush 0 \"f\"\nCallFunction\nPop\n"
		"out:\nEndFunction\n"
		"Push \"depth\" 0\nSetVariable\nPush 0 \"f\"\nCallFunction\nPop");
	const long before = as_environment::get_lookup_steps();
	action_run::start_script();
	stage.run(ab);
	const long steps = as_environment::get_lookup_steps() - before;
	EXPECT_EQ("number:1000", describe(test::member(stage.movie.get_ptr(), "i")));
	EXPECT_EQ("number:100", describe(test::member(stage.movie.get_ptr(), "depth")));
	// About 5000 lookups (and 100 calls) of a few scopes each; scanning every local of every
	// running call would cost 40,000 a lookup.
	EXPECT_LT(steps, 40000);
}

TEST(HostileScripts, ArrayIndicesBeyondTheDenseRangeReadBackByNumber)
{
	test::Stage stage;
	action_buffer ab = test::assemble("big_index",
		"Push \"a\" 0\nInitArray\nSetVariable\n"
		"Push \"a\"\nGetVariable\nPush 100000 7\nSetMember\n"
		"Push \"byNumber\" \"a\"\nGetVariable\nPush 100000\nGetMember\nSetVariable\n"
		"Push \"byName\" \"a\"\nGetVariable\nPush \"100000\"\nGetMember\nSetVariable\n"
		"Push \"below\" \"a\"\nGetVariable\nPush 99999\nGetMember\nSetVariable");
	stage.run(ab);
	EXPECT_EQ("number:7", describe(test::member(stage.movie.get_ptr(), "byNumber")));
	EXPECT_EQ("number:7", describe(test::member(stage.movie.get_ptr(), "byName")));
	EXPECT_TRUE(test::member(stage.movie.get_ptr(), "below").is_undefined());
}

//! Blocks still live after a player of its own ran the actions and went. A block keeps the
//! strings of the player that ran it: each run gets its own.
long blocksLeftByAPlayerRunning(const char* actions)
{
	const long before = test::liveBlocks();
	{
		action_buffer ab = test::assemble("native_cycle", actions);
		test::Stage stage;
		stage.run(ab);
	}
	return test::liveBlocks() - before;
}

TEST(HostileScripts, AGlobalNativeFunctionMadePartOfACycleGoesWithThePlayer)
{
	const struct
	{
		const char* name;
		const char* actions;
	} cases[] = {
		{"Boolean.me = Boolean", "Push \"Boolean\"\nGetVariable\nPush \"me\" \"Boolean\"\nGetVariable\nSetMember"},
		{"trace.prototype.back = trace",
			"Push \"trace\"\nGetVariable\nPush \"prototype\"\nGetMember\nPush \"back\" \"trace\"\nGetVariable\nSetMember"},
	};
	for (const auto& c : cases)
	{
		// The first run also fills the process's tag-loader and member tables, which stay.
		blocksLeftByAPlayerRunning(c.actions);
		EXPECT_EQ(0, blocksLeftByAPlayerRunning(c.actions)) << c.name;
	}
}

TEST(HostileScripts, ArraysHoldingThemselvesOrEachOtherGoWithThePlayer)
{
	const struct
	{
		const char* name;
		const char* actions;
	} cases[] = {
		{"a[0] = a", "Push \"a\" 0\nInitArray\nSetVariable\nPush \"a\"\nGetVariable\nPush 0 \"a\"\nGetVariable\nSetMember"},
		{"a[0] = b, b[1] = a",
			"Push \"a\" 0\nInitArray\nSetVariable\nPush \"b\" 0\nInitArray\nSetVariable\n"
			"Push \"a\"\nGetVariable\nPush 0 \"b\"\nGetVariable\nSetMember\n"
			"Push \"b\"\nGetVariable\nPush 1 \"a\"\nGetVariable\nSetMember"},
	};
	for (const auto& c : cases)
	{
		blocksLeftByAPlayerRunning(c.actions);
		EXPECT_EQ(0, blocksLeftByAPlayerRunning(c.actions)) << c.name;
	}
}

} // namespace
} // namespace swfrt
