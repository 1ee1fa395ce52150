#include "swfrt/player/ref_sweep.h"

#include "swfrt/player/as_object.h"
#include "swfrt/player/as_value.h"

namespace swfrt
{

ref_sweep::ref_sweep(const as_object* target) : m_aim(AIM_TARGET), m_target(target), m_generation(0), m_visits(0)
{
}

ref_sweep::ref_sweep(aim a, uint32_t generation) : m_aim(a), m_target(nullptr), m_generation(generation), m_visits(0)
{
}

ref_sweep ref_sweep::unmarked_heap(uint32_t generation)
{
	return ref_sweep(AIM_UNMARKED_HEAP, generation);
}

ref_sweep ref_sweep::whole_heap()
{
	return ref_sweep(AIM_WHOLE_HEAP, 0);
}

bool ref_sweep::enter(as_object* obj)
{
	if (m_entered.get(obj, nullptr))
		return false;
	m_entered.add(obj, true);
	++m_visits;
	return true;
}

void ref_sweep::leave(as_object* obj)
{
	m_entered.set(obj, false);
}

bool ref_sweep::cuts(const as_object* obj) const
{
	if (m_aim == AIM_TARGET)
		return obj == m_target;
	if (!obj->is_in_heap() || (m_aim == AIM_UNMARKED_HEAP && obj->get_generation() == m_generation))
		return false;
	bool walking = false;
	return m_entered.get(const_cast<as_object*>(obj), &walking) && walking;
}

void ref_sweep::sweep(as_value& v, const as_value& cut_to)
{
	if (as_object* obj = v.to_object())
	{
		if (cuts(obj))
			v = cut_to;
		else
			walk(obj);
	}
	else if (v.is_property() && v.get_property_target() && cuts(v.get_property_target()))
		v.set_property_target(nullptr);
}

void ref_sweep::sweep(as_value& v)
{
	sweep(v, as_value());
}

void ref_sweep::walk(as_object* obj)
{
	if (obj)
		obj->clear_refs(this);
}

} // namespace swfrt
