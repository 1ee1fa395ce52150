// The native functions and callbacks of a FlashFX movie, written by swfwrite. The root's
// call0/call1/call2(f, ...) call the global function named f and keep its answer in
// this.result; the on... callbacks append to this.calls; the clip "page" keeps the language
// of its onChangeLanguage in this.lang.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "menus/FlashFX.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/kx_stringi.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/character.h"
#include "tests/support/MenuTestSupport.h"

namespace
{

//! callN(f, a, b...): this.result = f(a, b...).
std::string flashFxCaller(int count)
{
	// Two names, so count may be at most 2.
	static const char* const names[] = {"a", "b"};
	std::string text = "DefineFunction \"call" + std::to_string(count) + "\" params f";
	for (int i = 0; i < count; ++i)
		text += std::string(",") + names[i];
	// The object and the member name go on the stack first and stay beneath the call, so that
	// SetMember finds them under the answer CallFunction leaves.
	text += "\nPush \"this\"\nGetVariable\nPush \"result\"\n";
	// CallFunction pops the name, the count and then the arguments from the first on, so they are
	// pushed last to first. For count 2 the pushes are b, a, 2 and the value of f, which calls
	// f(a, b).
	for (int i = count - 1; i >= 0; --i)
		text += std::string("Push \"") + names[i] + "\"\nGetVariable\n";
	text += "Push " + std::to_string(count) + "\nPush \"f\"\nGetVariable\nCallFunction\nSetMember\nEndFunction\n";
	return text;
}

// The sprite is defined before place2 refers to its id. Its own action defines onChangeLanguage on
// the clip, apart from the root's functions, so a language seen there has travelled below the
// root.
std::string flashFxWriteMovie()
{
	std::string text = "movie fws version 8 size 0,20480,0,12000 rate 24 frames 1\n";
	text += "sprite id 1 frames 1\ndoaction\nDefineFunction \"onChangeLanguage\" params l\n"
			"Push \"this\"\nGetVariable\nPush \"lang\"\nPush \"l\"\nGetVariable\nSetMember\nEndFunction\n"
			"endactions\nshow\nendsprite\n";
	text += "place2 depth 1 id 1 name page\n";
	text += "doaction\n";
	text += flashFxCaller(0) + flashFxCaller(1) + flashFxCaller(2);
	text += menuTestRecorder("onReceiveCursorState", {"n", "s"}, "this");
	text += menuTestRecorder("onReceiveKeyState", {"c", "k", "p"}, "this");
	text += menuTestRecorder("onReceiveControllerState", {"c", "s"}, "this");
	// Starting with an empty string gives the recorders something to append to and makes an
	// untouched record read as "".
	text += "Push \"calls\" \"\"\nSetVariable\nStop\nendactions\nshow\nend\n";
	return menuTestCompileMovie("flashfx_natives", text);
}

//! Answers from its hooks what the tests set, and records what they were asked.
class FlashFxRecordingMovie : public swfrt::FlashFX
{
public:
	// Answers true where the plain FlashFX answers false, so a test can tell that the answer came
	// from this hook. The name may be null, when the script passes no argument.
	bool StartSound(const SoundEvent& sound) override
	{
		m_log.push_back(std::string("start ") + (sound.name ? sound.name : "(null)") + " " + number(sound.value));
		return true;
	}
	bool StopSound(const SoundEvent& sound) override
	{
		m_log.push_back(std::string("stop ") + (sound.name ? sound.name : "(null)") + " " + number(sound.value));
		return true;
	}
	// The category is null when the script gives one argument, which is then the id.
	const char* GetString(const char* category, const char* id) override
	{
		m_log.push_back(std::string("string ") + (category ? category : "(null)") + " " + (id ? id : "(null)"));
		return m_string;
	}
	// Takes "fr" and refuses the rest, so both outcomes can be tested.
	bool SetLanguage(const char* language) override
	{
		m_log.push_back(std::string("language ") + (language ? language : "(null)"));
		return language && std::string(language) == "fr";
	}
	// Packs both fields into one number, so the answer shows how the arguments were placed:
	// controller 1 and key 2 give 102.
	int GetKeyState(const KeyState& key) override
	{
		m_log.push_back("key " + std::to_string(key.controller) + " " + std::to_string(key.key));
		return 100 * key.controller + key.key;
	}
	bool GetGameData(const char* name, Data& value) override
	{
		m_log.push_back(std::string("get ") + (name ? name : "(null)") + " " + (value.value.is_undefined() ? "undefined" : text(value.value)));
		return true;
	}
	// Answers false where GetGameData answers true, which tells the two natives apart by their
	// result.
	bool SetGameData(const char* name, Data& value) override
	{
		m_log.push_back(std::string("set ") + (name ? name : "(null)") + " " + (value.value.is_undefined() ? "undefined" : text(value.value)));
		return false;
	}

