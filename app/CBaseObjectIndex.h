#ifndef KV_APP_CBASEOBJECTINDEX_H
#define KV_APP_CBASEOBJECTINDEX_H

#include <map>
#include <string>
#include <vector>

#include "core/Types.h"

class IGameBase;

// stand-in until the application shell is built
//! The game-object index: every game object by its index and, when registered, by name.
//! Position 0 of the object vector holds a null entry, so no object has the index 0.
class CBaseObjectIndex
{
public:
	static CBaseObjectIndex* GetInstance()
	{
		static CBaseObjectIndex index;
		return &index;
	}

	//! The object registered under the name, or null.
	IGameBase* GetBaseObject(const char* name) const
	{
		if (!name)
			return nullptr;
		const std::map<std::string, IGameBase*>::const_iterator it = m_mapObjects.find(name);
		return it == m_mapObjects.end() ? nullptr : it->second;
	}

	//! The object of that index, or null.
	IGameBase* GetBaseObject(pelune::u32 index) const
	{
		return index < m_vecObjects.size() ? m_vecObjects[index] : nullptr;
	}

	//! Forgets every object (a level is cleared); the null entry goes back to position 0.
	void Clear()
	{
		std::vector<IGameBase*>().swap(m_vecObjects);
		m_mapObjects.clear();
		m_vecObjects.reserve(50);
		m_vecObjects.push_back(nullptr);
	}

	std::vector<IGameBase*> m_vecObjects;
	std::map<std::string, IGameBase*> m_mapObjects;

private:
	CBaseObjectIndex() { Clear(); }
	CBaseObjectIndex(const CBaseObjectIndex&) = delete;
	CBaseObjectIndex& operator=(const CBaseObjectIndex&) = delete;
};

#endif
