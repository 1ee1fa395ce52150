// The "math" object: its constants and functions.
#include <cmath>
#include <new>

#include "swfrt/base/kx_random.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"

namespace swfrt
{

namespace
{

// Enough for the 8 constants and 18 functions without growing the table.
const int k_math_member_room = 32;

double math_arg(const fn_call& fn, int n)
{
	return fn.arg(n).to_number();
}

// A call record may come without a result pointer; the value is then dropped.
void math_result(const fn_call& fn, double d)
{
	if (fn.result)
		fn.result->set_double(d);
}

// Turns a plain double function into a native with the call record's signature. F is a template
// argument, so each function gets its own address to put in the table.
template <double (*F)(double)>
void math_unary(const fn_call& fn)
{
	math_result(fn, F(math_arg(fn, 0)));
}

// Script argument 0 becomes the first parameter, which matters for the functions where order
// counts: pow(2, 3) is 8, and atan2 takes y first.
template <double (*F)(double, double)>
void math_binary(const fn_call& fn)
{
	math_result(fn, F(math_arg(fn, 0), math_arg(fn, 1)));
}

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double math_round(double x)
{
	return std::floor(x + 0.5);
}

// With a NaN the comparison fails and the second argument wins.
double math_max(double a, double b)
{
	return a > b ? a : b;
}

// As in math_max, the second argument wins when either is NaN: (NaN, 3) gives 3, but (3, NaN)
// gives NaN.
double math_min(double a, double b)
{
	return a < b ? a : b;
}

// The divisor is 2^32 - 1, so the largest 32-bit value maps to exactly 1.0 and the range includes
// both ends.
void math_random(const fn_call& fn)
{
	math_result(fn, static_cast<double>(kx_random::next_random()) / 4294967295.0);
}

double math_abs(double x)
{
	return std::fabs(x);
}
// An argument outside -1..1 gives NaN, as it does for asin.
double math_acos(double x)
{
	return std::acos(x);
}
double math_asin(double x)
{
	return std::asin(x);
}
double math_atan(double x)
{
	return std::atan(x);
}
double math_ceil(double x)
{
	return std::ceil(x);
}
double math_cos(double x)
{
	return std::cos(x);
}
double math_exp(double x)
{
	return std::exp(x);
}
double math_floor(double x)
{
	return std::floor(x);
}
// Zero gives negative infinity and a negative argument NaN.
double math_log(double x)
{
	return std::log(x);
}
double math_sin(double x)
{
	return std::sin(x);
}
double math_sqrt(double x)
{
	return std::sqrt(x);
}
double math_tan(double x)
{
	return std::tan(x);
}
// The signs of both arguments choose the quadrant, so (1, -1) gives 3/4 pi where atan(1 / -1)
// would give -1/4 pi.
double math_atan2(double y, double x)
{
	return std::atan2(y, x);
}
double math_pow(double a, double b)
{
	return std::pow(a, b);
}

struct math_constant
{
	const char* name;
	double value;
};

const math_constant k_math_constants[] = {{"e", 2.718281828459045}, {"ln2", 0.6931471805599453},
	{"log2e", 1.4426950408889634}, {"ln10", 2.302585092994046}, {"log10e", 0.4342944819032518},
	{"pi", 3.141592653589793}, {"sqrt1_2", 0.7071067811865476}, {"sqrt2", 1.4142135623730951}};

struct math_function
{
	const char* name;
	as_c_function_ptr fn;
};

// Each entry has the same native signature, whether it comes from a wrapper template or, like
// math_random, reads the call record itself.
const math_function k_math_functions[] = {{"abs", math_unary<math_abs>}, {"acos", math_unary<math_acos>},
	{"asin", math_unary<math_asin>}, {"atan", math_unary<math_atan>}, {"ceil", math_unary<math_ceil>},
	{"cos", math_unary<math_cos>}, {"exp", math_unary<math_exp>}, {"floor", math_unary<math_floor>},
	{"log", math_unary<math_log>}, {"random", math_random}, {"round", math_unary<math_round>},
	{"sin", math_unary<math_sin>}, {"sqrt", math_unary<math_sqrt>}, {"tan", math_unary<math_tan>},
	{"atan2", math_binary<math_atan2>}, {"max", math_binary<math_max>}, {"min", math_binary<math_min>},
	{"pow", math_binary<math_pow>}};

} // namespace

// Returns null when the object cannot be allocated. The caller receives the bare object; nothing
// here registers it under a name.
as_object* math_init(player* p)
{
	as_object* math = new (swf::MEMHINT_DEFAULT) as_object(p);
	if (!math)
		return nullptr;
	math->resize_members(k_math_member_room);
	for (const math_constant& c : k_math_constants)
	{
		as_value v(c.value);
		math->builtin_member(c.name, v);
	}
	for (const math_function& f : k_math_functions)
	{
		as_value v;
		// The function value is made for player p, unlike the constants, which are plain numbers.
		v.set_as_c_function(f.fn, p);
		math->builtin_member(f.name, v);
	}
	return math;
}

} // namespace swfrt
