/*
 * Turns the references held in a value into edges for marking or sweeping, and clears the slot
 * behind an edge when a sweep cuts it.
 */
#include "swfrt/player/ref_visitor.h"

#include "swfrt/player/as_property.h"
#include "swfrt/player/as_value.h"

namespace swfrt
{

void ref_visitor::visit(as_value& v, cut_kind cut)
{
	if (as_object* obj = v.to_object())
		visit_edge(edge{obj, &v, cut, nullptr});
	else if (as_property* prop = v.to_property())
	{
		if (as_object* target = v.get_property_target())
			visit_edge(edge{target, &v, CUT_BINDING, nullptr});
		prop->visit_refs(*this);
	}
}

void ref_visitor::cut(const edge& e)
{
	// Under CUT_POINTER the slot is a smart_ptr, so this cast pointer is used only by the cases
	// for values.
	as_value* value = static_cast<as_value*>(e.slot);
	switch (e.cut)
	{
	case CUT_TO_UNDEFINED:
		*value = as_value();
		break;
	case CUT_TO_ZERO:
		*value = as_value(0);
		break;
	case CUT_POINTER:
		e.clear_pointer(e.slot);
		break;
	case CUT_BINDING:
		value->set_property_target(nullptr);
		break;
	case CUT_NEVER:
		break;
	}
}

} // namespace swfrt
