// The host's calls into a movie's ActionScript, event names, and the actions that reach clips,
// timelines, URLs and fscommands.
#include <cstdarg>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{

namespace
{
namespace hostcall {


// SetDamage(n, s) answers its arguments joined; Five answers the number 5, FiveText "5".
const char* const k_functions_movie = R"(movie fws size 0,9600,0,6400 rate 30 frames 6
doaction
DefineFunction "SetDamage" params n,s
Push "n"
GetVariable
Push ":"
Add2
Push "s"
GetVariable
Add2
Return
EndFunction
DefineFunction "Five"
Push 5
Return
EndFunction
DefineFunction "FiveText"
Push "5"
Return
EndFunction
Stop
endactions
show
show
show
show
label 5
show
show
end
)";

struct FsCommand
{
	// Copies of the texts, so they can be compared after the callback's pointers are gone.
	std::string command;
	std::string arguments;
	// Not owned; compared while the movie is still loaded.
	character* movie;
};

// Built at first use and shared by the whole program, so a test clears it before it records.
std::vector<FsCommand>& commands()
{
	static std::vector<FsCommand> s_commands;
	return s_commands;
}

// The callback gets no context argument, so what it sees has to go to the shared list.
void recordFsCommand(character* movie, const char* command, const char* arguments)
{
	commands().push_back(FsCommand{command, arguments, movie});
}

// Turns variable arguments into the va_list that call_method_args takes. The pointer it returns is
// to text kept by the callee, which the next call overwrites.
const char* parsedCall(sprite_instance* clip, const char* name, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	// Held in a variable because va_end has to run between the call and the return.
	const char* result = clip->call_method_args(name, format, args);
	va_end(args);
	return result;
}

} // namespace hostcall

} // namespace

TEST(HostCalls, FormattedArgumentsArriveInOrderAndTheTextIsTheResults)
{
	test::LoadedMovie m("host_parsed", hostcall::k_functions_movie);
	// The first frame's actions define the functions, so a call before this would find none of
	// them.
	m.frame();
	sprite_instance* movie = m.clip();
	// Compared at the end, after calls that succeed, give no text or find no function: each must
	// leave the stack as deep as it was.
	const int depth = movie->get_environment()->stack_size();
	// The comma and the space only separate the formats; the script receives 5 and "x" and joins
	// them with its own colon.
	EXPECT_STREQ("5:x", hostcall::parsedCall(movie, "SetDamage", "%d, %s", 5, "x"));
	// The wide text reaches the script as UTF-8, so its last letter comes back as two bytes. This
	// call goes through the root and separates its formats by a space alone.
	EXPECT_STREQ("2.5:w\xc3\xa9", m.r->call_method("SetDamage", "%f %ls", 2.5, L"w\u00e9"));
	const char* first = hostcall::parsedCall(movie, "FiveText", "");
	EXPECT_STREQ("5", first);
	hostcall::parsedCall(movie, "SetDamage", "%d,%d", 1, 2);
	EXPECT_STREQ("1:2", first) << "the text is overwritten by the next call";
	// Only a result that is itself a string is handed back: the number 5 gives an empty text,
	// where FiveText gives "5". A missing function gives an empty text as well, so the host can't
	// tell the two apart.
	EXPECT_STREQ("", hostcall::parsedCall(movie, "Five", ""));
	EXPECT_STREQ("", hostcall::parsedCall(movie, "NotAFunction", "%d", 3));
	EXPECT_EQ(depth, movie->get_environment()->stack_size());
}

TEST(HostCalls, AnUnknownFormatLetterRejectsTheCall)
{
	test::LoadedMovie m("host_bad_format", hostcall::k_functions_movie);
	m.frame();
	test::LogLines log;
	// %x would leave the 5 for %s to read as text: the call is not made at all.
	EXPECT_STREQ("", hostcall::parsedCall(m.clip(), "SetDamage", "%x %s", 5, "y"));
	ASSERT_FALSE(log.lines().empty());
	EXPECT_EQ("call_method_parsed('SetDamage','%x %s') -- invalid fmt '%x'\n", log.lines().back());
	// The length letter is part of the reported format, so the message shows %lx and not just the
	// x.
	EXPECT_STREQ("", hostcall::parsedCall(m.clip(), "SetDamage", "%lx", 5));
	EXPECT_EQ("call_method_parsed('SetDamage','%lx') -- invalid fmt '%lx'\n", log.lines().back());
	// A percent sign at the very end has no letter and is refused too. The 5 before it was well
	// formed, yet no argument may be left on the stack.
	EXPECT_STREQ("", hostcall::parsedCall(m.clip(), "SetDamage", "%d %", 5));
	EXPECT_EQ(0, m.clip()->get_environment()->stack_size());
}

