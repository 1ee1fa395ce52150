/*
 * Stores, copies and converts the dynamically typed values of the script engine. A setter that
 * replaces the payload first releases the old one through drop_refs, which goes by the type byte,
 * and then writes the new type and payload together. Whatever the old payload might be keeping
 * alive has to be secured before that drop. Conversions such as to_bool switch on the type and run
 * a property value through its getter first. The flags byte is independent of the payload: setters
 * leave it alone, while copying and moving carry it over.
 */
#include "swfrt/player/as_value.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_c_function.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_object_builtins.h"
#include "swfrt/player/as_property.h"
#include "swfrt/player/as_string.h"
#include "swfrt/player/builtin_natives.h"
#include "swfrt/player/standard_method_map.h"
#include "swfrt/player/string_to_number.h"

namespace swfrt
{

as_value::as_value(const wchar_t* text) : as_value()
{
	// This allocates the owned kx_string that the encoder then writes into. If the allocation
	// fails, the type is UNDEFINED and the encoding is skipped; a null text leaves the empty
	// string.
	set_string("");
	if (m_type == STRING && text)
	{
		static_assert(sizeof(wchar_t) == sizeof(uint32_t), "wide text is UTF-32 on this platform");
		kx_string::encode_utf8_from_wchar(m_payload.owned, reinterpret_cast<const uint32_t*>(text));
	}
}

as_value::as_value(as_value&& other) noexcept : m_flags(other.m_flags), m_type(other.m_type), m_payload(other.m_payload)
{
	// The payload was taken over without touching any reference count, so other has to forget it
	// here, or both destructors would release the same reference. Unlike a copy, a move keeps a
	// bound property as it is and runs no getter.
	other.m_flags = 0;
	other.m_type = UNDEFINED;
	other.clear_payload();
}

// Gives up the references but leaves the pointers in the payload. drop_refs clears them right
// afterwards, so call that instead of this.
void as_value::release_refs()
{
	switch (m_type)
	{
	case SHARED_STRING:
		if (m_payload.str.owner)
			m_payload.str.owner->drop_ref();
		break;
	case STRING:
		destructp(m_payload.owned);
		break;
	case OBJECT:
		if (m_payload.obj)
			m_payload.obj->drop_ref();
		break;
	case PROPERTY:
		if (m_payload.prop.target)
			m_payload.prop.target->drop_ref();
		if (m_payload.prop.prop)
			m_payload.prop.prop->drop_ref();
		break;
	default:
		break;
	}
}

// Copies when either side holds a reference. The flags are taken over first because the setters do
// not touch them. An unbound property stays a property, but a bound one is replaced by what its
// getter yields for the target.
as_value& as_value::assign(const as_value& src)
{
	if (this == &src)
		return *this;
	m_flags = src.m_flags;
	switch (src.m_type)
	{
	case BOOLEAN:
		set_bool(src.m_payload.b);
		break;
	case NUMBER:
		set_double(src.m_payload.number);
		break;
	case SHARED_STRING:
		if (src.m_payload.str.owner)
			set_string(src.m_payload.str.owner);
		else
			set_kx_string(*src.m_payload.str.text);
		break;
	case STRING:
		set_kx_string(*src.m_payload.owned);
		break;
	case OBJECT:
		set_as_object(src.m_payload.obj);
		break;
	case PROPERTY:
	{
		// src may live in what the drop releases: hold its parts first.
		smart_ptr<as_object> target(src.m_payload.prop.target);
		smart_ptr<as_property> prop(src.m_payload.prop.prop);
		// The getter writes straight into this value, so it has to be empty and undefined by then;
		// a getter that writes nothing leaves undefined.
		drop_refs();
		m_type = UNDEFINED;
		if (target)
			prop->get(target.get_ptr(), this);
		else
			set_property(prop.get_ptr());
		break;
	}
	default:
		m_flags = 0;
		drop_refs();
		m_type = UNDEFINED;
		break;
	}
	return *this;
}

void as_value::set_string(const char* text)
{
	if (m_type == STRING && m_payload.owned)
	{
		if (text == m_payload.owned->c_str())
			return;
		*m_payload.owned = text ? text : "";
		m_payload.owned->get_hashi();
		return;
	}
	// The new string is built before the drop, because text may point into something the old
	// payload keeps alive.
	kx_string* owned = new (swf::MEMHINT_DEFAULT) kx_string(text);
	drop_refs();
	m_type = owned ? STRING : UNDEFINED;
	m_payload.owned = owned;
}

void as_value::set_string(as_string* s)
{
	// Taking the reference before the drop keeps s alive when this value is already its last
	// holder. The text pointer set below points into s and is valid only while owner is held.
	if (s)
		s->add_ref();
	drop_refs();
	if (!s)
	{
		m_type = UNDEFINED;
		return;
	}
	m_type = SHARED_STRING;
	m_payload.str.text = &s->m_string;
	m_payload.str.owner = s;
}

void as_value::set_kx_string(const kx_string& s)
{
	if (m_type == STRING && m_payload.owned == &s)
		return;
	// A permanent string is only pointed at, with a null owner, so s itself has to outlive this
	// value.
	if (s.is_permanent())
	{
		drop_refs();
		m_type = SHARED_STRING;
		m_payload.str.text = &s;
		m_payload.str.owner = nullptr;
		return;
	}
	make_owned_string(s);
}

void as_value::make_owned_string(const kx_string& s)
{
	// The copy is made before the drop, which may free the text s reads.
	kx_string* owned = new (swf::MEMHINT_DEFAULT) kx_string(s);
	drop_refs();
	m_type = owned ? STRING : UNDEFINED;
	m_payload.owned = owned;
}

void as_value::set_as_object(as_object* obj)
{
	if (m_type == OBJECT && m_payload.obj == obj)
		return;
	// The reference comes first: the drop may release the last other holder of obj.
	if (obj)
		obj->add_ref();
	drop_refs();
	m_type = OBJECT;
	m_payload.obj = obj;
}

void as_value::set_as_c_function(void (*fn)(const fn_call&), player* owner)
{
	// The local smart_ptr holds the new function until set_as_object has taken its own reference,
	// then lets go of its share.
	smart_ptr<as_c_function> f(new (swf::MEMHINT_DEFAULT) as_c_function(owner, fn));
	set_as_object(f.get_ptr());
}

void as_value::set_property(as_property* prop)
{
	if (prop)
		prop->add_ref();
	// The drop also nulls the target, so the property starts unbound until set_property_target is
	// called.
	drop_refs();
	m_type = prop ? PROPERTY : UNDEFINED;
	m_payload.prop.prop = prop;
}

void as_value::set_property_target(as_object* obj)
{
	if (m_type != PROPERTY)
		return;
	if (obj)
		obj->add_ref();
	if (m_payload.prop.target)
		m_payload.prop.target->drop_ref();
	m_payload.prop.target = obj;
}

as_function* as_value::to_function() const
{
	return cast_to<as_function>(to_object());
}

// Leaves out untouched when this is not a property; evaluated relies on that and starts from
// undefined.
void as_value::get_property(as_value* out) const
{
	if (to_property())
		to_property()->get(get_property_target(), out);
}

void as_value::get_property(const as_value& this_value, as_value* out) const
{
	if (to_property())
		to_property()->get(this_value, out);
}

void as_value::set_property(const as_value& v) const
{
	if (to_property())
		to_property()->set(get_property_target(), v);
}

as_value as_value::evaluated() const
{
	as_value result;
	get_property(&result);
	return result;
}

const kx_string& as_value::to_kx_string() const
{
	// A static object, because the function returns a reference and a local string would be gone
	// by then.
	static const kx_string s_empty;
	if (m_type == SHARED_STRING)
		return *m_payload.str.text;
	if (m_type == STRING)
		return *m_payload.owned;
	return s_empty;
}

const char* as_value::to_string() const
{
	return to_kx_string().c_str();
}

const kx_string& as_value::to_string(kx_string& buffer) const
{
	switch (m_type)
	{
	case UNDEFINED:
		buffer = "undefined";
		return buffer;
	case BOOLEAN:
		buffer = m_payload.b ? "true" : "false";
		return buffer;
	case NUMBER:
	{
		const double d = m_payload.number;
		if (std::isnan(d))
		{
			buffer = "NaN";
			return buffer;
		}
		char text[50];
		// Fourteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, 5.0 as 5 and
		// 1e15 as 1e+15.
		std::snprintf(text, sizeof(text), "%.14g", d);
		buffer = text;
		return buffer;
	}
	case SHARED_STRING:
	case STRING:
		return to_kx_string();
	case OBJECT:
	{
		if (!m_payload.obj)
		{
			buffer = "null";
			return buffer;
		}
		const char* text = m_payload.obj->to_string();
		if (text)
			buffer = text;
		return buffer;
	}
	case PROPERTY:
	{
		const as_value result = evaluated();
		// For a string result, text may refer to storage that result frees on return, so it is
		// copied into buffer. Other results are in buffer already.
		const kx_string& text = result.to_string(buffer);
		if (&text != &buffer)
			buffer = text;
		return buffer;
	}
	default:
		buffer = "";
		return buffer;
	}
}

const char* as_value::to_xstring() const
{
	// Room for "0x" and a 64-bit address as %p writes it.
	static char s_address[32];
	if (is_string())
		return to_string();
	if (m_type == OBJECT)
	{
		std::snprintf(s_address, sizeof(s_address), "0x%p", static_cast<void*>(m_payload.obj));
		return s_address;
	}
	return "";
}

double as_value::to_number_other() const
{
	const double nan = std::numeric_limits<double>::quiet_NaN();
	switch (m_type)
	{
	case UNDEFINED:
		return nan;
	case BOOLEAN:
		return m_payload.b ? 1 : 0;
	case NUMBER:
		return m_payload.number;
	case SHARED_STRING:
	case STRING:
	{
		double d = 0;
		return string_to_number(&d, to_string()) ? d : nan;
	}
	case OBJECT:
		return m_payload.obj ? m_payload.obj->to_number() : nan;
	case PROPERTY:
		return evaluated().to_number();
	default:
		return 0;
	}
}

bool as_value::to_bool() const
{
	switch (m_type)
	{
	case BOOLEAN:
		return m_payload.b;
	case NUMBER:
		// NaN compares unequal to 0, so it counts as true.
		return m_payload.number != 0.0;
	case SHARED_STRING:
	case STRING:
		// Only emptiness counts, so the strings "0" and "false" are both true.
		return !to_kx_string().empty();
	case OBJECT:
		return m_payload.obj && m_payload.obj->to_bool();
	case PROPERTY:
		return evaluated().to_bool();
	default:
		return false;
	}
}

const char* as_value::_typeof() const
{
	switch (m_type)
	{
	case UNDEFINED:
		return "undefined";
	case BOOLEAN:
		return "boolean";
	case NUMBER:
		return "number";
	case SHARED_STRING:
	case STRING:
		return "string";
	case OBJECT:
		return m_payload.obj ? m_payload.obj->_typeof() : "null";
	case PROPERTY:
		return evaluated()._typeof();
	default:
		return nullptr;
	}
}

bool as_value::operator==(const as_value& other) const
{
	const type_code t = other.m_type;
	const bool other_string = other.is_string();
	switch (m_type)
	{
	case UNDEFINED:
		return t == UNDEFINED || (t == OBJECT && !other.m_payload.obj);
	case BOOLEAN:
		if (t == BOOLEAN)
			return m_payload.b == other.m_payload.b;
		// The number is reduced to its truth value, so true == 5 compares true with true, whereas
		// the NUMBER case compares 5 with 1.
		if (t == NUMBER)
			return m_payload.b == other.to_bool();
		if (other_string)
			return to_number() == other.to_number();
		return false;
	case NUMBER:
		if (t == BOOLEAN || other_string)
			return m_payload.number == other.to_number();
		if (t == NUMBER)
			return m_payload.number == other.m_payload.number;
		return false;
	case SHARED_STRING:
	case STRING:
		if (t == BOOLEAN)
			return to_number() == other.to_number();
		if (t == NUMBER)
			return to_number() == other.m_payload.number;
		if (other_string)
			return to_kx_string() == other.to_kx_string();
		return false;
	case OBJECT:
		if (t == OBJECT)
			return m_payload.obj == other.m_payload.obj;
		return t == UNDEFINED && !m_payload.obj;
	case PROPERTY:
		return evaluated() == other;
	default:
		return false;
	}
}

bool as_value::is_instance_of(const as_function* fn) const
{
	// A primitive has no object to ask, so fn is matched by the native function it wraps: a number
	// is an instance of both the number and the object constructor. If fn is no as_c_function, f
	// is null and primitives give false.
	const as_c_function* native = cast_to<as_c_function>(fn);
	const as_c_function_ptr f = native ? native->m_func : nullptr;
	switch (m_type)
	{
	case BOOLEAN:
		return f && (f == as_global_object_ctor || f == as_global_boolean_ctor);
	case NUMBER:
		return f && (f == as_global_object_ctor || f == as_global_number_ctor);
	case SHARED_STRING:
	case STRING:
		return f && (f == as_global_object_ctor || f == as_global_string_ctor);
	case OBJECT:
		return m_payload.obj && m_payload.obj->is_instance_of(fn);
	default:
		return false;
	}
}

bool as_value::get_member(const kx_string& name, as_value* out) const
{
	// Undefined values have no members and give false below, which lets the scope searches of
	// avm2_run pass over an undefined entry.
	const kx_stringi key(name);
	switch (m_type)
	{
	case BOOLEAN:
		return get_builtin(BUILTIN_BOOLEAN_METHOD, key, out);
	case NUMBER:
		return get_builtin(BUILTIN_NUMBER_METHOD, key, out);
	case SHARED_STRING:
	case STRING:
		return get_builtin(BUILTIN_STRING_METHOD, key, out);
	case OBJECT:
		return m_payload.obj && m_payload.obj->get_member(key, out);
	default:
		return false;
	}
}

} // namespace swfrt
