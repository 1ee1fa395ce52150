/*
 * Runs script callbacks at intervals. Setting an interval accepts a function, or an object and a
 * method name, and creates a timer that registers itself with the root. The root's advances then
 * feed it time, and firing calls the function with the stored parameters in a fresh environment
 * until the timer is removed from the list.
 */
#include "swfrt/player/as_timer.h"

#include <new>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"
#include "swfrt/player/root.h"

namespace swfrt
{

namespace
{

player* timer_player(const fn_call& fn)
{
	return fn.env ? fn.env->get_player() : nullptr;
}

} // namespace

as_timer::as_timer(
	const as_value& this_value, const as_value& function, double milliseconds, const fn_call& fn, int first_extra)
	: as_object(timer_player(fn)), m_interval(static_cast<float>(milliseconds / 1000.0)), m_this_value(this_value),
	  m_function(function), m_elapsed(0)
{
	for (int i = first_extra; i < fn.nargs; ++i)
		m_parameters.push_back(fn.arg(i));
	player* p = get_player();
	if (root* r = p ? p->get_root() : nullptr)
		r->get_advance_listeners().add(this);
}

as_timer::~as_timer()
{
	m_parameters.release_buffer();
}

void as_timer::advance(float seconds)
{
	m_elapsed += seconds;
	// The negated test also returns when the interval is NaN, so a timer with such a delay never
	// fires.
	if (!(m_elapsed >= m_interval))
		return;
	m_elapsed = 0;
	player* p = get_player();
	if (!p)
		return;
	// The callback may clear this timer and drop its last reference.
	const smart_ptr<as_timer> keep(this);
	as_environment env(p);
	// Pushed last to first, so that the first parameter ends up on top, at the index passed to
	// call_method.
	for (int i = m_parameters.size() - 1; i >= 0; --i)
		env.push(m_parameters[i]);
	const as_value function(m_function);
	const as_value this_value(m_this_value);
	call_method(function, &env, this_value, m_parameters.size(), env.get_top_index(), "timer");
}

void as_timer::visit_refs(ref_visitor& v)
{
	as_object::visit_refs(v);
	// A cut value becomes 0, which a later call still passes along.
	v.visit(m_this_value, ref_visitor::CUT_TO_ZERO);
	v.visit(m_function, ref_visitor::CUT_TO_ZERO);
	for (as_value& parameter : m_parameters)
		v.visit(parameter, ref_visitor::CUT_TO_ZERO);
}

void as_timer::clear()
{
	player* p = get_player();
	if (root* r = p ? p->get_root() : nullptr)
		r->get_advance_listeners().remove(this);
}

void as_global_setinterval(const fn_call& fn)
{
	as_value function;
	as_value this_value;
	int interval_index = 1;
	// With a function first, the delay is argument 1. With an object first, argument 1 is the
	// method name and the delay moves to argument 2: (obj, "tick", 500, x) gives an interval of
	// 0.5 seconds and x as the only parameter.
	if (fn.arg(0).is_function())
		function = fn.arg(0);
	else if (as_object* obj = fn.arg(0).to_object())
	{
		this_value = fn.arg(0);
		obj->get_member(kx_stringi(fn.arg(1).to_kx_string()), &function);
		interval_index = 2;
	}
	// Null is the answer when no function was found or the delay argument is missing.
	as_value result(static_cast<as_object*>(nullptr));
	if (function.is_function() && fn.nargs > interval_index)
	{
		const double ms = fn.arg(interval_index).to_number();
		as_timer* timer = new (swf::MEMHINT_DEFAULT) as_timer(this_value, function, ms, fn, interval_index + 1);
		if (timer)
			result = as_value(timer);
	}
	if (fn.result)
		*fn.result = result;
}

void as_global_clearinterval(const fn_call& fn)
{
	if (fn.nargs != 1)
		return;
	if (as_timer* timer = cast_to<as_timer>(fn.arg(0).to_object()))
		timer->clear();
}

} // namespace swfrt