TEST(HostCalls, ArgumentArraysAndTheirResultTexts)
{
	test::LoadedMovie m("host_array", hostcall::k_functions_movie);
	m.frame();
	// In the order of the parameters: the first entry becomes n.
	const as_value args[] = {as_value(7), as_value("seven")};
	EXPECT_STREQ("7:seven", m.r->call_method("SetDamage", args, 2).c_str());
	// The same rule as for formatted calls: a number result gives an empty text. With a count of 0
	// the array may be null.
	EXPECT_STREQ("", m.r->call_method("Five", nullptr, 0).c_str());
	EXPECT_STREQ("5", m.r->call_method("FiveText", nullptr, 0).c_str());
	EXPECT_STREQ("", m.r->call_method("missing", args, 2).c_str());
	EXPECT_EQ(0, m.clip()->get_environment()->stack_size());
}

TEST(HostCalls, EventNamesComeFromOneTableAndUnknownCodesAreInvalid)
{
	EXPECT_STREQ("onRelease_Outside", event_id(event_id::RELEASE_OUTSIDE).get_function_name().c_str());
	// 26 is the last code with a name; 27, the next one, and 200, far beyond, both give the same
	// fixed text.
	EXPECT_STREQ("onLoadStart", event_id(26).get_function_name().c_str());
	EXPECT_STREQ("INVALID", event_id(27).get_function_name().c_str());
	EXPECT_STREQ("INVALID", event_id(200).get_function_name().c_str());
	// The table is filled again at the next lookup, so clearing it loses no names.
	clear_standard_fnames();
	EXPECT_STREQ("onEnterFrame", event_id(event_id::ENTER_FRAME).get_function_name().c_str());
}

TEST(TimelineActions, GotoFrame2TakesALabelFirstThenANumber)
{
	test::LoadedMovie m("goto_frame2", hostcall::k_functions_movie);
	m.frame();
	sprite_instance* movie = m.clip();
	// Both readings are possible here: the label stands on the fifth frame, index 4, while the
	// number would mean index 5. The label wins.
	action_buffer by_label = test::assemble("goto2_label", "Push \"5\"\nGotoFrame2");
	by_label.execute(movie->get_environment());
	EXPECT_EQ(4, movie->get_current_frame()) << "the label '5' is frame index 4";
	// No frame is labelled 2, so the text is read as a number. It is used as an index counted from
	// 0 and not as a frame number counted from 1.
	action_buffer by_number = test::assemble("goto2_number", "Push \"2\"\nGotoFrame2 play");
	by_number.execute(movie->get_environment());
	EXPECT_EQ(2, movie->get_current_frame()) << "a number text is a frame index";
	EXPECT_EQ(character::PLAY, movie->get_play_state());
	// Neither an unknown text nor a boolean names a frame. Such an action is dropped whole: the
	// clip stays on frame 2 and also goes on playing.
	action_buffer neither = test::assemble("goto2_neither", "Push \"nowhere\"\nGotoFrame2\nPush true\nGotoFrame2");
	neither.execute(movie->get_environment());
	EXPECT_EQ(2, movie->get_current_frame());
	EXPECT_EQ(character::PLAY, movie->get_play_state());
	// Goes to 1, steps to 2 and 3, then back to 2.
	action_buffer simple = test::assemble("goto_simple", "GotoFrame 1\nNextFrame\nNextFrame\nPrevFrame\nPlay");
	simple.execute(movie->get_environment());
	EXPECT_EQ(2, movie->get_current_frame());
	EXPECT_EQ(character::PLAY, movie->get_play_state());
}

