// The global object, the Stage, the built-in method tables and the standard member names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/as_s_function.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/standard_member.h"
#include "swfrt/player/standard_method_map.h"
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

// Names in the order in which they were assigned, shared by the watcher and the test.
std::vector<std::string> s_defined;

// A watch callback: argument 0 is the name of the member being assigned.
void recordDefinition(const fn_call& fn)
{
	s_defined.push_back(fn.arg(0).to_string());
}

// Compared as a whole and in this order, so a global added, removed or moved in action_init needs
// the same change here.
const char* const k_global_order[] = {"trace", "Object", "Sound", "Array", "MovieClip", "TextField", "TextFormat",
	"MovieClipLoader", "String", "Number", "Boolean", "Color", "Date", "Selection", "ASSetPropFlags", "NetStream",
	"NetConnection", "math", "Key", "AsBroadcaster", "flash", "setInterval", "clearInterval", "getVersion",
	"parseFloat", "parseInt", "isNaN", "$version", "getActiveController"};

TEST(GlobalObject, DefinesTheTwentyNineGlobalsInOrder)
{
	smart_ptr<player> p = makePlayer();
	as_object* global = p->get_global();
	const as_value watcher = native(recordDefinition);
	// A watch reports assignments made after it was set, so all of them have to be in place before
	// action_init runs.
	for (const char* name : k_global_order)
		global->watch(name, watcher.to_function(), as_value());
	// Drops anything recorded earlier, leaving just what action_init assigns.
	s_defined.clear();
	p->action_init();
	EXPECT_EQ(std::vector<std::string>(std::begin(k_global_order), std::end(k_global_order)), s_defined);

	// Every one is hidden from enumeration and holds a function or an object.
	as_environment env(p.get_ptr());
	// Enumeration pushes one entry for each visible member, so an empty stack means that all are
	// hidden.
	global->enumerate(&env);
	EXPECT_EQ(0, env.stack_size());
	for (const char* name : k_global_order)
	{
		const as_value v = member(global, name);
		// The string case is for $version, which holds a text and not a function.
		EXPECT_TRUE(v.is_object() || v.is_string()) << name;
		// An exact comparison: a further flag, such as one against deleting, would fail it too.
		EXPECT_EQ(as_value::DONT_ENUM, global->find_own_member(name)->get_flags()) << name;
	}
	EXPECT_EQ(as_global_parse_int, cast_to<as_c_function>(member(global, "parseInt").to_function())->m_func);
	// A constructor answers to both: it is an object with members and can be called.
	EXPECT_TRUE(member(global, "Array").is_object());
	EXPECT_TRUE(member(global, "Array").is_function());
}

TEST(GlobalObject, MathIsOneObjectWhateverTheCase)
{
	smart_ptr<player> p = makePlayer();
	const as_value math = member(p->get_global(), "math");
	ASSERT_TRUE(math.to_object() != nullptr);
	// Comparing pointers shows that the spellings reach one and the same object, not equal ones.
	EXPECT_EQ(math.to_object(), member(p->get_global(), "Math").to_object());
	EXPECT_EQ(math.to_object(), member(p->get_global(), "MATH").to_object());
}

TEST(GlobalObject, VersionTextsOnThisPlatform)
{
	smart_ptr<player> p = makePlayer();
	const as_value version = member(p->get_global(), "$version");
	EXPECT_EQ("swfRT", text(version));
	// The interned text is referred to, not copied.
	EXPECT_EQ(as_value::SHARED_STRING, version.get_type());
	// Compares addresses, not texts. The string belongs to the player's table of constants, so the
	// value must not be used after the player is gone.
	EXPECT_EQ(p->get_const_string("swfRT"), &version.to_kx_string());

	const as_value get_version = member(p->get_global(), "getVersion");
	ASSERT_TRUE(get_version.is_function());
	// The function is taken out of its value and called directly, with the player passed along.
	// Its answer names the platform and differs from the text in $version.
	EXPECT_EQ("LINUX", text(callNative(cast_to<as_c_function>(get_version.to_function())->m_func, nullptr, {}, p.get_ptr())));
}

TEST(GlobalObject, ActiveControllerComesFromTheRoot)
{
	smart_ptr<player> p = makePlayer();
	// Without a root there is nobody to ask, and the answer is undefined instead of a number.
	EXPECT_TRUE(callNative(as_global_get_active_controller, nullptr, {}, p.get_ptr()).is_undefined());
	// Constructing the root is enough to make it the player's current one; nothing else connects
	// the two here.
	smart_ptr<root> r(new (swf::MEMHINT_DEFAULT) root(p.get_ptr(), 480, 320));
	r->set_active_controller(2);
	EXPECT_EQ(2, callNative(as_global_get_active_controller, nullptr, {}, p.get_ptr()).to_number());
}

