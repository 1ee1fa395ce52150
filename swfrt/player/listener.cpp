#include "swfrt/player/listener.h"

#include "swfrt/player/event_id.h"

namespace swfrt
{

void listener::add(as_object* obj)
{
	if (!obj)
		return;
	int free_slot = -1;
	for (int i = 0; i < m_members.size(); ++i)
	{
		as_object* member = m_members[i].get_ptr();
		if (member == obj)
			return;
		if (!member && free_slot < 0)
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

} // namespace swfrt
