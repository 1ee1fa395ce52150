// Interval timers and the global functions trace, ASSetPropFlags and getVersion.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_timer.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/root.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/CoreClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callOn;

// The log the tests compare. Each firing adds one line: "fired", then " on " and the id of the
// this object if there is one, then the arguments, as in "fired on o 1". A native function cannot
// capture anything, so the log is a static, and the fixture empties it before each test.
std::vector<std::string> s_fired;

void timerFired(const fn_call& fn)
{
	std::string line = "fired";
	// A timer made from a plain function gives no this object, so its line goes straight from
	// "fired" to the arguments.
	if (fn.this_ptr)
		line += " on " + test::text(test::member(fn.this_ptr, "id"));
	for (int i = 0; i < fn.nargs; ++i)
		line += " " + test::text(fn.arg(i));
	s_fired.push_back(line);
}

// The timer that timerFiredAndCleared clears. It must be set before the advance that fires the
// timer, because the callback reads it then.
as_value s_self_clearing;

void timerFiredAndCleared(const fn_call& fn)
{
	// The firing is recorded first, then the timer is cleared from inside its own call, while the
	// root is still advancing.
	timerFired(fn);
	callOn(as_global_clearinterval, as_value(), {s_self_clearing}, fn.env);
}

struct IntervalTimer : public ::testing::Test
{
	test::Stage stage;

	IntervalTimer() { s_fired.clear(); }
	// Calls the native directly with an undefined this. The answer holds the timer, or no object
	// when the arguments are refused.
	as_value set(const std::vector<as_value>& args) { return callOn(as_global_setinterval, as_value(), args, stage.env); }
	//! Advances the root n times by dt; "fired" lines per advance, "-" when nothing fired.
	std::string advance(int n, float dt)
	{
		std::string out;
		for (int i = 0; i < n; ++i)
		{
			// Only the growth of the log counts, so lines from earlier advances do not matter. Six
			// advances that fire on every second one give "-1-1-1".
			const size_t before = s_fired.size();
			stage.r->advance(dt, false);
			out += s_fired.size() == before ? "-" : std::to_string(s_fired.size() - before);
		}
		return out;
	}
};

TEST_F(IntervalTimer, HundredMillisecondsInFiftyMillisecondStepsFireEverySecondAdvance)
{
	const as_value timer = set({test::native(timerFired), as_value(100), as_value("a"), as_value("b")});
	ASSERT_NE(nullptr, cast_to<as_timer>(timer.to_object()));
	EXPECT_TRUE(timer.to_object()->is(37) && timer.to_object()->is(0) && !timer.to_object()->is(30));
	// The interval is in milliseconds and the advance in seconds. The first 0.05 brings the timer
	// to 50 of its 100 ms, the second to 100, where it fires and starts over.
	EXPECT_EQ("-1-1-1", advance(6, 0.05f));
	EXPECT_EQ("fired a b", s_fired[0]);
}

TEST_F(IntervalTimer, LongAdvancesFireOncePerAdvance)
{
	set({test::native(timerFired), as_value(100)});
	// Each advance of 250 ms spans two whole intervals but fires once. Over the three advances 750
	// ms pass, and there are three firings, not seven.
	EXPECT_EQ("111", advance(3, 0.25f));
}

TEST_F(IntervalTimer, ZeroFiresEveryAdvanceAndNaNNever)
{
	set({test::native(timerFired), as_value(0)});
	EXPECT_EQ("11", advance(2, 0.01f));
	s_fired.clear();
	// "soon" converts to NaN, which no elapsed time reaches, not even ten seconds. The second
	// stage keeps the zero timer above from adding lines to the log, which both stages share.
	test::Stage other;
	callOn(as_global_setinterval, as_value(), {test::native(timerFired), as_value("soon")}, other.env);
	other.r->advance(10.0f, false);
	EXPECT_TRUE(s_fired.empty());
}

TEST_F(IntervalTimer, ObjectFormCallsTheNamedMethodOnTheObject)
{
	smart_ptr<as_object> obj = test::makeObject(stage.p.get_ptr());
	obj->set_member("id", as_value("o"));
	obj->set_member("tick", test::native(timerFired));
	// Three refused forms: an object without the named method, a function without an interval, and
	// a number where the function or object belongs. None leaves a timer behind, or the log
	// checked below would hold more than one line.
	EXPECT_EQ(nullptr, set({as_value(obj.get_ptr()), as_value("missing"), as_value(10)}).to_object());
	EXPECT_EQ(nullptr, set({test::native(timerFired)}).to_object()) << "no interval";
	EXPECT_EQ(nullptr, set({as_value(3), as_value(10)}).to_object());
	set({as_value(obj.get_ptr()), as_value("TICK"), as_value(10), as_value(1)});
	advance(1, 0.02f);
	// "TICK" found the member set as "tick", so the method name matches in any case. The object
	// arrives as this, which gives the id "o", and the value after the interval arrives as the
	// argument 1.
	EXPECT_EQ((std::vector<std::string>{"fired on o 1"}), s_fired);
}

