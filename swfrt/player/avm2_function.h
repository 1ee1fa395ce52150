#ifndef SWFRT_PLAYER_AVM2_FUNCTION_H
#define SWFRT_PLAYER_AVM2_FUNCTION_H

#include <cstdint>

#include "swfrt/base/array.h"
#include "swfrt/base/membuf.h"
#include "swfrt/base/smart_ptr.h"
#include "swfrt/base/weak_ptr.h"
#include "swfrt/player/abc_pool_entries.h"
#include "swfrt/player/abc_records.h"
#include "swfrt/player/as_function.h"

namespace swfrt
{

class abc_def;
class abc_input;

//! A method of an ABC block: its method info, its body, and a small interpreter that runs the
//! body straight through. The method holds its block weakly (the block holds its methods);
//! a method whose block is gone does nothing when called.
class as_3_function : public as_function
{
public:
	enum { class_id = AS_3_FUNCTION };

	enum method_flags : uint8_t
	{
		NEED_ARGUMENTS = 0x01,
		NEED_ACTIVATION = 0x02,
		NEED_REST = 0x04,
		HAS_OPTIONAL = 0x08,
		SET_DXNS = 0x40,
		HAS_PARAM_NAMES = 0x80
	};

	as_3_function(abc_def* block, int method_index, player* p);
	~as_3_function() override;

	bool is(int type_id) const override { return type_id == AS_3_FUNCTION || as_function::is(type_id); }
	//! Runs the body with this in register 0 and the global object and flash.Events in scope.
	void operator()(const fn_call& fn) override;

	//! The method info; its indices are checked against the block. False when the input failed.
	bool read(abc_input& in, const abc_def& block);
	//! The body after its method index: sizes, code, exception handlers and traits.
	bool read_body(abc_input& in, const abc_def& block);

	//! Runs the code over the registers and the value and scope stacks. It stops at the end of
	//! the code, at returnvoid, at the first instruction it does not know (logging
	//! "TODO opcode 0xNN") and, with a log line, at the first whose operands, register or stack
	//! values are not there.
	void execute(array<as_value>& registers, array<as_value>& stack, array<as_value>& scope, as_value* result);

	abc_def* get_abc() const { return m_abc.get_ptr(); }
	int get_method_index() const { return m_method_index; }

	int m_return_type;
	array<int> m_param_type;
	int m_name;
	uint8_t m_flags;
	array<option_detail> m_options;
	int m_max_stack;
	int m_local_count;
	int m_init_scope_depth;
	int m_max_scope_depth;
	membuf m_code;
	array<smart_ptr<except_info> > m_exceptions;
	traits_list m_traits;

private:
	weak_ptr<abc_def> m_abc;
	int m_method_index;
};

} // namespace swfrt

#endif
