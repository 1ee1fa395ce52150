// Paths whose head is "this": the environment's target, in reads, writes, targets and host calls.
#include <string>

#include <gtest/gtest.h>

#include "swfrt/player/call_method.h"
#include "swfrt/player/sprite_instance.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;

// An empty list of with-scopes, so that lookups depend on the environment's target alone.
const array<with_stack_entry> this_path_no_with;

//! The movie's root clip a with the children clip and thisClip; a is the target.
struct ThisPathStage
{
	test::Stage stage;
	character* a;
	character* clip;
	character* this_clip;

	// Each clip and the root get a "field" with a different text, so the text that comes back
	// tells which object a path reached.
	ThisPathStage()
	{
		a = stage.addClip(stage.movie.get_ptr(), "a");
		clip = stage.addClip(a, "clip");
		this_clip = stage.addClip(a, "thisClip");
		a->set_member("field", as_value("a's"));
		a->set_member("thisValue", as_value(7));
		clip->set_member("field", as_value("clip's"));
		this_clip->set_member("field", as_value("thisClip's"));
		stage.movie->set_member("field", as_value("root's"));
		// The target is a and not the root; otherwise a path that wrongly started at the root
		// would give the same answers as "this".
		stage.env->set_target(a);
	}

	// Gives type and value as one text, such as "number:7", so a value of the right text but the
	// wrong type fails too.
	std::string read(const char* name) { return describe(stage.env->get_variable(name, this_path_no_with)); }
};

TEST(AsEnvironmentThisPath, VariablePathsStartingWithThisReadTheTarget)
{
	ThisPathStage s;
	// The table mixes the dot, slash and colon forms, also with a slash right before the colon,
	// and upper case. A missing step in the middle gives undefined and does not fall back to a
	// "field" found elsewhere.
	const struct
	{
		const char* name;
		const char* expected;
	} cases[] = {
		{"this.field", "string:a's"},
		{"this:field", "string:a's"},
		{"this/:field", "string:a's"},
		{"THIS.field", "string:a's"},
		{"this.clip.field", "string:clip's"},
		{"this/clip:field", "string:clip's"},
		{"this/clip/:field", "string:clip's"},
		{"this.missing.field", "undefined:undefined"},
		// Names that only begin with the letters keep their own meaning.
		{"thisClip.field", "string:thisClip's"},
		{"thisClip:field", "string:thisClip's"},
		{"thisValue", "number:7"},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, s.read(c.name)) << c.name;
	// The bare word gives the target object itself, which a comparison of texts could not prove.
	EXPECT_EQ(s.a, s.stage.env->get_variable("this", this_path_no_with).to_object());
}

TEST(AsEnvironmentThisPath, TargetsAndWritesThroughThis)
{
	ThisPathStage s;
	as_environment* env = s.stage.env;
	// A trailing dot adds nothing to the path, and "/.." climbs from a to its parent, the root.
	// The head must match as a whole word: "thisClip" is the child of that name and "thi" finds
	// nothing.
	const struct
	{
		const char* path;
		as_object* expected;
	} cases[] = {
		{"this", s.a},
		{"this.", s.a},
		{"this.clip", s.clip},
		{"this/clip", s.clip},
		{"this/..", s.stage.movie.get_ptr()},
		{"thisClip", s.this_clip},
		{"this.nothing", nullptr},
		{"thi", nullptr},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.expected, env->find_target(c.path)) << c.path;
		// A path wrapped in a value has to resolve exactly like the plain text.
		EXPECT_EQ(c.expected, env->find_target(as_value(c.path))) << "as a value: " << c.path;
	}

	env->set_variable("this.written", as_value(5), this_path_no_with);
	env->set_variable("this/clip:field", as_value("changed"), this_path_no_with);
	EXPECT_EQ("number:5", describe(test::member(s.a, "written")));
	EXPECT_EQ("string:changed", describe(test::member(s.clip, "field")));
	// The root must stay untouched, which shows that the write went to the target and did not leak
	// to the top of the movie.
	EXPECT_EQ("undefined:undefined", describe(test::member(s.stage.movie.get_ptr(), "written")));

	// "this/clip" starts from the current target a and moves the target to clip. The next call
	// then passes the root as second argument, but "this" still means clip, not the root.
	env->set_target(as_value("this/clip"), s.stage.movie.get_ptr());
	EXPECT_EQ(s.clip, env->get_target());
	env->set_target(as_value("this"), s.stage.movie.get_ptr());
	EXPECT_EQ(s.clip, env->get_target()) << "\"this\" keeps the target where it is";

	// This environment has a player, but set_target was never called on it.
	as_environment detached(s.stage.p.get_ptr());
	EXPECT_EQ(nullptr, detached.find_target("this")) << "no target, nothing to name";
	EXPECT_EQ("undefined:undefined", describe(detached.get_variable("this.field", this_path_no_with)));
}

// The function remembers its argument on the clip it runs in and answers a text.
const char* const k_this_path_movie = R"(movie fws size 0,9600,0,6400 rate 30 frames 1
doaction
DefineFunction "setHaveLimitBreak" params on
Push "limitBreak"
Push "on"
GetVariable
SetVariable
Push "set:"
Push "on"
GetVariable
Add2
Return
EndFunction
Stop
endactions
show
end
)";

TEST(AsEnvironmentThisPath, TheHostCallsAFunctionNamedThroughThis)
{
	test::LoadedMovie m("this_path_host", k_this_path_movie);
	// The frame has to run first, because its actions are what define setHaveLimitBreak on the
	// clip.
	m.frame();
	sprite_instance* movie = m.clip();
	ASSERT_NE(nullptr, movie);
	const as_value on[] = {as_value(true)};
	EXPECT_STREQ("set:true", movie->call_method("this.setHaveLimitBreak", on, 1).c_str());
	// The function's SetVariable wrote to the clip it was called on, so the argument can be read
	// back there as a boolean, while the returned text was joined from "set:" and the argument.
	EXPECT_EQ("boolean:true", describe(test::member(movie, "limitBreak")));

	const as_value off[] = {as_value(false)};
	// The free function takes the environment and the clip explicitly. Passing false this time
	// makes sure that the member was written again and is not left over from the first call.
	EXPECT_STREQ("set:false", call_method(movie->get_environment(), movie, "this/:setHaveLimitBreak", off, 1).c_str());
	EXPECT_EQ("boolean:false", describe(test::member(movie, "limitBreak")));
	EXPECT_STREQ("", movie->call_method("this.noSuchFunction", on, 1).c_str());
	// Arguments and results must be off the stack after all three calls, including the one that
	// found no function.
	EXPECT_EQ(0, movie->get_environment()->stack_size());
}

} // namespace
} // namespace swfrt
