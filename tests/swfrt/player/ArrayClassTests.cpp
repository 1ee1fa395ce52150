// The Array class: constructor, flag constants and the built-in methods.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/player/as_array.h"
#include "swfrt/player/builtin_natives.h"
#include "tests/swfrt/player/ActionTestSupport.h"
#include "tests/swfrt/player/CoreClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callOn;
using test::elements;
using test::makeArray;

// The test framework builds a new fixture for each test, so no array or stack value passes from
// one to the next.
struct ArrayClass : public ::testing::Test
{
	// Declared before env, whose initializer uses it: members are built in the order they are
	// declared.
	smart_ptr<player> p = test::makePlayer();
	as_environment env{p.get_ptr()};

	// Calls the built-in directly with the array as "this", so no script or method lookup is
	// involved.
	as_value call(as_c_function_ptr fn, as_array* a, const std::vector<as_value>& args)
	{
		return callOn(fn, as_value(a), args, &env);
	}
	// Both ends are included: numbers(1, 3) gives 1|2|3. A from above to gives an empty array.
	smart_ptr<as_array> numbers(int from, int to)
	{
		std::vector<as_value> v;
		for (int i = from; i <= to; ++i)
			v.push_back(as_value(i));
		return makeArray(p.get_ptr(), v);
	}
};

TEST_F(ArrayClass, ConstructorFormsAndFlagConstants)
{
	const as_value ctor = test::member(p->get_global(), "Array");
	ASSERT_TRUE(ctor.is_function());
	// Each flag is a single bit, so they can be added: 16 + 2 = 18 sorts by number, largest first.
	const struct
	{
		const char* name;
		int value;
	} flags[] = {{"CASEINSENSITIVE", 1}, {"DESCENDING", 2}, {"UNIQUESORT", 4}, {"RETURNINDEXEDARRAY", 8},
		{"NUMERIC", 16}};
	for (const auto& f : flags)
	{
		EXPECT_EQ(f.value, test::member(ctor.to_object(), f.name).to_number()) << f.name;
		EXPECT_EQ(as_value::DONT_ENUM, ctor.to_object()->find_own_member(f.name)->get_flags()) << f.name;
	}
	// One argument is a length if it reads as a number, so "3" works like 3, while "x" and -2 give
	// an empty array. Two or more arguments are the elements themselves.
	const struct
	{
		std::vector<as_value> args;
		const char* elements;
	} cases[] = {{{as_value(3)}, "undefined|undefined|undefined"}, {{as_value("3")}, "undefined|undefined|undefined"},
		{{as_value("x")}, ""}, {{as_value(-2)}, ""}, {{as_value(1), as_value(2)}, "1|2"}, {{}, ""}};
	for (const auto& c : cases)
		EXPECT_EQ(c.elements, elements(callOn(as_global_array_ctor, as_value(), c.args, &env)));
	// 1e12 is cut to 100000 elements instead of being allocated.
	EXPECT_EQ(1e5, cast_to<as_array>(callOn(as_global_array_ctor, as_value(), {as_value(1e12)}, &env).to_object())
						->size())
		<< "a huge count stops at the dense limit";

	// The InitArray form: count on top, then the elements, element 0 first.
	env.push(as_value("c"));
	env.push(as_value("b"));
	env.push(as_value("a"));
	env.push(as_value(3));
	as_value made;
	// A count of -1 in the call selects this form, in which the constructor takes its input off
	// the stack. The check for an empty stack below shows that it removes the count and all three
	// elements.
	as_global_array_ctor(fn_call{&made, nullptr, nullptr, &env, -1, -1, "Array"});
	EXPECT_EQ("a|b|c", elements(made));
	EXPECT_EQ(0, env.stack_size());
	// Nothing lies under this count, so the constructor must stop at the bottom of the stack.
	env.push(as_value(1e9));
	as_global_array_ctor(fn_call{&made, nullptr, nullptr, &env, -1, -1, "Array"});
	EXPECT_EQ("", elements(made)) << "a count beyond the stack takes what is there";
}

