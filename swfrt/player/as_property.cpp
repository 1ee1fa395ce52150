/*
 * Calls a property's getter and setter as ordinary function calls, giving each the object or value
 * it is used on as this.
 */
#include "swfrt/player/as_property.h"

#include "swfrt/player/as_environment.h"
#include "swfrt/player/as_function.h"
#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"

namespace swfrt
{

namespace
{

player* player_of(as_object* target)
{
	return target ? target->get_player() : nullptr;
}

} // namespace

as_property::as_property(const as_value& getter, const as_value& setter)
	: m_getter(getter.to_function()), m_setter(setter.to_function())
{
}

as_property::~as_property()
{
	m_getter = nullptr;
	m_setter = nullptr;
}

void as_property::get(as_object* target, as_value* out) const
{
	as_environment env(player_of(target));
	if (!m_getter)
		return;
	// The getter writes straight into the caller's out and gets no arguments.
	const as_value this_value(target);
	(*m_getter)(fn_call{out, target, &this_value, &env, 0, env.get_top_index(), "get"});
}

void as_property::get(const as_value& this_value, as_value* out) const
{
	// For a primitive the object pointer is null, and the getter can find the value only in
	// this_value.
	if (m_getter)
		(*m_getter)(fn_call{out, this_value.to_object(), &this_value, nullptr, 0, 0, "get"});
}

void as_property::set(as_object* target, const as_value& v) const
{
	as_environment env(player_of(target));
	// Pushed before the top index is taken, so the index names v as the setter's single argument.
	env.push(v);
	if (!m_setter)
		return;
	const as_value this_value(target);
	(*m_setter)(fn_call{nullptr, target, &this_value, &env, 1, env.get_top_index(), "set"});
}

void as_property::visit_refs(ref_visitor& v)
{
	v.visit(m_getter);
	v.visit(m_setter);
}

} // namespace swfrt
