// The String methods, the global String and the length property.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/builtin_natives.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/CoreClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callOn;

const char* const k_hello = "h\xc3\xa9llo"; // 'héllo': 5 characters, 6 bytes

// The player is declared before the environment because members are initialised in that order and
// env is built from p.
struct StringClass : public ::testing::Test
{
	smart_ptr<player> p = test::makePlayer();
	as_environment env{p.get_ptr()};

	//! "type:text" of the result.
	std::string call(as_c_function_ptr fn, const char* subject, const std::vector<as_value>& args)
	{
		return test::describe(callOn(fn, as_value(subject), args, &env));
	}
};

// One row of the method table; want is written as describe gives it, type first, so that
// undefined, NaN and an empty string can be told apart.
struct StringCase
{
	as_c_function_ptr fn;
	const char* subject;
	std::vector<as_value> args;
	std::string want;
};

// Positions count characters, while string_length counts bytes: in k_hello, position 1 is the
// whole two-byte letter with code 233 and the first "l" is at 2, yet the length is 6. Changes of
// case touch only the ASCII letters here and leave the others as they are.
TEST_F(StringClass, MethodTable)
{
	// string_substring puts its ends in order, so (4, 1) reads 1 to 4, "ell", and a negative end
	// counts as 0. string_substr also starts at 0 for a negative start, and gives undefined for a
	// zero length or a start at the end. string_slice counts negatives from the end: -3 in "hello"
	// starts at 2, "llo". The second argument of string_last_index_of is a lower bound: "abc" in
	// "abcabc" is found at 3 from 1, but not from 4. string_from_char_code drops the negative code
	// and keeps the 65.
	const StringCase cases[] = {
		{string_char_at, "abc", {as_value(3)}, "undefined:undefined"},
		{string_char_at, "abc", {as_value(-1)}, "undefined:undefined"},
		{string_char_at, "abc", {}, "string:a"},
		{string_char_at, k_hello, {as_value(1)}, "string:\xc3\xa9"},
		{string_char_code_at, "abc", {as_value(3)}, "number:NaN"},
		{string_char_code_at, k_hello, {as_value(1)}, "number:233"},
		{string_char_code_at, "abc", {}, "number:97"},
		{string_length, k_hello, {}, "number:6"},
		{string_substring, k_hello, {as_value(0), as_value(10)}, std::string("string:") + k_hello},
		{string_substring, "hello", {as_value(4), as_value(1)}, "string:ell"},
		{string_substring, "hello", {as_value(-3), as_value(2)}, "string:he"},
		{string_substring, "hello", {as_value(2)}, "string:llo"},
		{string_substr, "hello", {as_value(1), as_value(0)}, "undefined:undefined"},
		{string_substr, "hello", {as_value(5)}, "undefined:undefined"},
		{string_substr, "hello", {as_value(-2), as_value(2)}, "string:he"},
		{string_substr, "hello", {}, "undefined:undefined"},
		{string_substr, "hello", {as_value(1), as_value(3)}, "string:ell"},
		{string_slice, "hello", {as_value(-3)}, "string:llo"},
		{string_slice, "hello", {as_value(3), as_value(1)}, "string:"},
		{string_slice, "hello", {as_value(1), as_value(-1)}, "string:ell"},
		{string_slice, "hello", {as_value(-99), as_value(99)}, "string:hello"},
		{string_index_of, "abcabc", {as_value("c"), as_value(3)}, "number:5"},
		{string_index_of, "abcabc", {}, "number:-1"},
		{string_index_of, "abcabc", {as_value("x")}, "number:-1"},
		{string_index_of, "abcabc", {as_value("a"), as_value(99)}, "number:-1"},
		{string_index_of, "abcabc", {as_value("a"), as_value(-99)}, "number:0"},
		{string_index_of, k_hello, {as_value("l")}, "number:2"},
		{string_last_index_of, "abcabc", {as_value("abc"), as_value(1)}, "number:3"},
		{string_last_index_of, "abcabc", {as_value("abc"), as_value(4)}, "number:-1"},
		{string_last_index_of, "abcabc", {as_value("")}, "number:6"},
		{string_last_index_of, "abcabc", {as_value("b"), as_value(1000)}, "number:-1"},
		{string_last_index_of, k_hello, {as_value("l")}, "number:3"},
		{string_concat, "a", {as_value(1), as_value(true), as_value()}, "string:a1trueundefined"},
		{string_concat, "a", {}, "string:a"},
		{string_to_string, "abc", {}, "string:abc"},
		{string_to_uppercase, "ab\xc3\xa9z", {}, "string:AB\xc3\xa9Z"},
		{string_to_lowercase, "AB\xce\xa9", {}, "string:ab\xce\xa9"},
		{string_from_char_code, "x", {as_value(72), as_value(105)}, "string:Hi"},
		{string_from_char_code, "x", {as_value(-5), as_value(65)}, "string:A"},
		{string_from_char_code, "x", {as_value(233)}, "string:\xc3\xa9"},
		{string_from_char_code, "x", {}, "string:"},
	};
	for (const StringCase& c : cases)
	{
		// The message names the subject and the argument count, since every row fails at this same
		// line.
		EXPECT_EQ(c.want, call(c.fn, c.subject, c.args)) << c.subject << " with " << c.args.size() << " arguments";
	}
}

