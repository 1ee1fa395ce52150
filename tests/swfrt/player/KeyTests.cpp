// The Key object: key state from the host, its constants and methods, and its listeners.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_key.h"
#include "tests/swfrt/player/BuiltinClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callMember;
using test::describe;
using test::LogLines;
using test::member;

// Finds Key through the global object, as a script would, so the tests work on the same object
// that scripts see. The answer is null if that member is not an as_key.
as_key* theKey(player* p)
{
	return cast_to<as_key>(member(p->get_global(), "Key").to_object());
}

// One "arguments:code" entry per handler call, such as "0:number:37". The tests empty it after
// adding their listener, because it is shared between them.
std::vector<std::string> s_key_calls;

//! An onKeyDown handler: records its argument count and the code Key reads then.
void recordKeyDown(const fn_call& fn)
{
	as_key* key = theKey(fn.env->get_player());
	// Asking Key from inside the handler shows that its state is already updated when the
	// listeners are called.
	const as_value code = callMember(key, "getCode", {}, fn.env->get_player());
	s_key_calls.push_back(std::to_string(fn.nargs) + ":" + describe(code));
}

TEST(KeyClass, HostKeysReachTheScriptsMethods)
{
	test::Stage stage;
	player* p = stage.p.get_ptr();
	// A method call takes its arguments from the stack first, then their count, the object and the
	// method name. The same three programs run before and after the host's events, so only the key
	// state can change their answers.
	const std::string is_enter_down =
		test::pushPath("Key.ENTER") + "Push 1\n" + test::pushPath("Key") + "Push \"isDown\"\nCallMethod\n";
	const std::string code = "Push 0\n" + test::pushPath("Key") + "Push \"getCode\"\nCallMethod\n";
	const std::string ascii = "Push 0\n" + test::pushPath("Key") + "Push \"getAscii\"\nCallMethod\n";

	EXPECT_EQ("undefined:undefined", describe(test::runActions(stage, "key_ascii_before", ascii)))
		<< "no key has gone down yet";
	p->notify_key_event(13, true);
	EXPECT_EQ("boolean:true", describe(test::runActions(stage, "key_enter_down", is_enter_down)));
	EXPECT_EQ("number:13", describe(test::runActions(stage, "key_code_down", code)));
	// Code 13 reads as a string of one character, the carriage return.
	EXPECT_EQ("string:\r", describe(test::runActions(stage, "key_ascii_down", ascii)));
	p->notify_key_event(13, false);
	// Releasing the key ends isDown, while getCode keeps its answer.
	EXPECT_EQ("boolean:false", describe(test::runActions(stage, "key_enter_up", is_enter_down)));
	EXPECT_EQ("number:13", describe(test::runActions(stage, "key_code_up", code))) << "the last key stays";
}

TEST(KeyClass, CodesOutsideTheTableChangeNothingAndNotifyNobody)
{
	smart_ptr<player> p = test::makePlayer();
	as_key* key = theKey(p.get_ptr());
	ASSERT_NE(nullptr, key);
	smart_ptr<as_object> listener = test::makeObject(p.get_ptr());
	listener->set_member("onKeyDown", test::native(recordKeyDown));
	callMember(key, "addListener", {as_value(listener.get_ptr())}, p.get_ptr());
	s_key_calls.clear();

	// The table covers the codes 0 to 222, so these are the nearest ones outside at either end.
	// They leave the last key at 0 and getAscii undefined, as if no key had been pressed.
	key->set_key_down(223);
	key->set_key_down(-1);
	EXPECT_TRUE(s_key_calls.empty());
	EXPECT_EQ(0, key->get_last_key_pressed());
	EXPECT_TRUE(callMember(key, "getAscii", {}, p.get_ptr()).is_undefined());

	key->set_key_down(222);
	EXPECT_EQ("boolean:true", describe(callMember(key, "isDown", {as_value(222)}, p.get_ptr())));
	EXPECT_EQ("boolean:true", describe(callMember(key, "isDown", {as_value(222.9)}, p.get_ptr())))
		<< "the integer part is the code";
	// Asking about a code outside the table answers false, not undefined.
	EXPECT_EQ("boolean:false", describe(callMember(key, "isDown", {as_value(223)}, p.get_ptr())));
	EXPECT_EQ("boolean:false", describe(callMember(key, "isDown", {as_value(-1)}, p.get_ptr())));
	// The single entry belongs to 222. The refused codes above added none.
	EXPECT_EQ(std::vector<std::string>{"0:number:222"}, s_key_calls);
}

