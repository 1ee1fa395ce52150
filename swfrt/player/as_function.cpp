/*
 * Gives each function a "prototype" member, in any case, that is kept in m_properties rather than
 * among the ordinary members. Reads and writes test for that name first and leave the others to
 * as_object.
 */
#include "swfrt/player/as_function.h"

#include <cstdio>
#include <new>

#include "swfrt/player/player.h"
#include "swfrt/player/ref_visitor.h"

namespace swfrt
{

namespace
{

bool is_prototype_name(const kx_stringi& name)
{
	return kx_string::stricmp(name.c_str(), "prototype") == 0;
}

} // namespace

as_function::as_function(player* p) : as_object(p), m_properties(new (swf::MEMHINT_DEFAULT) as_object(p)) {}

as_function::~as_function()
{
	m_properties = nullptr;
}

const char* as_function::to_string()
{
	// One buffer serves all functions, so the next call overwrites the text returned before.
	static char s_text[50];
	std::snprintf(s_text, sizeof(s_text), "<function 0x%p>", static_cast<void*>(this));
	return s_text;
}

bool as_function::get_prototype_member(const kx_stringi& name, as_value* out)
{
	if (!is_prototype_name(name))
		return false;
	if (out)
		out->set_as_object(m_properties.get_ptr());
	return true;
}

bool as_function::get_member(const kx_stringi& name, as_value* out)
{
	return get_prototype_member(name, out) || as_object::get_member(name, out);
}

bool as_function::set_member(const kx_stringi& name, const as_value& value)
{
	if (!is_prototype_name(name))
		return as_object::set_member(name, value);
	m_properties = value.to_object();
	return true;
}

void as_function::visit_refs(ref_visitor& v)
{
	as_object::visit_refs(v);
	// The base class does not know this reference, so it is visited separately.
	v.visit(m_properties);
}

} // namespace swfrt