TEST_F(IntervalTimer, ClearIntervalStopsTheTimerAndIgnoresAnythingElse)
{
	const as_value timer = set({test::native(timerFired), as_value(10)});
	// Neither call stops the timer: 5 is not a timer, and the second call has one argument too
	// many although its first is the right one. The firing after them proves it.
	callOn(as_global_clearinterval, as_value(), {as_value(5)}, stage.env);
	callOn(as_global_clearinterval, as_value(), {timer, as_value(1)}, stage.env);
	EXPECT_EQ("1", advance(1, 0.02f));
	callOn(as_global_clearinterval, as_value(), {timer}, stage.env);
	// Clearing a timer that is already stopped has no effect.
	callOn(as_global_clearinterval, as_value(), {timer}, stage.env);
	EXPECT_EQ("--", advance(2, 0.02f));

	s_self_clearing = set({test::native(timerFiredAndCleared), as_value(10)});
	// The timer fires in the first advance, clears itself there, and stays silent in the next two.
	EXPECT_EQ("1--", advance(3, 0.02f));
	// The static outlives the stage, so it must not go on holding a timer of that stage's player.
	s_self_clearing = as_value();
}

TEST_F(IntervalTimer, ListedTimerSurvivesTheCollector)
{
	// The root collects on its first advance and every two seconds; only the list holds the timer.
	set({test::native(timerFired), as_value(10)});
	EXPECT_EQ(1, stage.r->get_advance_listeners().size());
	// Four steps of 1.5 seconds cover six seconds, so collections fall between the firings. A
	// timer lost to one of them would show as "-".
	EXPECT_EQ("1111", advance(4, 1.5f));
}

TEST(IntervalTimerScript, SetIntervalFromAFrameScriptFiresWithTheRootsAdvance)
{
	// Arguments are pushed last first, so the script calls setInterval(tick, 100, "a", "b") and
	// stores the answer in t, whose name lies below them. tick appends v and w to the log through
	// a path from the root, so it reads and writes the clip's own member.
	test::LoadedMovie m("interval_script", "movie fws size 0,9600,0,6400 rate 30 frames 1\n"
										   "doaction\n"
										   "DefineFunction \"tick\" params v,w\n"
										   "Push \"/:log\" \"/:log\"\nGetVariable\nPush \"v\"\nGetVariable\nAdd2\n"
										   "Push \"w\"\nGetVariable\nAdd2\nSetVariable\nEndFunction\n"
										   "Push \"log\" \"\"\nSetVariable\n"
										   "Push \"t\" \"b\" \"a\" 100 \"tick\"\nGetVariable\n"
										   "Push 4 \"setInterval\"\nCallFunction\nSetVariable\nStop\n"
										   "endactions\nshow\nend\n");
	ASSERT_TRUE(m.clip());
	std::string seen;
	for (int i = 0; i < 6; ++i)
	{
		m.r->advance(0.05f, false);
		// The log is cumulative, so a firing shows as one more "ab" than after the advance before.
		// That happens in the third and the fifth advance.
		seen += test::memberText(m.clip(), "log") + ";";
	}
	// The timer is made by the first advance's frame, then needs two more advances per firing.
	EXPECT_EQ(";;ab;ab;abab;abab;", seen);
	EXPECT_NE(nullptr, cast_to<as_timer>(test::member(m.clip(), "t").to_object()));
}

TEST(GlobalFunctions, TraceLogsTheConvertedTextAndUndefinedWithoutArgument)
{
	smart_ptr<player> p = test::makePlayer();
	as_environment env(p.get_ptr());
	test::LogLines log;
	callOn(as_global_trace, as_value(), {as_value(2.5)}, &env);
	callOn(as_global_trace, as_value(), {}, &env);
	EXPECT_EQ((std::vector<std::string>{"2.5\n", "undefined\n"}), log.lines());
}

TEST(GlobalFunctions, GetVersionAnswersLinux)
{
	EXPECT_STREQ("LINUX", test::callNative(as_global_get_version, nullptr, {}).to_string());
}

