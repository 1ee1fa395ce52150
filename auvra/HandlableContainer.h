#ifndef AUVRA_HANDLABLECONTAINER_H
#define AUVRA_HANDLABLECONTAINER_H

#include <cstdint>

#include "auvra/AuvraMemory.h"

namespace auvra
{

class Handlable;

//! Orders ids as signed 64-bit numbers.
struct HandleIdCompStruct
{
	bool operator()(int64_t a, int64_t b) const { return a < b; }
};

//! Id-ordered table of engine objects with the kind's id counter. It deletes the objects it
//! erases or clears; Detach hands one out alive. It takes no lock.
class HandlableContainer
{
public:
	typedef AuvraMap<int64_t, Handlable*, HandleIdCompStruct> Map;
	typedef Map::const_iterator const_iterator;

	HandlableContainer();
	~HandlableContainer();

	Handlable* Find(int64_t id) const;
	//! The counter's value, then counts on.
	int64_t GetFreeHandleId();
	//! Stores the object under its id (null is ignored), replacing what was stored there.
	void Add(Handlable* object);
	//! Adds every object of the other table; the other table is left as it was.
	void Merge(const HandlableContainer& other);
	//! Removes the entry and returns its object, not deleted (null when absent).
	Handlable* Detach(int64_t id);
	//! Removes the entry and deletes its object.
	void Erase(int64_t id);
	//! Deletes every object and empties the table.
	void Clear();
	//! Empties the table without deleting the objects (after a merge or a release pass).
	void Forget();

	bool empty() const { return m_map.empty(); }
	std::size_t size() const { return m_map.size(); }
	const_iterator begin() const { return m_map.begin(); }
	const_iterator end() const { return m_map.end(); }

private:
	HandlableContainer(const HandlableContainer&) = delete;
	HandlableContainer& operator=(const HandlableContainer&) = delete;

	Map m_map;
	int64_t m_nextId;
};

} // namespace auvra

#endif