	// The characters may lie in buffer, so they are copied into the returned string before it goes
	// out of scope.
	static std::string text(const swfrt::as_value& value)
	{
		swfrt::kx_string buffer;
		return value.to_string(buffer).c_str();
	}

	// %g drops trailing zeros, so 1.0 is logged as "1" and 0.5 as "0.5".
	static std::string number(float value)
	{
		char text[32];
		std::snprintf(text, sizeof text, "%g", value);
		return text;
	}

	std::vector<std::string> m_log;
	// Handed to the movie as it stands, so the text must outlive the call; the tests use a
	// literal. Null stands for a string that was not found.
	const char* m_string = nullptr;
};

// Holds one loaded recording movie for each test. Natives are called from inside the movie through
// call(), then the hooks' side is read with takeLog() and the movie's side with takeCalls() or
// member().
class FlashFxTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_startedFlash = menuTestStartFlash();
		s_movie = flashFxWriteMovie();
	}

	static void TearDownTestSuite()
	{
		menuTestFinishFlash(s_startedFlash);
	}

	void SetUp() override
	{
		ASSERT_FALSE(s_movie.empty());
		ASSERT_TRUE(load(m_fx));
		// The movie measures 20480 by 12000 twips, at 20 to the pixel 1024 by 600, so this
		// viewport maps cursor positions one to one and x 100 reads back as 100.
		m_fx.SetViewport(0, 0, 1024, 600);
	}

	void TearDown() override { m_fx.Unload(); }

	//! Loads the movie and runs its first frame, which defines the functions.
	static bool load(RenderFX& movie)
	{
		if (!movie.Load(s_movie.c_str(), nullptr))
			return false;
		movie.Update(40, true);
		return true;
	}

	//! Calls f with the arguments from the movie; the answer it kept.
	static swfrt::as_value call(RenderFX& movie, const char* f, std::vector<swfrt::as_value> args = {})
	{
		// The native's name goes first, then its arguments, whose number picks the caller:
		// "playSound" with "boom" and 0.5 becomes call2("playSound", "boom", 0.5). More than two
		// arguments would name a caller the movie lacks.
		std::vector<swfrt::as_value> all;
		all.emplace_back(f);
		all.insert(all.end(), args.begin(), args.end());
		const std::string caller = "call" + std::to_string(args.size());
		swfrt::character* root = movie.GetFlashRoot();
		// Clears the last answer, so that a call which never runs reads as undefined and not as
		// the result of the one before.
		root->set_member(swfrt::kx_stringi("result"), swfrt::as_value());
		movie.InvokeASCallback("_root", caller.c_str(), all.data(), static_cast<int>(all.size()));
		swfrt::as_value result;
		root->get_member(swfrt::kx_stringi("result"), &result);
		return result;
	}

	// "(none)" covers both a null object and a member that was never set, which keeps them apart
	// from an empty string.
	static std::string member(swfrt::as_object* object, const char* name)
	{
		swfrt::as_value value;
		if (!object || !object->get_member(swfrt::kx_stringi(name), &value))
			return "(none)";
		return text(value);
	}

	static std::string text(const swfrt::as_value& value)
	{
		swfrt::kx_string buffer;
		return value.to_string(buffer).c_str();
	}

	std::string takeCalls()
	{
		const std::string calls = member(m_fx.GetFlashRoot(), "calls");
		m_fx.SetMember("_root", "calls", "");
		return calls;
	}

	// The swap leaves the movie's log empty for the next group of calls.
	std::vector<std::string> takeLog()
	{
		std::vector<std::string> log;
		log.swap(m_fx.m_log);
		return log;
	}

	static std::string s_movie;
	static bool s_startedFlash;
	FlashFxRecordingMovie m_fx;
};

std::string FlashFxTest::s_movie;
bool FlashFxTest::s_startedFlash = false;

using FlashFxLog = std::vector<std::string>;