TEST(GlobalObject, StageAnswersTheMovieSizeAndShadowsWrites)
{
	smart_ptr<player> p = makePlayer();
	as_stage* stage = p->get_stage();
	// is() answers for the class itself and its base, but not for a class beside it.
	EXPECT_TRUE(stage->is(AS_STAGE));
	EXPECT_TRUE(stage->is(AS_OBJECT));
	EXPECT_FALSE(stage->is(AS_CHARACTER));
	// The stored 1 x 1 never reads back, with or without a movie.
	EXPECT_TRUE(member(stage, "width").is_undefined());
	smart_ptr<root> r(new (swf::MEMHINT_DEFAULT) root(p.get_ptr(), 480, 320));
	// The answer comes from the size the root was made with, so it changes from undefined to 480
	// without a write to the stage.
	EXPECT_EQ(480, member(stage, "width").to_number());
	EXPECT_EQ(320, member(stage, "HEIGHT").to_number());
	// The write is accepted and stored, yet reading still gives the movie's 480. A name the stage
	// does not answer itself, like scaleMode, reads as undefined even after it was set.
	stage->set_member("width", as_value(5));
	stage->set_member("scaleMode", as_value("noScale"));
	EXPECT_EQ(480, member(stage, "Width").to_number());
	EXPECT_TRUE(member(stage, "scaleMode").is_undefined());
	// Looks at the stored member directly, past the stage's own answers, and finds the 5.
	EXPECT_EQ(5, stage->find_own_member("width")->to_number());
	// The player does not keep the root alive: once the last smart pointer lets go, it reports
	// none.
	r = nullptr;
	EXPECT_EQ(nullptr, p->get_root());
}

TEST(MethodTables, StandardMemberNumbers)
{
	// Pairs that differ in case share a number, and a name that is unknown or empty gives -1.
	const struct
	{
		const char* name;
		int number;
	} cases[] = {{"_X", 0}, {"_x", 0}, {"_alpha", 6}, {"_xmouse", 19}, {"_ymouse", 20}, {"_parent", 21},
		{"TEXT", 22}, {"this", 33}, {".", 35}, {"..", 36}, {"_global", 38}, {"Stage", 39}, {"stage", 39},
		{"concatenatedColorTransform", 45}, {"_z", -1}, {"", -1}};
	for (const auto& c : cases)
		EXPECT_EQ(c.number, get_standard_member(c.name)) << c.name;
	EXPECT_EQ(46, get_standard_property_map().size());
	// Empties the table and leaves it so: asking for the map does not fill it again, the next name
	// lookup does.
	clear_standard_property_map();
	EXPECT_EQ(0, get_standard_property_map().size());
	EXPECT_EQ(M_ROOT, get_standard_member("_ROOT"));
}

TEST(MethodTables, NumberedPropertyNames)
{
	// The position is the property number. Entry 19 is a placeholder that keeps its place, which
	// is why _xmouse is 20 here and 19 among the standard members.
	const char* const expected[] = {"_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha",
		"_visible", "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
		"_highquality", "_focusrect", "_soundbuftime", "@@ mystery", "_xmouse", "_ymouse"};
	// Has to stop the test on a mismatch, as the loop below indexes the expected names with this
	// count.
	ASSERT_EQ(22, k_property_name_count);
	for (int i = 0; i < k_property_name_count; ++i)
		EXPECT_EQ(expected[i], std::string(s_property_names[i].c_str())) << i;
	// From 19 on the two numberings part.
	EXPECT_EQ(19, get_standard_member("_xmouse"));
	EXPECT_EQ(std::string("_xmouse"), s_property_names[20].c_str());
}

TEST(MethodTables, NumberedPropertyAccessAndItsErrors)
{
	test::LogLines log;
	smart_ptr<as_object> obj = makeObject();
	set_property(obj.get_ptr(), 0, as_value(15));
	EXPECT_EQ(15, member(obj.get_ptr(), "_X").to_number());
	EXPECT_EQ(15, get_property(obj.get_ptr(), 0).to_number());
	// The names are numbered 0 to 21, so 22 is the first number past the end: it is logged and
	// nothing is stored.
	set_property(obj.get_ptr(), 22, as_value(1));
	EXPECT_TRUE(get_property(obj.get_ptr(), -1).is_undefined());
	// Number 1 is valid but was never set. That is undefined too, but without a log line, so the
	// list below has two entries and not three.
	EXPECT_TRUE(get_property(obj.get_ptr(), 1).is_undefined());
	EXPECT_EQ((std::vector<std::string>{"error: invalid set_property, property number 22\n",
				  "error: invalid property query, property number -1\n"}),
		log.lines());
	as_environment env(nullptr);
	obj->enumerate(&env);
	// One entry, for the member set through number 0; the refused write left nothing behind.
	EXPECT_EQ(1, env.stack_size());
}

