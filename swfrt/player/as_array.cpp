#include "swfrt/player/as_array.h"

#include <cstdio>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/player.h"
#include "swfrt/player/standard_method_map.h"

namespace swfrt
{

as_array::as_array(player* p) : as_object(p), m_in_text(false)
{
	// stand-in until the Array class is built: the global "Array" is the constructor when it is a function.
	as_value ctor;
	if (p && p->get_global() && p->get_global()->get_member("Array", &ctor) && ctor.is_function())
		set_ctor(ctor);
}

as_array::~as_array()
{
	m_values.release_buffer();
}

int as_array::get_index(const char* name)
{
	// Saturates instead of overflowing: any long digit run lands beyond k_max_index.
	int index = 0;
	for (const char* c = name; *c; ++c)
	{
		if (*c < '0' || *c > '9')
			return -1;
		if (index <= k_max_index)
			index = index * 10 + (*c - '0');
	}
	return index <= k_max_index ? index : -1;
}

bool as_array::grow(int n)
{
	if (n > m_values.capacity() && !m_values.reserve(n + n / 2))
		return false;
	return m_values.resize(n);
}

const char* as_array::to_string()
{
	if (m_in_text)
		return "";
	m_in_text = true;
	kx_string text;
	kx_string buffer;
	for (int i = 0; i < m_values.size(); ++i)
	{
		if (i > 0)
			text += ",";
		text += m_values[i].to_string(buffer);
	}
	m_string_value = std::move(text);
	m_in_text = false;
	return m_string_value.c_str();
}

bool as_array::get_member(const kx_stringi& name, as_value* out)
{
	if (get_builtin(BUILTIN_ARRAY_METHOD, name, out))
	{
		if (out)
			out->set_property_target(this);
		return true;
	}
	if (as_object::get_member(name, out))
		return true;
	const int index = get_index(name.c_str());
	return index >= 0 && get_member(index, out);
}

bool as_array::set_member(const kx_stringi& name, const as_value& value)
{
	const int index = get_index(name.c_str());
	if (index >= 0)
		return set_member(index, value);
	return as_object::set_member(name, value);
}

bool as_array::get_member(int index, as_value* out)
{
	if (index > k_max_index)
	{
		char name[16];
		std::snprintf(name, sizeof(name), "%d", index);
		return as_object::get_member(kx_stringi(name), out);
	}
	if (index < 0 || index >= m_values.size())
		return false;
	if (out)
		*out = m_values[index];
	return true;
}

bool as_array::set_member(int index, const as_value& value)
{
	if (index < 0)
		return false;
	if (index > k_max_index)
	{
		// Too far out to be stored densely: kept under its name, like any other member.
		char name[16];
		std::snprintf(name, sizeof(name), "%d", index);
		return as_object::set_member(kx_stringi(name), value);
	}
	// A bound property's getter runs in the copy and may grow this array: copy before storing.
	const as_value resolved(value);
	if (index >= m_values.size() && !grow(index + 1))
		return false;
	m_values[index] = resolved;
	return true;
}

void as_array::enumerate(as_environment* env)
{
	as_object::enumerate(env);
	if (!env)
		return;
	for (int i = 0; i < m_values.size(); ++i)
		env->push(as_value(i));
}

void as_array::clear_refs(visited_set* visited, as_object* target)
{
	if (visited->get(this, nullptr))
		return;
	as_object::clear_refs(visited, target);
	for (as_value& v : m_values)
	{
		as_object* obj = v.to_object();
		if (obj && obj == target)
			v = as_value();
		else if (obj)
			obj->clear_refs(visited, target);
	}
}

void as_array::this_alive()
{
	player* p = get_player();
	if (!p || get_generation() == p->get_garbage_generation())
		return;
	as_object::this_alive();
	for (as_value& v : m_values)
	{
		as_object* obj = v.to_object();
		if (obj && obj->get_generation() != get_generation())
			obj->this_alive();
	}
}

void as_array::push(const as_value& value)
{
	const as_value resolved(value);
	if (grow(m_values.size() + 1))
		m_values.back() = resolved;
}

bool as_array::pop(as_value* out)
{
	if (m_values.empty())
		return false;
	if (out)
		*out = m_values.back();
	m_values.pop_back();
	return true;
}

} // namespace swfrt
