/*
 * Keeps a list of weakly held objects and passes frame steps, events and named method calls on to
 * them. Slot numbers and member numbers differ: size, enumerate and the index operators count
 * living members and step over empty slots. The list keeps no member alive by itself; advance and
 * notify take a strong reference for the length of each call.
 */
#include "swfrt/player/listener.h"

#include <cstdlib>

#include "swfrt/player/as_environment.h"
#include "swfrt/player/call_method.h"
#include "swfrt/player/event_id.h"
#include "swfrt/player/player.h"

namespace swfrt
{

void listener::add(as_object* obj)
{
	if (!obj)
		return;
	// The scan goes on after a free slot turns up, because a later slot may already hold obj and a
	// second entry would have it notified twice.
	int free_slot = -1;
	for (int i = 0; i < m_members.size(); ++i)
	{
		as_object* member = m_members[i].get_ptr();
		if (member == obj)
			return;
		if (!member)
			free_slot = i;
	}
	if (free_slot >= 0)
		m_members[free_slot] = obj;
	else
		m_members.push_back(weak_ptr<as_object>(obj));
}

void listener::remove(as_object* obj)
{
	for (weak_ptr<as_object>& member : m_members)
		if (member.get_ptr() == obj)
			member = nullptr;
}

int listener::size() const
{
	int live = 0;
	for (const weak_ptr<as_object>& member : m_members)
		if (member.get_ptr())
			++live;
	return live;
}

void listener::enumerate(as_environment* env) const
{
	if (!env)
		return;
	const int live = size();
	for (int i = 0; i < live; ++i)
		env->push(as_value(i));
}

as_object* listener::operator[](int index) const
{
	if (index < 0 || index >= m_members.size())
		return nullptr;
	// index counts down at living members alone: with slots A, empty, B, index 1 skips the gap and
	// returns B.
	for (const weak_ptr<as_object>& member : m_members)
		if (as_object* obj = member.get_ptr())
			if (index-- == 0)
				return obj;
	return nullptr;
}

as_object* listener::operator[](const kx_stringi& name) const
{
	// Saturating, so that a long digit run reads as an index past every slot.
	long index = 0;
	// With 3 slots, "12" reads as 1, then 12, and yields null; a name without leading digits
	// leaves 0, the first living member.
	for (const char* c = name.c_str(); *c >= '0' && *c <= '9' && index <= m_members.size(); ++c)
		index = index * 10 + (*c - '0');
	return index <= m_members.size() ? (*this)[static_cast<int>(index)] : nullptr;
}

void listener::advance(float dt)
{
	const array<weak_ptr<as_object> > members(m_members);
	for (const weak_ptr<as_object>& member : members)
		if (const smart_ptr<as_object> obj = member.get_ptr())
			obj->advance(dt);
}

void listener::alive()
{
	for (const weak_ptr<as_object>& member : m_members)
		if (as_object* obj = member.get_ptr())
			obj->this_alive();
}

void listener::notify(const event_id& ev)
{
	const array<weak_ptr<as_object> > members(m_members);
	for (const weak_ptr<as_object>& member : members)
		if (const smart_ptr<as_object> obj = member.get_ptr())
			obj->on_event(ev);
}

void listener::notify(const kx_stringi& name, const fn_call& fn)
{
	player* p = fn.env ? fn.env->get_player() : nullptr;
	if (!p || !p->get_root())
		return;
	const array<weak_ptr<as_object> > members(m_members);
	for (const weak_ptr<as_object>& member : members)
	{
		// Held strongly because the method may drop the last other reference to its own object.
		const smart_ptr<as_object> obj = member.get_ptr();
		as_value method;
		if (obj && obj->get_member(name, &method))
			call_method(method, fn.env, as_value(obj.get_ptr()), fn.nargs, fn.first_arg_bottom_index, "???");
	}
}

} // namespace swfrt