TEST(KeyClass, ListenersHearEachKeyDownOnceWithoutArguments)
{
	smart_ptr<player> p = test::makePlayer();
	as_key* key = theKey(p.get_ptr());
	smart_ptr<as_object> listener = test::makeObject(p.get_ptr());
	listener->set_member("onKeyDown", test::native(recordKeyDown));
	callMember(key, "addListener", {as_value(listener.get_ptr())}, p.get_ptr());
	// Adding a listener again does not list it twice, or each key below would be recorded twice.
	callMember(key, "addListener", {as_value(listener.get_ptr())}, p.get_ptr());
	s_key_calls.clear();

	p->notify_key_event(37, true);
	// A key going up does not call onKeyDown, so the three events give two entries.
	p->notify_key_event(37, false);
	p->notify_key_event(39, true);
	EXPECT_EQ((std::vector<std::string>{"0:number:37", "0:number:39"}), s_key_calls);

	// One removal is enough although the listener was added twice.
	callMember(key, "removeListener", {as_value(listener.get_ptr())}, p.get_ptr());
	p->notify_key_event(40, true);
	EXPECT_EQ(2u, s_key_calls.size());
	// A listener that is gone is not called.
	callMember(key, "addListener", {as_value(listener.get_ptr())}, p.get_ptr());
	// Key's list does not keep a listener alive. The test's own reference has to go before the
	// heap is cleared, otherwise the object would survive and hear the next key.
	listener = nullptr;
	p->clear_heap();
	p->notify_key_event(38, true);
	EXPECT_EQ(2u, s_key_calls.size());
}

TEST(KeyClass, ConstantsAreEnumerableAndMethodsHidden)
{
	smart_ptr<player> p = test::makePlayer();
	as_key* key = theKey(p.get_ptr());
	ASSERT_NE(nullptr, key);
	EXPECT_TRUE(key->is(15));
	EXPECT_TRUE(key->is(0));
	EXPECT_FALSE(key->is(16));
	const struct
	{
		const char* name;
		int code;
	} constants[] = {{"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
		{"ENTER", 13}, {"ESCAPE", 27}, {"HOME", 36}, {"INSERT", 45}, {"LEFT", 37}, {"PGDN", 33}, {"PGUP", 34},
		{"RIGHT", 39}, {"SHIFT", 16}, {"SPACE", 32}, {"TAB", 9}, {"UP", 38}};
	for (const auto& c : constants)
		EXPECT_EQ(c.code, member(key, c.name).to_number()) << c.name;
	EXPECT_EQ(33, member(key, "pgdn").to_number()) << "names match in any case";

	as_environment env(p.get_ptr());
	key->enumerate(&env);
	// The count matches the table of constants above. The methods are missing from the enumeration
	// but are still found by name below.
	EXPECT_EQ(18, env.stack_size()) << "only the constants are enumerated";
	for (const char* method : {"addListener", "getAscii", "getCode", "isDown", "isToggled", "removeListener"})
		EXPECT_TRUE(member(key, method).is_function()) << method;
}

TEST(KeyClass, IsToggledIsAlwaysFalse)
{
	smart_ptr<player> p = test::makePlayer();
	as_key* key = theKey(p.get_ptr());
	p->notify_key_event(20, true);
	EXPECT_EQ("boolean:false", describe(callMember(key, "isToggled", {as_value(20)}, p.get_ptr())));
	// The key is recorded as down, so the false from isToggled does not come from a lost event.
	EXPECT_TRUE(key->is_key_down(20));
}

TEST(KeyClass, MissingArgumentsAreLoggedAndAWrongThisDoesNothing)
{
	smart_ptr<player> p = test::makePlayer();
	as_key* key = theKey(p.get_ptr());
	LogLines log;
	EXPECT_TRUE(callMember(key, "addListener", {}, p.get_ptr()).is_undefined());
	callMember(key, "addListener", {as_value(5)}, p.get_ptr());
	EXPECT_TRUE(callMember(key, "isDown", {}, p.get_ptr()).is_undefined());
	callMember(key, "removeListener", {}, p.get_ptr());
	callMember(key, "removeListener", {as_value("x")}, p.get_ptr());
	// Five calls leave four lines: removing something that is not an object is ignored silently,
	// while adding it is logged.
	EXPECT_EQ((std::vector<std::string>{"key_add_listener needs one argument (the listener object)\n",
				  "key_add_listener passed a NULL object; ignored\n", "key_is_down needs one argument (the key code)\n",
				  "key_remove_listener needs one argument (the listener object)\n"}),
		log.lines());

	// With a key down, these functions have something to answer, so the undefined results can come
	// only from the wrong this. The last check reads "A" through the real Key.
	key->set_key_down(65);
	smart_ptr<as_object> other = test::makeObject(p.get_ptr());
	EXPECT_TRUE(test::callNative(key_get_code, other.get_ptr(), {}, p.get_ptr()).is_undefined());
	EXPECT_TRUE(test::callNative(key_is_down, other.get_ptr(), {as_value(65)}, p.get_ptr()).is_undefined());
	EXPECT_TRUE(test::callNative(key_get_ascii, other.get_ptr(), {}, p.get_ptr()).is_undefined());
	EXPECT_EQ("string:A", describe(callMember(key, "getAscii", {}, p.get_ptr())));
}

} // namespace
} // namespace swfrt
