#include "swfrt/player/ref_sweep.h"

#include "swfrt/player/as_object.h"

namespace swfrt
{

namespace
{

uint32_t next_sweep_id()
{
	// 0 is no walk's; a wrap would take four billion walks.
	static uint32_t s_last = 0;
	if (++s_last == 0)
		++s_last;
	return s_last;
}

} // namespace

ref_sweep::ref_sweep(const as_object* target)
	: m_aim(AIM_TARGET), m_target(target), m_generation(0), m_id(next_sweep_id()), m_visits(0)
{
}

ref_sweep::ref_sweep(aim a, uint32_t generation)
	: m_aim(a), m_target(nullptr), m_generation(generation), m_id(next_sweep_id()), m_visits(0)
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

bool ref_sweep::cuts(const as_object* obj) const
{
	if (m_aim == AIM_TARGET)
		return obj == m_target;
	if (!obj->is_in_heap() || (m_aim == AIM_UNMARKED_HEAP && obj->get_generation() == m_generation))
		return false;
	return obj->get_sweep() == m_id && obj->is_swept_now();
}

bool ref_sweep::enter(as_object* obj)
{
	if (obj->get_sweep() == m_id)
		return false;
	obj->set_sweep(m_id, true);
	++m_visits;
	m_frames.push_back(frame{obj, m_edges.size()});
	obj->visit_refs(*this);
	queued();
	return true;
}

void ref_sweep::queued()
{
	for (int a = m_frames.back().m_begin, b = m_edges.size() - 1; a < b; ++a, --b)
	{
		const edge e = m_edges[a];
		m_edges[a] = m_edges[b];
		m_edges[b] = e;
	}
}

void ref_sweep::visit_edge(const edge& e)
{
	m_edges.push_back(e);
}

void ref_sweep::follow(const edge& e)
{
	if (e.cut != CUT_NEVER && cuts(e.to))
		cut(e);
	else if (e.cut != CUT_BINDING)
		enter(e.to);
}

void ref_sweep::walk(as_object* obj)
{
	const int bottom = m_frames.size();
	if (obj && enter(obj))
		run(bottom);
}

void ref_sweep::run(int bottom)
{
	// Each reference is looked at when the walks of the ones before it have ended, as a
	// recursive walk would; which links close a cycle depends on that order. A reference is
	// taken off its list when it is followed, so a long chain keeps no list behind it.
	while (m_frames.size() > bottom)
	{
		const frame& top = m_frames.back();
		if (m_edges.size() == top.m_begin)
		{
			if (top.m_obj)
				top.m_obj->set_sweep(m_id, false);
			m_frames.pop_back();
			continue;
		}
		const edge e = m_edges.back();
		m_edges.pop_back();
		follow(e);
	}
}

} // namespace swfrt