//! The members of obj whose enumeration for..in sees, in any order, sorted.
std::string propFlagsVisible(player* p, as_object* obj)
{
	// A new environment starts with an empty stack, so everything read from its bottom up is a
	// name that enumerate pushed.
	as_environment env(p);
	obj->enumerate(&env);
	std::vector<std::string> names;
	for (int i = 0; i < env.stack_size(); ++i)
		names.push_back(env.bottom(i).to_string());
	std::sort(names.begin(), names.end());
	std::string out;
	for (const std::string& n : names)
		out += n + " ";
	return out;
}

TEST(GlobalFunctions, AsSetPropFlagsHidesProtectsAndFollowsTheVersionRule)
{
	smart_ptr<player> p = test::makePlayer();
	as_environment env(p.get_ptr());
	// Flags stay on a member once set, so each case starts from an object of its own.
	const auto fresh = [&]() {
		smart_ptr<as_object> obj = test::makeObject(p.get_ptr());
		obj->set_member("a", as_value(1));
		obj->set_member("b", as_value(2));
		return obj;
	};
	smart_ptr<as_object> hidden = fresh();
	// Undefined in place of the names means all members, and the bit 1 hides them from
	// enumeration.
	callOn(as_global_assetpropflags, as_value(), {as_value(hidden.get_ptr()), as_value(), as_value(1)}, &env);
	EXPECT_EQ("", propFlagsVisible(p.get_ptr(), hidden.get_ptr()));
	smart_ptr<as_object> both_zero = fresh();
	// With undefined for the names and both masks zero, the members are hidden as well, although
	// no bit is named.
	callOn(as_global_assetpropflags, as_value(),
		{as_value(both_zero.get_ptr()), as_value(), as_value(0), as_value(0)}, &env);
	EXPECT_EQ("", propFlagsVisible(p.get_ptr(), both_zero.get_ptr()));

	// The names come as the numbered members of an object. "A" selects the member a, since case
	// does not matter, and 7 names no member and changes nothing.
	smart_ptr<as_object> names = test::makeObject(p.get_ptr());
	names->set_member("0", as_value("A"));
	names->set_member("1", as_value(7));
	smart_ptr<as_object> locked = fresh();
	callOn(as_global_assetpropflags, as_value(),
		{as_value(locked.get_ptr()), as_value(names.get_ptr()), as_value(4), as_value(0)}, &env);
	locked->set_member("a", as_value(10));
	locked->set_member("b", as_value(20));
	EXPECT_EQ(1, test::member(locked.get_ptr(), "a").to_number()) << "read-only keeps the old value";
	EXPECT_EQ(20, test::member(locked.get_ptr(), "b").to_number());
	// Only the bit 4 was set, so a is read-only but still enumerated.
	EXPECT_EQ("a b ", propFlagsVisible(p.get_ptr(), locked.get_ptr()));

	// Outside a version-5 movie the three-argument form only adds bits.
	callOn(as_global_assetpropflags, as_value(),
		{as_value(locked.get_ptr()), as_value(names.get_ptr()), as_value(1)}, &env);
	// The read-only bit of the earlier call is still there beside the new one: 4 and 1 together.
	EXPECT_EQ(as_value::DONT_ENUM | as_value::READ_ONLY, locked->find_own_member("a")->get_flags());

	test::LogLines log;
	callOn(as_global_assetpropflags, as_value(), {as_value(), as_value(), as_value(1)}, &env);
	EXPECT_EQ((std::vector<std::string>{"error: assetpropflags for NULL object\n"}), log.lines());
}

TEST(GlobalFunctions, AsSetPropFlagsInAVersionFiveMovieClearsFirst)
{
	test::LoadedMovie movie("propflags_v5", "movie fws version 5 frames 1\nshow\n");
	ASSERT_TRUE(movie.clip());
	ASSERT_EQ(5, movie.r->get_movie_version());
	as_environment env(movie.p.get_ptr());
	smart_ptr<as_object> obj = test::makeObject(movie.p.get_ptr());
	obj->set_member("a", as_value(1));
	smart_ptr<as_object> names = test::makeObject(movie.p.get_ptr());
	names->set_member("n", as_value("a"));
	// The explicit clear mask of 0 takes this call out of the version rule, so a gets the bits 1
	// and 4.
	callOn(as_global_assetpropflags, as_value(), {as_value(obj.get_ptr()), as_value(names.get_ptr()), as_value(5),
		as_value(0)}, &env);
	callOn(as_global_assetpropflags, as_value(), {as_value(obj.get_ptr()), as_value(names.get_ptr()), as_value(2)},
		&env);
	// Without a clear mask, version 5 drops the old bits before setting the new: 5 becomes 2.
	// Under the rule for other versions it would be 7.
	EXPECT_EQ(as_value::DONT_DELETE, obj->find_own_member("a")->get_flags());
}

} // namespace
} // namespace swfrt