TEST_F(FlashFxTest, NativesPassTheirArgumentsToTheHooks)
{
	// One argument gives the sound a value of 1, a second replaces it, and with none the hook is
	// still called with a null name.
	EXPECT_TRUE(call(m_fx, "playSound", {"boom"}).to_bool());
	call(m_fx, "playSound", {"boom", 0.5});
	call(m_fx, "stopSound", {"boom"});
	EXPECT_TRUE(call(m_fx, "playSound").to_bool());
	EXPECT_EQ((FlashFxLog{"start boom 1", "start boom 0.5", "stop boom 1", "start (null) 1"}), takeLog());

	// m_string is still null here; the script gets an empty string, not null or undefined.
	swfrt::as_value text = call(m_fx, "getString", {"greeting"});
	EXPECT_TRUE(text.is_string());
	EXPECT_STREQ("", text.to_string());
	m_fx.m_string = "Bonjour";
	EXPECT_STREQ("Bonjour", call(m_fx, "getString", {"menu", "greeting"}).to_string());
	EXPECT_EQ((FlashFxLog{"string (null) greeting", "string menu greeting"}), takeLog());

	EXPECT_EQ(102.0, call(m_fx, "getKeyState", {1, 2}).to_number());
	// The missing key counts as 0, so the answer is 100 * 3 + 0.
	EXPECT_EQ(300.0, call(m_fx, "getKeyState", {3}).to_number());
	EXPECT_EQ((FlashFxLog{"key 1 2", "key 3 0"}), takeLog());

	EXPECT_TRUE(call(m_fx, "getGameData", {"gold", 5}).to_bool());
	EXPECT_FALSE(call(m_fx, "setGameData", {"gold"}).to_bool());
	EXPECT_EQ((FlashFxLog{"get gold 5", "set gold undefined"}), takeLog());

	EXPECT_TRUE(call(m_fx, "preloadGlyphs", {m_fx.Find("page")}).to_bool());
	// A value that is not a clip is answered with true as well.
	EXPECT_TRUE(call(m_fx, "preloadGlyphs", {"not a clip"}).to_bool());
}

TEST_F(FlashFxTest, PlainHooksAnswerFalseZeroOrNothing)
{
	// The base class itself, with no hook overridden, so these are the answers a host gets by
	// default.
	swfrt::FlashFX plain;
	ASSERT_TRUE(load(plain));
	EXPECT_FALSE(call(plain, "playSound", {"boom"}).to_bool());
	EXPECT_STREQ("", call(plain, "getString", {"a", "b"}).to_string());
	EXPECT_FALSE(call(plain, "setLanguage", {"fr"}).to_bool());
	EXPECT_EQ(0.0, call(plain, "getKeyState", {1}).to_number());
	EXPECT_FALSE(call(plain, "getGameData", {"gold"}).to_bool());
	RenderFX::Event event;
	EXPECT_TRUE(plain.CanHandleEvent(event));
	EXPECT_EQ(RenderFX::INPUT_NO_ANIMATIONS, plain.GetInputBehavior());
	// Of the four controllers checked, the first alone starts enabled.
	EXPECT_TRUE(plain.GetController(0)->enabled);
	for (int n = 1; n < 4; ++n)
		EXPECT_FALSE(plain.GetController(n)->enabled) << n;
	// TearDown unloads m_fx and not this local movie.
	plain.Unload();
}

TEST_F(FlashFxTest, AMovieOfAnotherHostReachesNoHook)
{
	// A RenderFX that is not a FlashFX has no hooks to offer, so the natives answer undefined.
	RenderFX other;
	ASSERT_TRUE(load(other));
	for (const char* native : {"playSound", "stopSound", "getString", "setLanguage", "preloadGlyphs", "getKeyState",
			 "getCursorState", "getGameData", "setGameData"})
	{
		SCOPED_TRACE(native);
		EXPECT_TRUE(call(other, native, {0}).is_undefined());
	}
	// m_fx is loaded at the same time; its empty log shows that the calls did not land on the
	// wrong host.
	EXPECT_TRUE(takeLog().empty());
	other.Unload();
}