// toString turns numbers into text. join puts in only elements that are strings and leaves the
// others empty, though their separators stay: 1, "a", 2.5 with "-" gives "-a-".
TEST_F(ArrayClass, ToStringConvertsWhileJoinTakesOnlyStrings)
{
	smart_ptr<as_array> a = makeArray(p.get_ptr(), {as_value(1), as_value("a"), as_value(2.5)});
	EXPECT_STREQ("1,a,2.5", call(as_array_tostring, a.get_ptr(), {}).to_string());
	EXPECT_STREQ("-a-", call(as_array_join, a.get_ptr(), {as_value("-")}).to_string());
	smart_ptr<as_array> n = numbers(1, 3);
	EXPECT_STREQ("1,2,3", call(as_array_tostring, n.get_ptr(), {}).to_string());
	// Without an argument the separator is a comma, so three numbers leave just the two commas
	// between them.
	EXPECT_STREQ(",,", call(as_array_join, n.get_ptr(), {}).to_string());
	smart_ptr<as_array> s = makeArray(p.get_ptr(), {as_value("x"), as_value("y")});
	EXPECT_STREQ("xy", call(as_array_join, s.get_ptr(), {as_value(7)}).to_string()) << "a number separator is empty";
}

// Trace: [1,2] becomes [1,2,3,"x"]; pop and shift leave [2,3]; unshift puts its arguments in front
// in their own order. push and unshift return the new length, 4 both times.
TEST_F(ArrayClass, PushPopShiftUnshiftReverseAndLength)
{
	smart_ptr<as_array> a = numbers(1, 2);
	EXPECT_EQ(4, call(as_array_push, a.get_ptr(), {as_value(3), as_value("x")}).to_number());
	EXPECT_STREQ("x", call(as_array_pop, a.get_ptr(), {}).to_string());
	EXPECT_EQ(1, call(as_array_shift, a.get_ptr(), {}).to_number());
	EXPECT_EQ(4, call(as_array_unshift, a.get_ptr(), {as_value("a"), as_value("b")}).to_number());
	EXPECT_EQ("a|b|2|3", elements(as_value(a.get_ptr())));
	// reverse works in place and returns nothing, so the array itself has to be read again.
	EXPECT_TRUE(call(as_array_reverse, a.get_ptr(), {}).is_undefined());
	EXPECT_EQ("3|2|b|a", elements(as_value(a.get_ptr())));
	smart_ptr<as_array> empty = makeArray(p.get_ptr(), {});
	EXPECT_TRUE(call(as_array_pop, empty.get_ptr(), {}).is_undefined());
	EXPECT_TRUE(call(as_array_shift, empty.get_ptr(), {}).is_undefined());
	EXPECT_EQ(0, empty->size());

	// "length" in any case, read through its getter; assigning it changes nothing.
	as_value length;
	// The member found is a property and not the number; get_property runs its getter to obtain
	// the 4.
	ASSERT_TRUE(a->get_member("LENGTH", &length));
	as_value n;
	length.get_property(&n);
	EXPECT_EQ(4, n.to_number());
	a->set_member("length", as_value(1));
	EXPECT_EQ(4, a->size());
}

TEST_F(ArrayClass, ConcatSliceAndSplice)
{
	smart_ptr<as_array> more = makeArray(p.get_ptr(), {as_value(4), as_value(5)});
	smart_ptr<as_array> base = numbers(1, 3);
	// Only array arguments are joined on: the plain 4 is not added, while the array [4,5] adds its
	// elements. The base array stays unchanged.
	EXPECT_EQ("1|2|3", elements(call(as_array_concat, base.get_ptr(), {as_value(4)})));
	EXPECT_EQ("1|2|3|4|5", elements(call(as_array_concat, base.get_ptr(), {as_value(more.get_ptr())})));
	EXPECT_EQ("1|2|3", elements(as_value(base.get_ptr())));

	// Negative positions count from the end, and the end position is left out: (1, -1) of five
	// elements covers indices 1 to 3, "2|3|4". Positions beyond either end are moved to it, and a
	// start after the end gives nothing.
	const struct
	{
		std::vector<as_value> args;
		const char* slice;
	} slices[] = {{{as_value(-2)}, "4|5"}, {{as_value(3), as_value(1)}, ""}, {{}, "1|2|3|4|5"},
		{{as_value(1), as_value(-1)}, "2|3|4"}, {{as_value(-99), as_value(99)}, "1|2|3|4|5"}};
	for (const auto& c : slices)
	{
		smart_ptr<as_array> a = numbers(1, 5);
		EXPECT_EQ(c.slice, elements(call(as_array_slice, a.get_ptr(), c.args)));
		EXPECT_EQ(5, a->size());
	}

	// The arguments are start, count and one value to insert; a second value is not used, as "y"
	// shows. Without a count everything from start on is removed. Nothing is inserted at the
	// array's end (start 5) or for an undefined value. The huge count must be limited to what is
	// left, since 2 + 2147483647 does not fit an int.
	const struct
	{
		std::vector<as_value> args;
		const char* removed;
		const char* kept;
	} splices[] = {{{as_value(1), as_value(2)}, "2|3", "1|4|5"},
		{{as_value(1), as_value(0), as_value("x")}, "", "1|x|2|3|4|5"},
		{{as_value(5), as_value(0), as_value("x")}, "", "1|2|3|4|5"},
		{{as_value(-2)}, "4|5", "1|2|3"}, {{}, "1|2|3|4|5", ""},
		{{as_value(1), as_value(1), as_value("x"), as_value("y")}, "2", "1|x|3|4|5"},
		{{as_value(2), as_value(2147483647.0)}, "3|4|5", "1|2"},
		{{as_value(1), as_value(1), as_value()}, "2", "1|3|4|5"}};
	for (const auto& c : splices)
	{
		// splice changes its array, so each case needs a new one.
		smart_ptr<as_array> a = numbers(1, 5);
		EXPECT_EQ(c.removed, elements(call(as_array_splice, a.get_ptr(), c.args)));
		EXPECT_EQ(c.kept, elements(as_value(a.get_ptr())));
	}
}