TEST(MethodTables, EveryKindAnswersItsMethods)
{
	// Some names are cased differently from the usual spelling on purpose, since the tables are
	// searched without regard to case.
	const struct
	{
		builtin_object kind;
		const char* name;
		as_c_function_ptr fn;
	} cases[] = {{BUILTIN_OBJECT_METHOD, "ADDPROPERTY", as_object_addproperty},
		{BUILTIN_OBJECT_METHOD, "addEventListener", as_object_add_event_listener},
		{BUILTIN_NUMBER_METHOD, "valueOf", as_number_valueof}, {BUILTIN_BOOLEAN_METHOD, "toString", as_boolean_to_string},
		{BUILTIN_STRING_METHOD, "fromcharcode", string_from_char_code}, {BUILTIN_STRING_METHOD, "charAt", string_char_at},
		{BUILTIN_FUNCTION_METHOD, "call", as_s_function_call}, {BUILTIN_SPRITE_METHOD, "play", sprite_play},
		{BUILTIN_SPRITE_METHOD, "addFrameScript", sprite_add_script},
		{BUILTIN_EDIT_TEXT_METHOD, "getTextFormat", get_textformat}, {BUILTIN_ARRAY_METHOD, "splice", as_array_splice}};
	for (const auto& c : cases)
	{
		as_value v;
		ASSERT_TRUE(get_builtin(c.kind, c.name, &v)) << c.name;
		EXPECT_EQ(c.fn, cast_to<as_c_function>(v.to_function())->m_func) << c.name;
	}
	// These are the sizes of the whole tables, so adding a method to one of them means changing
	// its number here.
	EXPECT_EQ(34, new_standard_method_map(BUILTIN_SPRITE_METHOD)->size());
	EXPECT_EQ(12, new_standard_method_map(BUILTIN_ARRAY_METHOD)->size());
	EXPECT_EQ(14, new_standard_method_map(BUILTIN_STRING_METHOD)->size());
	// Each kind has its own names: charAt belongs to strings and is not found for numbers.
	EXPECT_FALSE(get_builtin(BUILTIN_NUMBER_METHOD, "charAt", nullptr));
	// BUILTIN_COUNT is one past the last kind. It has to be turned down before it is used to pick
	// a table.
	EXPECT_FALSE(get_builtin(BUILTIN_COUNT, "call", nullptr));
	// The result pointer may be null when the caller just wants to know whether the method exists.
	EXPECT_TRUE(get_builtin(BUILTIN_SPRITE_METHOD, "STOP", nullptr));
}

TEST(MethodTables, LengthReadsThroughItsGetterAndCannotBeSet)
{
	as_value length;
	ASSERT_TRUE(get_builtin(BUILTIN_STRING_METHOD, "LENGTH", &length));
	// What the table holds is a property with a getter, not a number, so a length is worked out
	// when it is read.
	ASSERT_TRUE(length.is_property());
	EXPECT_EQ(nullptr, length.to_property()->get_setter());
	ASSERT_TRUE(get_builtin(BUILTIN_ARRAY_METHOD, "length", &length));
	EXPECT_EQ(nullptr, length.to_property()->get_setter());

	// Held by an object, an assignment to it changes nothing.
	ASSERT_TRUE(get_builtin(BUILTIN_STRING_METHOD, "length", &length));
	smart_ptr<as_object> obj = makeObject();
	obj->set_member("length", length);
	// The assignment reports success although there is no setter. The property must stay in place;
	// if 99 replaced it, the length would be a fixed number from then on.
	EXPECT_TRUE(obj->set_member("length", as_value(99)));
	EXPECT_TRUE(obj->find_own_member("length")->is_property());
	const as_value word("four");
	as_value n;
	as_value("four").get_member("length", &length);
	// The getter works on the value passed here, not on the one the property was fetched from, and
	// gives 4 for the four letters.
	length.get_property(word, &n);
	EXPECT_EQ(4, n.to_number());
}

TEST(MethodTables, RegisteredNativeFunctionsJoinTheObjectTable)
{
	// Takes no player or object: the function goes into the table shared by all objects, and it
	// stays there after this test.
	register_as_native_function("NativeGetLangIndex", as_global_trace);
	smart_ptr<as_object> obj = makeObject();
	const as_value found = member(obj.get_ptr(), "nativegetlangindex");
	ASSERT_TRUE(found.is_function());
	EXPECT_EQ(as_global_trace, cast_to<as_c_function>(found.to_function())->m_func);
	// Taken after the first registration, so that an equal size below proves that the second one
	// added no entry.
	const int size = new_standard_method_map(BUILTIN_OBJECT_METHOD)->size();
	register_as_native_function("NATIVEGETLANGINDEX", as_global_isnan);
	EXPECT_EQ(size, new_standard_method_map(BUILTIN_OBJECT_METHOD)->size());
	// The object made before the second registration finds the new function, as the table is asked
	// at each lookup.
	EXPECT_EQ(as_global_isnan, cast_to<as_c_function>(member(obj.get_ptr(), "NativeGetLangIndex").to_function())->m_func);
}

} // namespace
} // namespace swfrt
