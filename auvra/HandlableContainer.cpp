/*
 * Keeps objects by id and owns them until they are detached or forgotten. Ids are drawn from a
 * counter that starts at 1 and that Add and Merge do not move.
 */
#include "auvra/HandlableContainer.h"

#include "auvra/Handlable.h"

namespace auvra
{

HandlableContainer::HandlableContainer() : m_nextId(1)
{
}

HandlableContainer::~HandlableContainer()
{
	Clear();
}

Handlable* HandlableContainer::Find(int64_t id) const
{
	Map::const_iterator it = m_map.find(id);
	return it == m_map.end() ? nullptr : it->second;
}

int64_t HandlableContainer::GetFreeHandleId()
{
	return m_nextId++;
}

void HandlableContainer::Add(Handlable* object)
{
	if (object)
		m_map[object->GetId()] = object;
}

// Both tables hold the same pointers afterwards, so one of them must Forget before it is cleared
// or destroyed, or the objects would be deleted twice.
void HandlableContainer::Merge(const HandlableContainer& other)
{
	for (const auto& entry : other.m_map)
		Add(entry.second);
}

Handlable* HandlableContainer::Detach(int64_t id)
{
	Map::iterator it = m_map.find(id);
	if (it == m_map.end())
		return nullptr;
	Handlable* object = it->second;
	m_map.erase(it);
	return object;
}

void HandlableContainer::Erase(int64_t id)
{
	AuvraDelete(Detach(id));
}

void HandlableContainer::Clear()
{
	for (auto& entry : m_map)
		AuvraDelete(entry.second);
	m_map.clear();
}

void HandlableContainer::Forget()
{
	m_map.clear();
}

} // namespace auvra
