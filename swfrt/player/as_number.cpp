// Number: the global conversions and parsers, and the methods of number values.
#include <cmath>
#include <cstdio>
#include <limits>

#include "swfrt/base/log.h"
#include "swfrt/player/action_run.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/string_to_number.h"

namespace swfrt
{

namespace
{

// Pinned digit table: after "V" come "X", "Y", "Z", "W".
const char s_hex_digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZW";
const double k_number_nan = std::numeric_limits<double>::quiet_NaN();

void number_result(const fn_call& fn, const as_value& v)
{
	if (fn.result)
		*fn.result = v;
}

//! The receiver of a number method: the value it was called on.
double number_receiver(const fn_call& fn)
{
	return fn.this_value ? fn.this_value->to_number() : k_number_nan;
}

//! v in the radix (2 to 36), a negative value as its magnitude after '-'.
kx_string number_in_radix(int32_t v, int radix)
{
	// The magnitude of INT32_MIN does not fit an int32: work in 64 bits.
	int64_t magnitude = v < 0 ? -static_cast<int64_t>(v) : v;
	char digits[40];
	int at = sizeof(digits) - 1;
	digits[at] = 0;
	do
	{
		digits[--at] = s_hex_digits[magnitude % radix];
		magnitude /= radix;
	} while (magnitude > 0);
	if (v < 0)
		digits[--at] = '-';
	return kx_string(digits + at);
}

//! "%.14g" of libc, "NaN" for NaN.
kx_string number_to_text(double d)
{
	if (std::isnan(d))
		return kx_string("NaN");
	char buffer[50];
	std::snprintf(buffer, sizeof(buffer), "%.14g", d);
	return kx_string(buffer);
}

} // namespace

void as_global_number_ctor(const fn_call& fn)
{
	number_result(fn, as_value(fn.nargs == 1 ? fn.arg(0).to_number() : 0.0));
}

void as_global_isnan(const fn_call& fn)
{
	number_result(fn, as_value(fn.nargs == 1 ? std::isnan(fn.arg(0).to_number()) : true));
}

void as_global_parse_float(const fn_call& fn)
{
	double d = k_number_nan;
	if (fn.nargs != 1 || !string_to_number(&d, fn.arg(0).to_kx_string().c_str()))
		d = k_number_nan;
	number_result(fn, as_value(d));
}

void as_global_parse_int(const fn_call& fn)
{
	if (fn.nargs == 2)
		log_error("parseInt: radix is not yet supported\n");
	int i = 0;
	const bool read = fn.nargs >= 1 && string_to_number(&i, fn.arg(0).to_kx_string().c_str());
	number_result(fn, as_value(read ? static_cast<double>(i) : k_number_nan));
}

void as_number_to_string(const fn_call& fn)
{
	const double d = number_receiver(fn);
	as_value text;
	if (fn.nargs < 1)
		text.set_kx_string(number_to_text(d));
	else
	{
		const int radix = to_int32(fn.arg(0).to_number());
		text.set_kx_string(radix < 2 || radix > 36 ? kx_string() : number_in_radix(to_int32(d), radix));
	}
	number_result(fn, text);
}

void as_number_valueof(const fn_call& fn)
{
	number_result(fn, as_value(number_receiver(fn)));
}

} // namespace swfrt