// A subject that is not a string is read as empty text and not converted: the number 5 has length
// 0, where its text "5" would have 1.
TEST_F(StringClass, NonStringSubjectIsEmpty)
{
	smart_ptr<as_object> obj = test::makeObject(p.get_ptr());
	EXPECT_EQ("string:", test::describe(callOn(string_to_string, as_value(obj.get_ptr()), {}, &env)));
	EXPECT_EQ("number:0", test::describe(callOn(string_length, as_value(5), {}, &env)));
}

TEST_F(StringClass, SplitPieces)
{
	// The count is checked beside the joined pieces because no pieces and one empty piece both
	// join to "". The empty subject gives 0 pieces without a limit but 1 with a limit of 3. An
	// empty piece in the middle is kept, one after a trailing separator is not, so "a,b," gives 2.
	// A missing or empty separator splits by character, keeping a two-byte letter whole, and a
	// stray \xff byte passes through unchanged.
	const struct
	{
		const char* subject;
		std::vector<as_value> args;
		const char* pieces;
		int count;
	} cases[] = {{"a,b,,c", {as_value(",")}, "a|b||c", 4}, {"a,b", {as_value(","), as_value(1)}, "a", 1},
		{"abc", {}, "a|b|c", 3}, {"", {as_value(",")}, "", 0}, {"", {as_value(","), as_value(3)}, "", 1},
		{"a,b,", {as_value(",")}, "a|b", 2}, {"abc", {as_value("x")}, "abc", 1},
		{"a,b", {as_value(","), as_value(0)}, "", 0}, {"a--b--c", {as_value("--")}, "a|b|c", 3},
		{k_hello, {as_value("")}, "h|\xc3\xa9|l|l|o", 5}, {"abc", {as_value(""), as_value(2)}, "a|b", 2},
		{"\xc3\xa9,\xc3\xa9", {as_value(",")}, "\xc3\xa9|\xc3\xa9", 2}, {"a\xff,b", {as_value(",")}, "a\xff|b", 2}};
	for (const auto& c : cases)
	{
		const as_value result = callOn(string_split, as_value(c.subject), c.args, &env);
		EXPECT_EQ(c.pieces, test::elements(result)) << c.subject;
		// cast_to gives null for another kind of value, and the next line dereferences it, so the
		// test must stop here.
		ASSERT_NE(nullptr, cast_to<as_array>(result.to_object()));
		EXPECT_EQ(c.count, cast_to<as_array>(result.to_object())->size()) << c.subject;
	}
}

TEST_F(StringClass, GlobalStringGivesTextNeverAnObject)
{
	// Only a single argument is converted: none gives empty text, and so do two, where the "x" is
	// not used.
	EXPECT_EQ("string:", test::describe(callOn(as_global_string_ctor, as_value(), {}, &env)));
	EXPECT_EQ("string:", test::describe(callOn(as_global_string_ctor, as_value(), {as_value("x"), as_value("y")}, &env)));
	EXPECT_EQ("string:2.5", test::describe(callOn(as_global_string_ctor, as_value(), {as_value(2.5)}, &env)));
}

TEST(StringClassScript, MethodsOfStringValuesFromActions)
{
	// 'héllo'.length and 'héllo'.charAt(1) through the method table, as a script reaches them.
	test::Stage stage;
	// Each variable name is pushed first and stays below the call until SetVariable takes it with
	// the result. Above it go the arguments, their count, the subject and the method name: for
	// charAt that is 1, then the count 1. The length is read with GetMember instead, with no
	// count.
	action_buffer ab = test::assemble("string_methods",
		"Push \"n\" \"h\xc3\xa9llo\"\nPush \"length\"\nGetMember\nSetVariable\n"
		"Push \"c\" 1 1 \"h\xc3\xa9llo\"\nPush \"charAt\"\nCallMethod\nSetVariable\n"
		"Push \"u\" 0 \"abc\"\nPush \"toUpperCase\"\nCallMethod\nSetVariable\nEnd");
	stage.run(ab);
	// The script's variables end up as members of the stage's movie, which is where they are read
	// back.
	EXPECT_EQ("number:6", test::describe(test::member(stage.movie.get_ptr(), "n")));
	EXPECT_EQ("string:\xc3\xa9", test::describe(test::member(stage.movie.get_ptr(), "c")));
	EXPECT_EQ("string:ABC", test::describe(test::member(stage.movie.get_ptr(), "u")));
}

} // namespace
} // namespace swfrt