TEST_F(ArrayClass, SortFlagTable)
{
	// Makes a new array per row, because sort works in place and a shared one would reach the next
	// row already sorted.
	const auto letters = [&]() {
		return makeArray(p.get_ptr(), {as_value("b"), as_value("A"), as_value("a"), as_value("B")});
	};
	// Flags 0 compares texts by character code, capitals first, and puts "10" before "9"; 16
	// compares numbers. With 1 letter case is ignored, but "B" still comes before "b" although "b"
	// stood first, so equal keys do not keep their old order. In the last row 4 and 8 change
	// nothing: the array itself comes back, sorted by number.
	const struct
	{
		smart_ptr<as_array> subject;
		int flags;
		const char* sorted;
	} cases[] = {{letters(), 0, "A|B|a|b"}, {letters(), 1, "A|a|B|b"}, {letters(), 2, "b|a|B|A"},
		{letters(), 3, "b|B|a|A"},
		{makeArray(p.get_ptr(), {as_value(10), as_value(9), as_value(1)}), 16, "1|9|10"},
		{makeArray(p.get_ptr(), {as_value(10), as_value(9), as_value(1)}), 18, "10|9|1"},
		{makeArray(p.get_ptr(), {as_value("10"), as_value("9"), as_value("1")}), 0, "1|10|9"},
		{makeArray(p.get_ptr(), {as_value("10"), as_value("9"), as_value("1")}), 16 | 4 | 8, "1|9|10"}};
	for (const auto& c : cases)
	{
		const as_value result = call(as_array_sort, c.subject.get_ptr(), {as_value(c.flags)});
		EXPECT_EQ(c.subject.get_ptr(), result.to_object()) << "sort returns the array itself";
		EXPECT_EQ(c.sorted, elements(result)) << "flags " << c.flags;
	}
	// "x" has no numeric value and a NaN has no place in an order, so only the element count is
	// checked, not the positions.
	smart_ptr<as_array> with_nan = makeArray(p.get_ptr(), {as_value(3), as_value("x"), as_value(1), as_value(2)});
	call(as_array_sort, with_nan.get_ptr(), {as_value(16)});
	EXPECT_EQ(4, with_nan->size()) << "a NaN key goes before nothing but stays in the array";
}

// Comparators are plain functions without a context argument, so they share these with the tests.
// A test that uses them sets them itself before sorting.
int s_comparisons;
smart_ptr<as_array> s_edited;

//! The usual convention: positive when its first argument sorts after its second.
void arrayCompareUsual(const fn_call& fn)
{
	++s_comparisons;
	const double first = fn.arg(0).to_number();
	const double second = fn.arg(1).to_number();
	fn.result->set_double(first > second ? 1 : (first < second ? -1 : 0));
}

//! Answers 1 ("before") whatever the pair, and 5 for pairs that hold a 3.
void arrayCompareAlwaysBefore(const fn_call& fn)
{
	++s_comparisons;
	// Claims both "a before b" and "b before a" for the same pair, so no order can satisfy it. The
	// 5 adds an answer other than 1.
	fn.result->set_double(fn.arg(0).to_number() == 3 || fn.arg(1).to_number() == 3 ? 5 : 1);
}

//! Rewrites the array being sorted while it is sorted.
void arrayCompareThatEdits(const fn_call& fn)
{
	++s_comparisons;
	as_array* a = s_edited.get_ptr();
	// Every third call empties the array and the others add fifty values, so its storage shrinks
	// and may move while the sort is running.
	if (s_comparisons % 3 == 0)
		a->get_values().resize(0);
	else
		for (int i = 0; i < 50; ++i)
			a->push(as_value(-i));
	fn.result->set_double(fn.arg(0).to_number() > fn.arg(1).to_number() ? 1 : -1);
}

