#ifndef SWFRT_PLAYER_AS_VALUE_H
#define SWFRT_PLAYER_AS_VALUE_H

#include <cstdint>

#include "swfrt/base/kx_string.h"
#include "swfrt/player/unaligned_double.h"

namespace swfrt
{

class as_function;
class as_object;
class as_property;
class as_string;
class player;
struct fn_call;

//! The one value type of ActionScript: a flags byte (member attributes), a type byte and a
//! payload that owns what it references.
class as_value
{
public:
	enum type_code : int8_t
	{
		UNDEFINED = 0,
		BOOLEAN = 1,
		NUMBER = 2,
		SHARED_STRING = 3,
		STRING = 4,
		OBJECT = 5,
		PROPERTY = 6
	};

	//! Member attributes kept in the flags byte.
	enum flag_bits : uint8_t
	{
		DONT_ENUM = 1,
		DONT_DELETE = 2,
		READ_ONLY = 4
	};

	as_value() : m_flags(0), m_type(UNDEFINED) { clear_payload(); }
	as_value(bool b) : as_value() { set_bool(b); }
	as_value(int i) : as_value() { set_double(i); }
	as_value(double d) : as_value() { set_double(d); }
	//! An owned copy; null gives the empty string.
	as_value(const char* text) : as_value() { set_string(text); }
	//! The wide text encoded as UTF-8.
	as_value(const wchar_t* text);
	as_value(as_object* obj) : as_value() { set_as_object(obj); }
	as_value(const as_value& other) : as_value() { *this = other; }
	//! Relocation: the payload moves over as it is and other becomes undefined.
	as_value(as_value&& other) noexcept;
	~as_value() { drop_refs(); }

	as_value& operator=(const as_value& src)
	{
		// Values that reference nothing copy as they are (an undefined one without its flags).
		if (!holds_refs() && !src.holds_refs())
		{
			m_flags = src.m_type == UNDEFINED ? 0 : src.m_flags;
			m_type = src.m_type;
			m_payload = src.m_payload;
			return *this;
		}
		return assign(src);
	}

	type_code get_type() const { return m_type; }
	uint8_t get_flags() const { return m_flags; }
	void set_flags(uint8_t flags) { m_flags = flags; }
	bool is_undefined() const { return m_type == UNDEFINED; }
	bool is_bool() const { return m_type == BOOLEAN; }
	bool is_number() const { return m_type == NUMBER; }
	bool is_string() const { return m_type == SHARED_STRING || m_type == STRING; }
	bool is_object() const { return m_type == OBJECT; }
	bool is_property() const { return m_type == PROPERTY; }
	bool is_function() const { return to_function() != nullptr; }

	//! Releases what the payload references; the type byte stays as it is.
	void drop_refs()
	{
		if (holds_refs())
			release_refs();
		clear_payload();
	}

	void set_bool(bool b)
	{
		drop_refs();
		m_type = BOOLEAN;
		m_payload.b = b;
	}
	void set_double(double d)
	{
		drop_refs();
		m_type = NUMBER;
		m_payload.number = d;
	}
	//! Reuses the storage of an owned string; null gives the empty string.
	void set_string(const char* text);
	//! Shares the text of s.
	void set_string(as_string* s);
	//! A permanent s is referenced as it is, any other one copied.
	void set_kx_string(const kx_string& s);
	void set_as_object(as_object* obj);
	//! A new native function object each call; with an owner it joins that player's heap, which
	//! then breaks the cycles scripts make through it.
	void set_as_c_function(void (*fn)(const fn_call&), player* owner = nullptr);
	//! An unbound property of prop.
	void set_property(as_property* prop);
	//! Binds a property value to obj; the type byte is not changed.
	void set_property_target(as_object* obj);

	as_object* to_object() const { return m_type == OBJECT ? m_payload.obj : nullptr; }
	as_function* to_function() const;
	as_property* to_property() const { return m_type == PROPERTY ? m_payload.prop.prop : nullptr; }
	as_object* get_property_target() const { return m_type == PROPERTY ? m_payload.prop.target : nullptr; }

	//! Runs the getter with the bound target.
	void get_property(as_value* out) const;
	//! Runs the getter with a given this value (a primitive or an object).
	void get_property(const as_value& this_value, as_value* out) const;
	//! Runs the setter with the bound target.
	void set_property(const as_value& v) const;

	//! The own text of a string value; a shared empty string for the others.
	const kx_string& to_kx_string() const;
	//! The text of a string value; empty for every other type.
	const char* to_string() const;
	//! The full conversion: a string's own text, else the text written into buffer.
	const kx_string& to_string(kx_string& buffer) const;
	//! A string's text, an object's address, else empty; the address text is overwritten by the next call.
	const char* to_xstring() const;
	double to_number() const { return m_type == NUMBER ? static_cast<double>(m_payload.number) : to_number_other(); }
	bool to_bool() const;
	//! Null for no known type.
	const char* _typeof() const;

	//! The language's own equality: not symmetric (true == 5, but not 5 == true).
	bool operator==(const as_value& other) const;
	bool operator!=(const as_value& other) const { return !(*this == other); }
	bool is_instance_of(const as_function* fn) const;
	//! Methods of primitives from the built-in tables; an object's own lookup.
	bool get_member(const kx_string& name, as_value* out) const;

private:
	void clear_payload()
	{
		m_payload.prop.target = nullptr;
		m_payload.prop.prop = nullptr;
	}
	bool holds_refs() const { return m_type > NUMBER; }
	//! to_number of every type but a number.
	double to_number_other() const;
	as_value& assign(const as_value& src);
	void release_refs();
	void make_owned_string(const kx_string& s);
	//! The getter's result for a property value, undefined without one.
	as_value evaluated() const;

	uint8_t m_flags;
	type_code m_type;
	union payload
	{
		bool b;
		unaligned_double number;
		struct
		{
			const kx_string* text;
			as_string* owner;
		} str;
		kx_string* owned;
		as_object* obj;
		struct
		{
			as_object* target;
			as_property* prop;
		} prop;
	} m_payload;
};

} // namespace swfrt

#endif