TEST_F(FlashFxTest, CursorStatesAreOneObjectPerCursorKeptUpToDate)
{
	RenderFX::Cursor cursor;
	cursor.x = 100;
	cursor.y = 50;
	cursor.state = 1;
	m_fx.UpdateCursor(cursor, 2);
	swfrt::as_value first = call(m_fx, "getCursorState", {2});
	ASSERT_TRUE(first.is_object());
	EXPECT_EQ("100", member(first.to_object(), "x"));
	EXPECT_EQ("50", member(first.to_object(), "y"));
	EXPECT_EQ("1", member(first.to_object(), "state"));

	cursor.x = 300;
	cursor.state = 0;
	m_fx.UpdateCursor(cursor, 2);
	swfrt::as_value second = call(m_fx, "getCursorState", {2});
	// The same object is updated in place, so a script may keep the one it got and read new
	// positions from it.
	EXPECT_EQ(first.to_object(), second.to_object());
	EXPECT_EQ("300", member(second.to_object(), "x"));
	EXPECT_EQ("0", member(second.to_object(), "state"));
	// Without an argument, cursor 0.
	swfrt::as_value zero = call(m_fx, "getCursorState");
	ASSERT_TRUE(zero.is_object());
	EXPECT_NE(first.to_object(), zero.to_object());
	EXPECT_EQ(zero.to_object(), m_fx.GetCursorState(0));

	// Bad cursor numbers answer undefined.
	for (const swfrt::as_value& bad :
		{swfrt::as_value(4), swfrt::as_value(-1), swfrt::as_value(1.5), swfrt::as_value("2"),
			swfrt::as_value(std::nan("")), swfrt::as_value(1e300)})
		EXPECT_TRUE(call(m_fx, "getCursorState", {bad}).is_undefined()) << text(bad);
	// Numbers run from 0 to 3, and the C++ side answers null where the script gets undefined.
	// Fractions, strings such as "2", NaN and huge values are refused, not rounded or converted.
	EXPECT_EQ(nullptr, m_fx.GetCursorState(4));
	EXPECT_TRUE(call(m_fx, "getKeyState", {std::nan("")}).is_undefined());
}

TEST_F(FlashFxTest, CursorStateObjectsAreMadeAgainAfterUnload)
{
	ASSERT_NE(nullptr, m_fx.GetCursorState(1));
	m_fx.Unload();
	// Without a loaded movie there is no state object, even for a cursor that had one just before;
	// the next load makes it again on request.
	EXPECT_EQ(nullptr, m_fx.GetCursorState(1));
	ASSERT_TRUE(load(m_fx));
	swfrt::as_object* state = m_fx.GetCursorState(1);
	ASSERT_NE(nullptr, state);
	EXPECT_EQ("0", member(state, "state"));
}

TEST_F(FlashFxTest, PressAndReleaseAreReportedButMovesAreNot)
{
	RenderFX::Cursor cursor;
	cursor.x = 10;
	cursor.y = 10;
	cursor.state = 1;
	m_fx.UpdateCursor(cursor, 0);
	// A move with the button still held changes x but not state, so it leaves no entry in the
	// record.
	cursor.x = 40;
	m_fx.UpdateCursor(cursor, 0);
	cursor.state = 0;
	m_fx.UpdateCursor(cursor, 0);
	// Cursor 5 is past the last one and is dropped without a callback.
	m_fx.UpdateCursor(cursor, 5);
	EXPECT_EQ("onReceiveCursorState(0,1);onReceiveCursorState(0,0);", takeCalls());

	swfrt::FlashFX::KeyState key;
	key.controller = 1;
	key.key = 38;
	key.pressed = 1;
	m_fx.SendKeyState(key);
	swfrt::FlashFX::ControllerState controller;
	controller.controller = 2;
	controller.state = 1;
	m_fx.SendControllerState(controller);
	// The pressed field reaches the movie as the number 1, while the controller's state 1 arrives
	// as the boolean true.
	EXPECT_EQ("onReceiveKeyState(1,38,1);onReceiveControllerState(2,true);", takeCalls());
}

TEST_F(FlashFxTest, ALanguageTheHostTakesIsBroadcastToEveryClip)
{
	// With no argument or with two, the native answers false before the hook is asked, as the
	// empty log shows.
	EXPECT_FALSE(call(m_fx, "setLanguage").to_bool());
	EXPECT_FALSE(call(m_fx, "setLanguage", {"fr", "de"}).to_bool());
	EXPECT_TRUE(takeLog().empty());
	// The hook refuses "de", so nothing is broadcast and the clip never gets its lang member.
	EXPECT_FALSE(call(m_fx, "setLanguage", {"de"}).to_bool());
	EXPECT_EQ("(none)", member(m_fx.Find("page"), "lang"));
	EXPECT_TRUE(call(m_fx, "setLanguage", {"fr"}).to_bool());
	// The clip's own onChangeLanguage has run, so the broadcast goes below the root.
	EXPECT_EQ("fr", member(m_fx.Find("page"), "lang"));
	EXPECT_EQ((FlashFxLog{"language de", "language fr"}), takeLog());
}

} // namespace
