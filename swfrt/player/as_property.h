#ifndef SWFRT_PLAYER_AS_PROPERTY_H
#define SWFRT_PLAYER_AS_PROPERTY_H

#include "swfrt/base/ref_counted.h"
#include "swfrt/base/smart_ptr.h"

namespace swfrt
{

class as_function;
class as_object;
class as_value;
class ref_visitor;

//! A getter and setter pair that a value can stand for.
class as_property : public ref_counted
{
public:
	//! Each side is kept only when it is a function.
	as_property(const as_value& getter, const as_value& setter);
	~as_property() override;

	//! Calls the getter for target (out stays as it is without one).
	void get(as_object* target, as_value* out) const;
	//! Calls the getter with a given this value, primitive or object, and no environment.
	void get(const as_value& this_value, as_value* out) const;
	//! Calls the setter for target with v; its result is not used.
	void set(as_object* target, const as_value& v) const;

	//! Hands the getter and the setter to v.
	void visit_refs(ref_visitor& v);

	as_function* get_getter() const { return m_getter.get_ptr(); }
	as_function* get_setter() const { return m_setter.get_ptr(); }

private:
	smart_ptr<as_function> m_getter;
	smart_ptr<as_function> m_setter;
};

} // namespace swfrt

#endif
