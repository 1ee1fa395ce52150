// Math, Number, Boolean, the number parsers and Date.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "swfrt/base/kx_random.h"
#include "swfrt/base/kx_timer.h"
#include "swfrt/player/as_date.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/string_to_number.h"
#include "tests/swfrt/player/CoreClassTestSupport.h"
#include "tests/swfrt/player/PlayerTestSupport.h"

namespace swfrt
{
namespace
{

using test::callOn;

const double k_nan = std::numeric_limits<double>::quiet_NaN();

// Each test gets its own player. The player is declared before env, which is built from it.
struct NumericClasses : public ::testing::Test
{
	smart_ptr<player> p = test::makePlayer();
	as_environment env{p.get_ptr()};

	// Fetches the native through the global Math object, so the registration is tested along with
	// the function. A member that is not native gives undefined, which reads as a failed value and
	// not as a crash.
	as_value math(const char* name, const std::vector<as_value>& args)
	{
		as_value fn;
		EXPECT_TRUE(test::member(p->get_global(), "Math").to_object()->get_member(name, &fn)) << name;
		as_c_function* native = cast_to<as_c_function>(fn.to_function());
		return native ? callOn(native->m_func, as_value(), args, &env) : as_value();
	}
	// Compares results as text, so numbers, booleans and NaN fit in one table.
	std::string call(as_c_function_ptr fn, const as_value& receiver, const std::vector<as_value>& args)
	{
		return test::text(callOn(fn, receiver, args, &env));
	}
};

// Both the object and its constants are found in any case: "math", "pi" and "log10e" all work.
TEST_F(NumericClasses, MathConstantsAnyCaseAndHidden)
{
	as_object* m = test::member(p->get_global(), "math").to_object();
	ASSERT_NE(nullptr, m);
	EXPECT_EQ(3.141592653589793, test::member(m, "PI").to_number());
	EXPECT_EQ(3.141592653589793, test::member(m, "pi").to_number());
	EXPECT_EQ(1.4142135623730951, test::member(m, "SQRT2").to_number());
	EXPECT_EQ(0.4342944819032518, test::member(m, "log10e").to_number());
	as_environment names(p.get_ptr());
	m->enumerate(&names);
	EXPECT_EQ(0, names.stack_size()) << "every member is hidden";
}

// Halves round upward, as in floor(x + 0.5): 2.5 gives 3 but -2.5 gives -2. min returns its second
// argument unless the first is smaller, so a NaN is lost in front and kept behind. Arguments after
// the second are ignored, and a missing one counts as NaN.
TEST_F(NumericClasses, RoundMinMaxAndTheNaNTable)
{
	const struct
	{
		const char* fn;
		std::vector<as_value> args;
		double want;
	} cases[] = {{"round", {as_value(2.5)}, 3}, {"round", {as_value(-2.5)}, -2}, {"round", {as_value(-0.5)}, 0},
		{"min", {as_value(k_nan), as_value(1)}, 1}, {"min", {as_value(1), as_value(k_nan)}, k_nan},
		{"max", {as_value(3)}, k_nan}, {"max", {as_value(3), as_value(8), as_value(99)}, 8},
		{"abs", {as_value(-4)}, 4}, {"atan2", {as_value(1), as_value(0)}, M_PI / 2}, {"pow", {as_value(2), as_value(10)}, 1024},
		{"floor", {as_value("2.7")}, 2}, {"ceil", {}, k_nan}, {"sqrt", {as_value(-1)}, k_nan}};
	for (const auto& c : cases)
	{
		const double got = math(c.fn, c.args).to_number();
		// NaN is not equal to itself, so it needs its own check.
		if (std::isnan(c.want))
			EXPECT_TRUE(std::isnan(got)) << c.fn << " gave " << got;
		else
			EXPECT_DOUBLE_EQ(c.want, got) << c.fn;
	}
}

// The same seed must give the same series, with one draw from the generator for each call.
TEST_F(NumericClasses, RandomFollowsTheSeededGenerator)
{
	kx_random::seed_random(1234);
	std::vector<double> first;
	for (int i = 0; i < 5; ++i)
		first.push_back(math("random", {}).to_number());
	kx_random::seed_random(1234);
	const uint32_t raw = kx_random::next_random();
	// Dividing by the largest 32-bit value makes 1 itself possible, which is why the range check
	// below includes it.
	EXPECT_DOUBLE_EQ(raw / 4294967295.0, first[0]);
	kx_random::seed_random(1234);
	for (int i = 0; i < 5; ++i)
	{
		const double d = math("random", {}).to_number();
		EXPECT_EQ(first[i], d);
		EXPECT_TRUE(d >= 0 && d <= 1);
	}
}

// The global parsers are strict: the argument must be a string, leading blanks are fine, but
// anything after the number gives NaN. parseInt limits large values to 2147483647.
TEST_F(NumericClasses, ParsersAndConversions)
{
	const struct
	{
		as_c_function_ptr fn;
		std::vector<as_value> args;
		const char* want;
	} cases[] = {{as_global_parse_int, {as_value("42")}, "42"}, {as_global_parse_int, {as_value("42px")}, "NaN"},
		{as_global_parse_int, {as_value("12 ")}, "NaN"}, {as_global_parse_int, {as_value("")}, "NaN"},
		{as_global_parse_int, {as_value(" 7")}, "7"}, {as_global_parse_int, {as_value(42)}, "NaN"},
		{as_global_parse_int, {}, "NaN"}, {as_global_parse_int, {as_value("99999999999")}, "2147483647"},
		{as_global_parse_float, {as_value("1e3")}, "1000"},
		{as_global_parse_float, {as_value("1e3"), as_value(2)}, "NaN"},
		{as_global_parse_float, {as_value(1.5)}, "NaN"}, {as_global_isnan, {}, "true"},
		{as_global_isnan, {as_value("abc")}, "true"},
		{as_global_isnan, {as_value(std::numeric_limits<double>::infinity())}, "false"},
		{as_global_number_ctor, {as_value("12")}, "12"}, {as_global_number_ctor, {}, "0"},
		{as_global_number_ctor, {as_value(1), as_value(2)}, "0"}, {as_global_boolean_ctor, {}, "false"},
		{as_global_boolean_ctor, {as_value(1)}, "true"}};
	for (const auto& c : cases)
		EXPECT_EQ(c.want, call(c.fn, as_value(), c.args));
	test::LogLines log;
	// The radix is only reported, not used: in base 16 the result would be 66.
	EXPECT_EQ("42", call(as_global_parse_int, as_value(), {as_value("42"), as_value(16)}));
	EXPECT_EQ((std::vector<std::string>{"parseInt: radix is not yet supported\n"}), log.lines());

	// Starts at a value no case yields, so a missing write would show.
	int i = -1;
	double d = -1;
	EXPECT_FALSE(string_to_number(&i, "12abc"));
	// Even when it fails the parser writes what it has read so far: 12 here, and 0 for the empty
	// text.
	EXPECT_EQ(12, i);
	EXPECT_FALSE(string_to_number(&i, ""));
	EXPECT_EQ(0, i);
	EXPECT_TRUE(string_to_number(&i, " 42"));
	EXPECT_TRUE(string_to_number(&d, " 4.5"));
	EXPECT_EQ(4.5, d);
	EXPECT_FALSE(string_to_number(&d, "4.5x"));
}

// With a radix from 2 to 36 the number is first cut to a 32-bit integer, so 12.9 gives "12" and
// -1e300 stops at -2147483648. Other radixes, NaN included, give an empty text. Without a radix
// the fraction is kept.
TEST_F(NumericClasses, NumberAndBooleanMethods)
{
	const struct
	{
		as_value receiver;
		std::vector<as_value> args;
		const char* want;
	} cases[] = {{as_value(255), {as_value(16)}, "FF"}, {as_value(12.9), {as_value(10)}, "12"},
		{as_value(5), {as_value(1)}, ""}, {as_value(5), {as_value(37)}, ""}, {as_value(0), {as_value(2)}, "0"},
		{as_value(35), {as_value(36)}, "W"}, {as_value(32), {as_value(36)}, "X"}, {as_value(33), {as_value(36)}, "Y"},
		{as_value(0.1), {}, "0.1"}, {as_value(1.0 / 3.0), {}, "0.33333333333333"}, {as_value(k_nan), {}, "NaN"},
		{as_value(-255), {as_value(16)}, "-FF"}, {as_value(-2147483648.0), {as_value(2)},
		"-10000000000000000000000000000000"}, {as_value(-1e300), {as_value(10)}, "-2147483648"},
		{as_value(5), {as_value(k_nan)}, ""}};
	for (const auto& c : cases)
		EXPECT_EQ(c.want, call(as_number_to_string, c.receiver, c.args));
	EXPECT_EQ("5", call(as_number_valueof, as_value(5), {}));
	EXPECT_EQ("true", call(as_boolean_valueof, as_value(true), {}));
	EXPECT_EQ("false", call(as_boolean_to_string, as_value(false), {}));
	EXPECT_EQ("true", call(as_boolean_to_string, as_value(true), {}));
}

// The second field is not zero on purpose: getMilliseconds is still expected to be 0, so the
// fraction of a second must not show.
kx_timer::clock_reading dateFixedClock()
{
	// 2012-02-29 23:59:58 UTC
	return kx_timer::clock_reading{1330559998u, 250000u};
}

// A date keeps the moment of its creation, while its getters turn that into local time when they
// are called.
TEST_F(NumericClasses, DateReadsTheClockOnceInLocalTime)
{
	const char* old_tz = std::getenv("TZ");
	// Copied because a later setenv() may overwrite what getenv() pointed at. From then on old_tz
	// only tells whether the variable was set.
	const std::string saved = old_tz ? old_tz : "";
	setenv("TZ", "UTC", 1);
	tzset();
	kx_timer::set_clock_source(dateFixedClock);
	test::LogLines log;
	const as_value date = callOn(as_global_date_ctor, as_value(), {as_value(1)}, &env);
	// The clock is given back before a getter runs, so the fixed values below can only come from
	// the reading made in the constructor.
	kx_timer::set_clock_source(nullptr);
	EXPECT_EQ((std::vector<std::string>{"Additional parameters are not supported yet\n"}), log.lines());
	as_object* d = date.to_object();
	ASSERT_NE(nullptr, cast_to<as_date>(d));
	EXPECT_TRUE(d->is(31) && d->is(0) && !d->is(37));
	const struct
	{
		const char* method;
		// Months count from 0, so February is 1; getYear counts from 1900, so 2012 gives 112;
		// getTime is the seconds times 1000.
		double want;
	} fields[] = {{"getDate", 29}, {"getDay", 3}, {"getFullYear", 2012}, {"getHours", 23}, {"getMilliseconds", 0},
		{"getMinutes", 59}, {"getMonth", 1}, {"getSeconds", 58}, {"getTime", 1330559998000.0}, {"getYear", 112}};
	for (const auto& f : fields)
	{
		as_value fn;
		ASSERT_TRUE(d->get_member(f.method, &fn)) << f.method;
		EXPECT_EQ(f.want, callOn(cast_to<as_c_function>(fn.to_function())->m_func, date, {}, &env).to_number())
			<< f.method;
		// Each getter must refuse a receiver that is no date.
		EXPECT_TRUE(callOn(cast_to<as_c_function>(fn.to_function())->m_func, as_value(5), {}, &env).is_undefined());
	}
	// In this notation the sign is reversed: JST-9 is nine hours ahead of UTC. 23 + 9 = 32, which
	// is 8 o'clock the next day.
	setenv("TZ", "JST-9", 1);
	tzset();
	as_value hours;
	d->get_member("getHours", &hours);
	EXPECT_EQ(8, callOn(cast_to<as_c_function>(hours.to_function())->m_func, date, {}, &env).to_number());
	// A variable that was not set must be removed again, since an empty TZ is not the same as
	// none.
	if (old_tz)
		setenv("TZ", saved.c_str(), 1);
	else
		unsetenv("TZ");
	// Makes the C library take up the restored zone for the tests that follow.
	tzset();
}

} // namespace
} // namespace swfrt
