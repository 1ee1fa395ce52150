#ifndef SWFRT_PLAYER_AS_TIMER_H
#define SWFRT_PLAYER_AS_TIMER_H

#include "swfrt/base/array.h"
#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"
#include "swfrt/player/fn_call.h"

namespace swfrt
{

//! An interval timer of setInterval: listed in its root's advance list, it calls its function
//! once an interval has accumulated, at most once per root advance. The object itself is the
//! timer's identity: setInterval returns it and clearInterval takes it.
class as_timer : public as_object
{
public:
	enum { class_id = AS_TIMER };

	//! Copies fn's arguments from first_extra on as the callback's parameters and joins the
	//! advance list of the root of fn's player.
	as_timer(const as_value& this_value, const as_value& function, double milliseconds, const fn_call& fn,
		int first_extra);
	~as_timer() override;

	bool is(int type_id) const override { return type_id == class_id || type_id == AS_OBJECT; }
	//! Adds the time and fires when a whole interval has accumulated; the rest is dropped.
	void advance(float seconds) override;
	//! Leaves the root's advance list.
	void clear();

	//! What every object holds, and the callback, its this value and its parameters.
	void visit_refs(ref_visitor& v) override;

private:
	float m_interval;
	as_value m_this_value;
	as_value m_function;
	float m_elapsed;
	array<as_value> m_parameters;
};

} // namespace swfrt

#endif
