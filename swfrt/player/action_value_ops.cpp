// The actions that work on values only: arithmetic, comparison, logic, strings, bits,
// conversions, random numbers and the timer.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "swfrt/base/kx_random.h"
#include "swfrt/base/kx_timer.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/player.h"

namespace swfrt
{

namespace
{

//! Replaces a (below the top) by the result and drops b.
void replace_pair(action_run& run, const as_value& result)
{
	// The slot of a becomes the new top once b is dropped, so the result is written first. Callers
	// finish reading both operands before they come here.
	run.top(1) = result;
	run.drop(1);
}

// Both operands are converted to numbers before the slot of a is overwritten. The operand pushed
// first is the left one: 7 and then 2 calls op(7, 2), so subtract leaves 5.
template <typename Op>
void arithmetic(action_run& run, Op op)
{
	const double b = run.top(0).to_number();
	const double a = run.top(1).to_number();
	run.top(1).set_double(op(a, b));
	run.drop(1);
}

void add(action_run& run)
{
	arithmetic(run, [](double a, double b) { return a + b; });
}

void subtract(action_run& run)
{
	arithmetic(run, [](double a, double b) { return a - b; });
}

void multiply(action_run& run)
{
	arithmetic(run, [](double a, double b) { return a * b; });
}

void divide(action_run& run)
{
	// Zero is not tested here: in floating point 1 / 0 gives infinity and 0 / 0 gives NaN, whereas
	// modulo answers undefined for a zero divisor.
	arithmetic(run, [](double a, double b) { return a / b; });
}

void modulo(action_run& run)
{
	// Both numbers are read before the drop, because afterwards top(0) names the slot of a. The
	// result takes the sign of a: -7 and 3 leave -1.
	const double b = run.top(0).to_number();
	const double a = run.top(1).to_number();
	run.drop(1);
	if (b != 0)
		run.top(0).set_double(std::fmod(a, b));
	else
		run.top(0) = as_value();
}

void increment(action_run& run)
{
	run.top(0).set_double(run.top(0).to_number() + 1);
}

void decrement(action_run& run)
{
	run.top(0).set_double(run.top(0).to_number() - 1);
}

void equals(action_run& run)
{
	const bool eq = run.top(1) == run.top(0);
	replace_pair(run, as_value(eq));
}

void less(action_run& run)
{
	// An operand that converts to NaN makes the comparison false, whichever side it is on.
	const bool lt = run.top(1).to_number() < run.top(0).to_number();
	replace_pair(run, as_value(lt));
}

//! Only a's kind decides between the text and the number comparison.
template <typename Numbers, typename Texts>
void typed_compare(action_run& run, Numbers numbers, Texts texts)
{
	const as_value& a = run.top(1);
	const as_value& b = run.top(0);
	bool result;
	// With the text "10" as a and 9 as b, the texts are compared and less2 is true, since '1'
	// sorts before '9'. With the number 10 as a and the text "9" as b, the numbers are compared
	// and less2 is false.
	if (a.is_string())
		result = texts(std::strcmp(a.to_kx_string().c_str(), b.to_kx_string().c_str()));
	else
		result = numbers(a.to_number(), b.to_number());
	replace_pair(run, as_value(result));
}

void less2(action_run& run)
{
	typed_compare(run, [](double a, double b) { return a < b; }, [](int c) { return c < 0; });
}

void greater(action_run& run)
{
	typed_compare(run, [](double a, double b) { return a > b; }, [](int c) { return c > 0; });
}

void logical_and(action_run& run)
{
	// When a is false, b is not converted at all, but both still leave the stack.
	const bool result = run.top(1).to_bool() && run.top(0).to_bool();
	replace_pair(run, as_value(result));
}

void logical_or(action_run& run)
{
	const bool result = run.top(1).to_bool() || run.top(0).to_bool();
	replace_pair(run, as_value(result));
}

void logical_not(action_run& run)
{
	run.top(0).set_bool(!run.top(0).to_bool());
}

int compare_texts(action_run& run)
{
	return std::strcmp(run.top(1).to_kx_string().c_str(), run.top(0).to_kx_string().c_str());
}

void string_equals(action_run& run)
{
	const bool eq = run.top(1).to_kx_string() == run.top(0).to_kx_string();
	replace_pair(run, as_value(eq));
}

void string_less(action_run& run)
{
	replace_pair(run, as_value(compare_texts(run) < 0));
}

void string_greater(action_run& run)
{
	replace_pair(run, as_value(compare_texts(run) > 0));
}

void string_add(action_run& run)
{
	// The joined text is finished in m_scratch before set_string overwrites the slot that held the
	// left operand.
	run.m_scratch = run.top(1).to_kx_string();
	run.m_scratch += run.top(0).to_kx_string();
	run.top(1).set_string(run.m_scratch.c_str());
	run.drop(1);
}

void add2(action_run& run)
{
	as_value& a = run.top(1);
	const as_value& b = run.top(0);
	if (a.is_string() || b.is_string())
	{
		// Each operand has its own buffer, because to_string may answer with a reference to the
		// buffer it was given. With a shared one, converting a could overwrite b_text before it is
		// appended.
		kx_string right;
		const kx_string& b_text = b.to_string(right);
		kx_string left;
		run.m_scratch = a.to_string(left);
		run.m_scratch += b_text;
		a.set_string(run.m_scratch.c_str());
	}
	else
		a.set_double(b.to_number() + a.to_number());
	run.drop(1);
}

void string_length(action_run& run)
{
	run.top(0).set_double(run.top(0).to_kx_string().utf8_length());
}

void string_extract(action_run& run)
{
	// The count is on top, the index below it and the text below that. The index counts from 1:
	// "hello" with index 2 and count 3 starts at offset 1 and gives "ell"; index 5 and count 10 is
	// cut to "o".
	const int32_t count = to_int32(run.top(0).to_number());
	const int32_t index = to_int32(run.top(1).to_number());
	const kx_string& s = run.top(2).to_kx_string();
	const int length = s.size();
	// The subtraction is done in 64 bits because the smallest int32_t minus 1 would overflow.
	const int64_t wanted_start = static_cast<int64_t>(index) - 1;
	const int start = wanted_start < 0 ? 0 : wanted_start > length ? length : static_cast<int>(wanted_start);
	// A negative count gives the empty string rather than a negative size.
	int size = count < length - start ? count : length - start;
	if (size < 0)
		size = 0;
	// The piece is copied out while s still refers to the text in top(2), which the next line
	// replaces.
	run.m_scratch = kx_string(s.c_str() + start, size);
	run.top(2).set_string(run.m_scratch.c_str());
	run.drop(2);
}

void to_integer(action_run& run)
{
	run.top(0).set_double(to_int32(std::floor(run.top(0).to_number())));
}

void to_number(action_run& run)
{
	run.top(0).set_double(run.top(0).to_number());
}

void to_string(action_run& run)
{
	kx_string buffer;
	run.m_scratch = run.top(0).to_string(buffer);
	run.top(0).set_string(run.m_scratch.c_str());
}

void duplicate(action_run& run)
{
	// The value is copied first, so that push does not get a reference into the very stack it is
	// changing.
	const as_value copy(run.top(0));
	run.m_env->push(copy);
}

void swap(action_run& run)
{
	as_value b(std::move(run.top(0)));
	run.top(0) = std::move(run.top(1));
	run.top(1) = std::move(b);
}

void pop(action_run& run)
{
	run.drop(1);
}

// Both operands become signed 32-bit integers, and the result is stored as a number again.
template <typename Op>
void bitwise(action_run& run, Op op)
{
	const int32_t b = to_int32(run.top(0).to_number());
	const int32_t a = to_int32(run.top(1).to_number());
	run.top(1).set_double(op(a, b));
	run.drop(1);
}

void bit_and(action_run& run)
{
	bitwise(run, [](int32_t a, int32_t b) { return a & b; });
}

void bit_or(action_run& run)
{
	bitwise(run, [](int32_t a, int32_t b) { return a | b; });
}

void bit_xor(action_run& run)
{
	bitwise(run, [](int32_t a, int32_t b) { return a ^ b; });
}

int shift_count(int32_t b)
{
	// Only the low byte counts, so 256 shifts by 0 and -1 by 255. The result can exceed 31, and
	// each caller must deal with that, since C++ does not define shifting a 32-bit value by 32 or
	// more.
	return b & 0xFF;
}

void shift_left(action_run& run)
{
	bitwise(run, [](int32_t a, int32_t b) {
		const int n = shift_count(b);
		// The shift is done unsigned so that bits can move into and past the sign bit: 1 shifted
		// by 31 gives -2147483648, and 1 shifted by 32 gives 0.
		return n < 32 ? static_cast<int32_t>(static_cast<uint32_t>(a) << n) : 0;
	});
}

void shift_right(action_run& run)
{
	bitwise(run, [](int32_t a, int32_t b) {
		const int n = shift_count(b);
		// A shift by 31 leaves nothing but copies of the sign, so larger counts are cut to it: -8
		// shifted by 40 gives -1, and 8 gives 0.
		return a >> (n < 32 ? n : 31);
	});
}

uint32_t to_uint32(double d)
{
	// Converting a double outside the target's range is undefined in C++, so the ends and NaN are
	// settled before the cast.
	if (std::isnan(d) || d <= 0)
		return 0;
	if (d >= 4294967295.0)
		return 4294967295u;
	return static_cast<uint32_t>(d);
}

void shift_right_unsigned(action_run& run)
{
	// This does not go through bitwise, because a needs the unsigned conversion: 4294967295
	// shifted by 28 gives 15.
	const int n = shift_count(to_int32(run.top(0).to_number()));
	const uint32_t u = to_uint32(run.top(1).to_number());
	const uint32_t shifted = n < 32 ? u >> n : 0;
	run.top(1).set_double(static_cast<int32_t>(shifted));
	run.drop(1);
}

void random_number(action_run& run)
{
	int32_t m = to_int32(run.top(0).to_number());
	// A limit below 1 becomes 1, which avoids a remainder by zero and makes the result 0. A limit
	// of 10 gives 0 to 9.
	if (m < 1)
		m = 1;
	run.top(0).set_double(static_cast<double>(kx_random::next_random() % static_cast<uint32_t>(m)));
}

void char_to_ascii(action_run& run)
{
	kx_string buffer;
	const kx_string& s = run.top(0).to_string(buffer);
	// For an empty text this reads the terminator and gives 0.
	run.top(0).set_double(static_cast<int8_t>(s.c_str()[0]));
}

void ascii_to_char(action_run& run)
{
	// The code is cut to one byte, so 321 gives "A" just as 65 does. Code 0 gives an empty text,
	// as the terminator comes first.
	const char c[2] = {static_cast<char>(to_int32(run.top(0).to_number()) & 0xFF), 0};
	run.top(0).set_string(c);
}

void get_time(action_run& run)
{
	player* p = run.m_env->get_player();
	// Without a player the start counts as 0 and the plain tick count is pushed.
	const uint64_t start = p ? p->get_start_time() : 0;
	run.m_env->push(as_value(static_cast<double>(kx_timer::get_ticks() - start)));
}

} // namespace

void add_value_actions(action_table* t)
{
	// The last number agrees with how deep the function reads through top(): string_extract
	// reaches top(2) and has 3, get_time reads nothing and has 0. Keep the two in step when a
	// function changes. Since equals stands under 0x0E, 0x49 and 0x66, a change to it reaches all
	// three codes.
	t->set(0x0A, add, 2);
	t->set(0x0B, subtract, 2);
	t->set(0x0C, multiply, 2);
	t->set(0x0D, divide, 2);
	t->set(0x0E, equals, 2);
	t->set(0x0F, less, 2);
	t->set(0x10, logical_and, 2);
	t->set(0x11, logical_or, 2);
	t->set(0x12, logical_not, 1);
	t->set(0x13, string_equals, 2);
	t->set(0x14, string_length, 1);
	t->set(0x15, string_extract, 3);
	t->set(0x17, pop, 0);
	t->set(0x18, to_integer, 1);
	t->set(0x21, string_add, 2);
	t->set(0x29, string_less, 2);
	t->set(0x30, random_number, 1);
	t->set(0x32, char_to_ascii, 1);
	t->set(0x33, ascii_to_char, 1);
	t->set(0x34, get_time, 0);
	t->set(0x3F, modulo, 2);
	t->set(0x47, add2, 2);
	t->set(0x48, less2, 2);
	t->set(0x49, equals, 2);
	t->set(0x4A, to_number, 1);
	t->set(0x4B, to_string, 1);
	t->set(0x4C, duplicate, 1);
	t->set(0x4D, swap, 2);
	t->set(0x50, increment, 1);
	t->set(0x51, decrement, 1);
	t->set(0x60, bit_and, 2);
	t->set(0x61, bit_or, 2);
	t->set(0x62, bit_xor, 2);
	t->set(0x63, shift_left, 2);
	t->set(0x64, shift_right, 2);
	t->set(0x65, shift_right_unsigned, 2);
	t->set(0x66, equals, 2);
	t->set(0x67, greater, 2);
	t->set(0x68, string_greater, 2);
}

} // namespace swfrt