TEST(UrlActions, FsCommandsReachTheHostWithoutThePrefix)
{
	test::LoadedMovie m("fscommand", hostcall::k_functions_movie);
	m.frame();
	register_fscommand_callback(hostcall::recordFsCommand);
	// The list may still hold commands from an earlier test.
	hostcall::commands().clear();
	// The actions run in this child, but the host is handed the main movie.
	sprite_instance* child = m.clip()->add_empty_movieclip("child", 16384);
	// Three actions, but two commands: the prefix is matched with its case, so the lower-case one
	// is not reported. In both forms of the action the target text carries the arguments.
	action_buffer ab = test::assemble("fscommand_actions",
		"GetURL \"FSCommand:quit\" \"now\"\nPush \"FSCommand:open\" \"menu 3\"\nGetURL2\n"
		"Push \"fscommand:lower\" \"\"\nGetURL2");
	ab.execute(child->get_environment());
	// Taken back before the checks, as a failing ASSERT leaves the test at once and the callback
	// would stay registered for later ones.
	register_fscommand_callback(nullptr);
	ASSERT_EQ(2u, hostcall::commands().size());
	EXPECT_EQ("quit", hostcall::commands()[0].command);
	EXPECT_EQ("now", hostcall::commands()[0].arguments);
	EXPECT_EQ(m.clip(), hostcall::commands()[0].movie);
	EXPECT_EQ("open", hostcall::commands()[1].command);
	EXPECT_EQ("menu 3", hostcall::commands()[1].arguments);
}

TEST(ClipActions, CloneAndRemoveSpritesByPath)
{
	test::LoadedMovie m("clone_remove", hostcall::k_functions_movie);
	m.frame();
	sprite_instance* movie = m.clip();
	sprite_instance* original = movie->add_empty_movieclip("original", 16384);
	original->set_member("tag", as_value("t"));
	// From the bottom up: the source, the new name and the depth.
	action_buffer clone = test::assemble("clone_actions", "Push \"original\" \"copy\" 16390\nCloneSprite");
	clone.execute(movie->get_environment());
	// A member set by script is copied to the clone.
	EXPECT_EQ("t", test::memberText(m.find("copy"), "tag"));
	action_buffer remove = test::assemble("remove_actions", "Push \"original\"\nRemoveSprite");
	remove.execute(movie->get_environment());
	// The clone does not depend on its source, and it sits at the very depth that was pushed.
	EXPECT_EQ("16390:copy", test::displayList(movie));
	EXPECT_EQ(0, movie->get_environment()->stack_size());
}

TEST(ClipActions, CountsBeyondTheStackTakeOnlyWhatIsThere)
{
	test::LoadedMovie m("counts_clamped", hostcall::k_functions_movie);
	m.frame();
	sprite_instance* movie = m.clip();
	// In the first case two values lie below the count, so a billion is cut to 2 and the popped
	// result leaves nothing. A negative count means no arguments: -5 leaves the 1 where it was.
	// 1e12 does not even fit a 32-bit integer and still has to end as the one or two values
	// present.
	const struct
	{
		const char* actions;
		int left;
	} cases[] = {{"Push 1 2 1000000000 \"SetDamage\"\nCallFunction\nPop", 0},
		{"Push 1 -5 \"SetDamage\"\nCallFunction\nPop", 1}, {"Push \"a\" 1 99999\nInitObject\nPop", 0},
		{"Push 1 2 1e12 \"Object\"\nNewObject\nPop", 0}, {"Push 3 1e9\nInitArray\nPop", 0}};
	as_environment* env = movie->get_environment();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.actions);
		// The negative count leaves a value behind, which would otherwise count towards the next
		// case.
		env->drop(env->stack_size());
		action_buffer ab = test::assemble("counts", c.actions);
		ab.execute(env);
		EXPECT_EQ(c.left, env->stack_size());
	}
}

TEST(HostCalls, AClassNobodyProvidesKeepsOneLoaderAndMakesNothing)
{
	smart_ptr<player> p = test::makePlayer();
	// Starts without loaders, so that the count below is that of this test.
	clear_shared_libs();
	const array<as_value> none;
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, action_buffer::load_as_plugin(p.get_ptr(), "Widget", none));
	EXPECT_EQ(nullptr, action_buffer::load_as_plugin(p.get_ptr(), "Widget", none));
	// Two requests but one message: the loader that failed is kept under the class name, and the
	// second request finds it instead of trying the file again.
	EXPECT_EQ("can't load shared library 'libWidget.so'\n", testing::internal::GetCapturedStdout());
	EXPECT_EQ(1, get_shared_libs().size());
	clear_shared_libs();
}

} // namespace swfrt
