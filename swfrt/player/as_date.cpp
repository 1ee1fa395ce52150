/*
 * Makes Date objects that hold one time value and answer script calls from it. A table pairs each
 * method name with a native function that a template builds around one kx_timer getter. The
 * as_date constructor installs the whole table on every new object, and a call finds its Date
 * again through this_ptr.
 */
#include "swfrt/player/as_date.h"

#include <new>

#include "swfrt/base/kx_timer.h"
#include "swfrt/base/log.h"
#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/builtin_natives.h"

namespace swfrt
{

namespace
{

typedef double (*date_field)(uint64_t t);

// There is one instance per getter, since a native function receives only fn and could not tell
// which field to read. When this_ptr is not a Date the result stays untouched.
template <date_field F>
void date_method(const fn_call& fn)
{
	const as_date* date = cast_to<as_date>(fn.this_ptr);
	if (date && fn.result)
		fn.result->set_double(F(date->get_time()));
}

// Widens an int getter to the double signature that date_method needs as its template argument.
template <int (*F)(uint64_t)>
double date_calendar(uint64_t t)
{
	return F(t);
}

double date_millis(uint64_t t)
{
	return static_cast<double>(kx_timer::get_time(t));
}

struct date_entry
{
	const char* name;
	as_c_function_ptr fn;
};

const date_entry k_date_methods[] = {{"getDate", date_method<date_calendar<kx_timer::get_date> >},
	{"getDay", date_method<date_calendar<kx_timer::get_day> >},
	{"getFullYear", date_method<date_calendar<kx_timer::get_fullyear> >},
	{"getHours", date_method<date_calendar<kx_timer::get_hours> >},
	{"getMilliseconds", date_method<date_calendar<kx_timer::get_milli> >},
	{"getMinutes", date_method<date_calendar<kx_timer::get_minutes> >},
	{"getMonth", date_method<date_calendar<kx_timer::get_month> >},
	{"getSeconds", date_method<date_calendar<kx_timer::get_seconds> >}, {"getTime", date_method<date_millis>},
	{"getYear", date_method<date_calendar<kx_timer::get_year> >}};

} // namespace

as_date::as_date(player* p, uint64_t time) : as_object(p), m_time(time)
{
	for (const date_entry& e : k_date_methods)
	{
		as_value v;
		v.set_as_c_function(e.fn, p);
		builtin_member(e.name, v);
	}
}

void as_global_date_ctor(const fn_call& fn)
{
	// Arguments do not stop the call: the Date still gets the current time.
	if (fn.nargs > 0)
		log_error("Additional parameters are not supported yet\n");
	player* p = fn.env ? fn.env->get_player() : nullptr;
	const smart_ptr<as_date> date(new (swf::MEMHINT_DEFAULT) as_date(p, kx_timer::get_systime()));
	if (date && fn.result)
		*fn.result = as_value(date.get_ptr());
}

} // namespace swfrt
