#ifndef SWFRT_PLAYER_AS_S_FUNCTION_H
#define SWFRT_PLAYER_AS_S_FUNCTION_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/kx_string.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/action_buffer.h"
#include "swfrt/player/as_function.h"
#include "swfrt/player/with_stack_entry.h"

namespace swfrt
{

//! A function defined by DefineFunction or DefineFunction2: a range of its defining buffer
//! (sharing its bytes and strings), the with-stack in force where it was defined, its
//! parameters and, for DefineFunction2, its register count and preload flags.
class as_s_function : public as_function
{
public:
	enum { class_id = AS_S_FUNCTION };

	//! One declared parameter: register 0 passes it as a named local.
	struct arg_spec
	{
		int m_register;
		kx_string m_name;
	};

	//! The DefineFunction2 flag bits.
	enum function2_flags : uint16_t
	{
		PRELOAD_THIS = 0x0001,
		SUPPRESS_THIS = 0x0002,
		PRELOAD_ARGUMENTS = 0x0004,
		SUPPRESS_ARGUMENTS = 0x0008,
		PRELOAD_SUPER = 0x0010,
		SUPPRESS_SUPER = 0x0020,
		PRELOAD_ROOT = 0x0040,
		PRELOAD_PARENT = 0x0080,
		PRELOAD_GLOBAL = 0x0100
	};

	as_s_function(player* p, const action_buffer& ab, int start, const array<with_stack_entry>& with_stack);
	~as_s_function() override;

	bool is(int type_id) const override { return type_id == AS_S_FUNCTION || as_function::is(type_id); }
	//! The built-in "call" first, then "prototype", then the own members.
	bool get_member(const kx_stringi& name, as_value* out) override;
	using as_function::get_member;
	void operator()(const fn_call& fn) override;
	//! What every function holds, and the objects of the With blocks it was defined in.
	void visit_refs(ref_visitor& v) override;

	const action_buffer& get_action_buffer() const { return m_action_buffer; }
	int get_start() const { return m_start_pc; }

	action_buffer m_action_buffer;
	array<with_stack_entry> m_with_stack;
	int m_start_pc;
	int m_length;
	array<arg_spec> m_args;
	bool m_is_function2;
	uint8_t m_local_register_count;
	uint16_t m_function2_flags;
	weak_ptr<as_object> m_target;

private:
	struct call_frame;

	//! The environment the body runs in: the call's, that of its this object, or the target's.
	as_environment* choose_environment(const fn_call& fn, as_object* target) const;
	void bind_arguments(const fn_call& fn, const as_value& this_value, as_environment* env);
	void bind_function2_arguments(const fn_call& fn, const as_value& this_value, as_environment* env);
};

//! The built-in "call" of script functions: runs the function with argument 0 as this.
void as_s_function_call(const fn_call& fn);

} // namespace swfrt

#endif
