#ifndef SWFRT_PLAYER_AS_C_FUNCTION_H
#define SWFRT_PLAYER_AS_C_FUNCTION_H

#include "swfrt/player/as_function.h"

namespace swfrt
{

//! A native function: calling it calls the function pointer (when set) with the call record.
class as_c_function : public as_function
{
public:
	enum { class_id = AS_C_FUNCTION };

	as_c_function(player* p, as_c_function_ptr func) : as_function(p), m_func(func) {}
	bool is(int type_id) const override { return type_id == AS_C_FUNCTION || as_function::is(type_id); }
	void operator()(const fn_call& fn) override;

	as_c_function_ptr m_func;
};

} // namespace swfrt

#endif
