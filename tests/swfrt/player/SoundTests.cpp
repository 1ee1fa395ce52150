// The Sound class: inert without a sound handler, reaching one when the host installs it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/sound_handler.h"
#include "swfrt/player/as_sound.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/ClipTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::describe;
using test::LogLines;

//! Records what reaches it; sound ids count up from 7.
class RecordingSoundHandler : public sound_handler
{
public:
	int create_sound(const void*, int, int, int, int, bool) override { return m_next_id++; }
	void append_sound_data(int, const void*, int) override {}
	void play_sound(int id, int loops) override
	{
		m_calls.push_back("play " + std::to_string(id) + " " + std::to_string(loops));
	}
	void stop_sound(int id) override { m_calls.push_back("stop " + std::to_string(id)); }
	void release_sound(int id) override { m_calls.push_back("release " + std::to_string(id)); }
	bool is_sound_available() override { return true; }

	int m_next_id = 7;
	std::vector<std::string> m_calls;
};

//! A movie exporting a sound as "beep" and a clip as "box".
const char* const k_sound_movie = "movie fws\nsound id 1 format 3 rate 0 count 4 data 0000000000000000\n"
								  "sprite id 2\nshow\nendsprite\n"
								  "export 1 beep 2 box\nshow\nend\n";

//! Runs actions in the root clip's environment; the value left on top, or undefined.
as_value runInClip(test::LoadedMovie& movie, const std::string& name, const std::string& actions)
{
	as_environment* env = movie.clip()->get_environment();
	// The clip's stack may already hold values, so only something above this depth counts as the
	// script's result. A script that leaves nothing new gives undefined, and older entries stay
	// untouched.
	const int depth = env->stack_size();
	action_buffer ab = test::assemble(name, actions);
	ab.execute(env);
	return env->stack_size() > depth ? env->pop() : as_value();
}

//! "s = new Sound(this)" and then the given calls on s.
std::string withSound(const std::string& calls)
{
	// The name "s" is pushed first and waits at the bottom of the stack. NewObject takes the class
	// name, the count 1 and the argument above it and leaves the object, so SetVariable then finds
	// the name and the value it needs.
	return "Push \"s\"\nPush \"this\"\nGetVariable\nPush 1 \"Sound\"\nNewObject\nSetVariable\n" + calls;
}

std::string soundCall(const char* method, const std::string& pushArgs)
{
	// pushArgs must end with the argument count, and the arguments before it go last to first:
	// "Push 3 0 2" means two arguments, 0 and then 3. The call leaves a result on the stack, which
	// the caller pops when a later value matters.
	return pushArgs + "Push \"s\"\nGetVariable\nPush \"" + method + "\"\nCallMethod\n";
}

TEST(SoundClass, WithoutAHandlerNothingPlaysAndOnlyMissingArgumentsAreLogged)
{
	test::LoadedMovie movie("sound_no_handler", k_sound_movie);
	ASSERT_TRUE(movie.clip());
	LogLines log;
	// Every call's result is popped, so the value left on top is the "position" read at the end.
	// The second setVolume passes a count of 0 and is the one call expected to log.
	const std::string script =
		withSound(soundCall("attachSound", "Push \"beep\" 1\n") + "Pop\n" + soundCall("setVolume", "Push 50 1\n")
			+ "Pop\n" + soundCall("start", "Push 0 2 2\n") + "Pop\n" + soundCall("stop", "Push 0\n") + "Pop\n"
			+ soundCall("setVolume", "Push 0\n") + "Pop\n" + "Push \"s\"\nGetVariable\nPush \"position\"\nGetMember\n");
	EXPECT_EQ("undefined:undefined", describe(runInClip(movie, "sound_inert", script)));
	EXPECT_EQ(std::vector<std::string>{"set volume of sound needs one argument\n"}, log.lines());
	as_value s;
	movie.clip()->get_member("s", &s);
	ASSERT_TRUE(cast_to<as_sound>(s.to_object()));
	EXPECT_EQ(-1, cast_to<as_sound>(s.to_object())->get_sound_id()) << "no sample exists without a handler";
	EXPECT_TRUE(s.to_object()->is(18) && s.to_object()->is(0) && !s.to_object()->is(17));
}

TEST(SoundClass, AHandlerPlaysTheAttachedSample)
{
	RecordingSoundHandler handler;
	// The handler stays installed around the movie's whole scope, because the release of the
	// sample arrives only when the movie is destroyed.
	set_sound_handler(&handler);
	{
		test::LoadedMovie movie("sound_handler", k_sound_movie);
		ASSERT_TRUE(movie.clip());
		LogLines log;
		// "BEEP" finds the export "beep", so names match in any case. The first start has the
		// arguments 0 and 3 and is recorded as "play 7 3"; the second has only 0 and plays with 0
		// loops. "box" names a sprite, and it and "none" produce a single NULL line between them.
		runInClip(movie, "sound_play",
			withSound(soundCall("attachSound", "Push \"BEEP\" 1\n") + soundCall("start", "Push 3 0 2\n")
				+ soundCall("start", "Push 0 1\n") + soundCall("stop", "Push 0\n")
				+ soundCall("attachSound", "Push \"box\" 1\n") + soundCall("attachSound", "Push \"none\" 1\n")
				+ soundCall("attachSound", "Push 0\n")));
		EXPECT_EQ((std::vector<std::string>{"play 7 3", "play 7 0", "stop 7"}), handler.m_calls);
		EXPECT_EQ(
			(std::vector<std::string>{"sound sample is NULL\n", "attach sound needs one argument\n"}), log.lines());
		// Cleared just before the scope closes, so that what is recorded afterwards comes from
		// tearing the movie down.
		handler.m_calls.clear();
	}
	set_sound_handler(nullptr);
	EXPECT_EQ(std::vector<std::string>{"release 7"}, handler.m_calls) << "the movie's sample, not the Sound, owns it";
}

TEST(SoundClass, MethodsOnAnotherObjectDoNothing)
{
	RecordingSoundHandler handler;
	set_sound_handler(&handler);
	smart_ptr<player> p = test::makePlayer();
	smart_ptr<as_object> other = test::makeObject(p.get_ptr());
	LogLines log;
	// The natives get a plain object as this, with a handler installed that would record any sound
	// call. as_sound_volume is also called without its argument; the empty log shows that the kind
	// of object is checked before the arguments are.
	test::callNative(as_sound_start, other.get_ptr(), {}, p.get_ptr());
	test::callNative(as_sound_stop, other.get_ptr(), {}, p.get_ptr());
	test::callNative(as_sound_attach, other.get_ptr(), {}, p.get_ptr());
	test::callNative(as_sound_volume, other.get_ptr(), {}, p.get_ptr());
	set_sound_handler(nullptr);
	EXPECT_TRUE(handler.m_calls.empty());
	EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace swfrt