// Sorting both sides makes the comparison independent of order: two arrays match when they hold
// the same numbers equally often.
std::vector<double> arraySortedNumbers(const as_array* a)
{
	std::vector<double> out;
	for (const as_value& v : a->get_values())
		out.push_back(v.to_number());
	std::sort(out.begin(), out.end());
	return out;
}

TEST_F(ArrayClass, ComparatorAnsweringOneSortsAscending)
{
	smart_ptr<as_array> a = makeArray(p.get_ptr(), {as_value(5), as_value(1), as_value(4), as_value(2)});
	// The comparator gets the later element first, so for 1 before 5 it is called with (5, 1) and
	// answers 1, meaning the order is right. Flag 2 alone would sort downwards, so the ascending
	// result shows that it was ignored.
	call(as_array_sort, a.get_ptr(), {test::native(arrayCompareUsual), as_value(2)});
	EXPECT_EQ("1|2|4|5", elements(as_value(a.get_ptr()))) << "flags after a comparator are not used";
	// The arguments pushed for each comparison must be taken off again, or the stack would grow
	// with every call.
	EXPECT_EQ(0, env.stack_size());
}

// A standard sort needs a consistent order and may run past the ends of the data without one. This
// comparator gives none, so the test asks only that no element is lost, doubled or made up.
TEST_F(ArrayClass, InconsistentComparatorStaysInsideTheArray)
{
	std::vector<as_value> values;
	// 300 values in the range 0 to 100, so many appear more than once and a lost duplicate would
	// show.
	for (int i = 0; i < 300; ++i)
		values.push_back(as_value((i * 37) % 101));
	smart_ptr<as_array> a = makeArray(p.get_ptr(), values);
	const std::vector<double> before = arraySortedNumbers(a.get_ptr());
	s_comparisons = 0;
	call(as_array_sort, a.get_ptr(), {test::native(arrayCompareAlwaysBefore)});
	EXPECT_GT(s_comparisons, 0);
	EXPECT_EQ(before, arraySortedNumbers(a.get_ptr())) << "the elements are a permutation of the old ones";
	EXPECT_EQ(0, env.stack_size());
}

TEST_F(ArrayClass, ComparatorThatEditsTheArrayGetsTheSortedCopy)
{
	s_edited = numbers(1, 40);
	// Starts as 40 down to 1, so the sort has real work to do and the expected order can't be
	// there by chance.
	std::reverse(s_edited->get_values().begin(), s_edited->get_values().end());
	s_comparisons = 0;
	call(as_array_sort, s_edited.get_ptr(), {test::native(arrayCompareThatEdits)});
	std::string want;
	for (int i = 1; i <= 40; ++i)
		want += (i > 1 ? "|" : "") + std::to_string(i);
	// The comparator's values are zero or below and it also empties the array, so exactly 1 to 40
	// means the finished copy replaced whatever the edits left.
	EXPECT_EQ(want, elements(as_value(s_edited.get_ptr())));
	// The static pointer would otherwise keep the array beyond the fixture's player.
	s_edited = nullptr;
}

TEST(ArrayClassScript, ScriptComparatorReceivesTheSecondElementFirst)
{
	// f(x, y) answers 1 when x < y: with x being the later element b, "a before b" then means
	// b < a, a descending sort.
	test::Stage stage;
	// InitArray takes the count 3 and then 2, 1, 3 from the top, so "arr" starts as [2,1,3]. For
	// the method call the stack holds, from the bottom, the comparator, the argument count 1, the
	// array and the name "sort". Pop then drops the returned array.
	action_buffer ab = test::assemble("array_script_sort",
		"DefineFunction \"f\" params x,y\nPush \"x\"\nGetVariable\nPush \"y\"\nGetVariable\nLess2\nIf yes\n"
		"Push 0\nReturn\nyes:\nPush 1\nReturn\nEndFunction\n"
		"Push \"arr\" 3 1 2 3\nInitArray\nSetVariable\n"
		"Push \"f\"\nGetVariable\nPush 1 \"arr\"\nGetVariable\nPush \"sort\"\nCallMethod\nPop\nEnd");
	stage.run(ab);
	as_value arr;
	ASSERT_TRUE(stage.movie->get_member("arr", &arr));
	EXPECT_EQ("3|2|1", elements(arr));
}

} // namespace
} // namespace swfrt
