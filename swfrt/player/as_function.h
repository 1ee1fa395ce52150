#ifndef SWFRT_PLAYER_AS_FUNCTION_H
#define SWFRT_PLAYER_AS_FUNCTION_H

#include "swfrt/base/smart_ptr.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! A callable object with its "prototype" object; calling writes the result through the call
//! record's result pointer.
class as_function : public as_object
{
public:
	enum { class_id = AS_FUNCTION };

	//! With a fresh empty prototype object of p.
	explicit as_function(player* p);
	~as_function() override;

	bool is(int type_id) const override { return type_id == AS_FUNCTION || as_object::is(type_id); }
	//! "<function 0x...>", in one buffer that every function shares until the next call.
	const char* to_string() override;
	const char* _typeof() override { return "function"; }
	bool set_member(const kx_stringi& name, const as_value& value) override;
	bool get_member(const kx_stringi& name, as_value* out) override;
	using as_object::get_member;
	using as_object::set_member;
	//! What every object holds, and the prototype.
	void visit_refs(ref_visitor& v) override;

	virtual void operator()(const fn_call& fn) = 0;

	as_object* get_prototype() const { return m_properties.get_ptr(); }

protected:
	//! The "prototype" member, answered without a table lookup.
	bool get_prototype_member(const kx_stringi& name, as_value* out);

private:
	smart_ptr<as_object> m_properties;
};

} // namespace swfrt

#endif
