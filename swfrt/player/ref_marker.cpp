#include "swfrt/player/ref_marker.h"

#include "swfrt/player/as_object.h"

namespace swfrt
{

bool ref_marker::take(as_object* obj)
{
	if (!obj || obj->get_generation() == m_generation || !obj->get_player())
		return false;
	obj->set_generation(m_generation);
	m_pending.push_back(obj);
	return true;
}

void ref_marker::visit_edge(const edge& e)
{
	// A bound property names its object; it does not hold it.
	if (e.cut != CUT_BINDING)
		take(e.to);
}

void ref_marker::mark(as_object* obj)
{
	if (!take(obj))
		return;
	while (m_pending.size() > 0)
	{
		as_object* next = m_pending.back();
		m_pending.pop_back();
		next->visit_refs(*this);
	}
}

} // namespace swfrt
