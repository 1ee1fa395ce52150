#ifndef SWFRT_PLAYER_AS_FUNCTION_H
#define SWFRT_PLAYER_AS_FUNCTION_H

#include "swfrt/player/as_object.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

// stand-in until the action machine is built
//! A callable object; it writes its result into the call's result slot when there is one.
class as_function : public as_object
{
public:
	enum { class_id = AS_FUNCTION };

	explicit as_function(player* p) : as_object(p) {}
	bool is(int type_id) const override { return type_id == AS_FUNCTION || as_object::is(type_id); }
	virtual void operator()(const fn_call& fn) = 0;
};

} // namespace swfrt

#endif
