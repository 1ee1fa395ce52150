/*
 * Keeps two lookups over the same game objects, a vector by number and a map by name, and
 * registers itself as the index that objects and scripts use. An object gets its number from
 * AddObject and its name separately from AddName. The pointers are not owned: removing or clearing
 * them deletes no object.
 */
#include "app/state/CBaseObjectIndex.h"

#include "game/data/LuaGlue.h"
#include "game/world/IGameBase.h"

using pelune::u32;

CBaseObjectIndex* CBaseObjectIndex::GetInstance()
{
	static CBaseObjectIndex index;
	return &index;
}

CBaseObjectIndex::CBaseObjectIndex()
{
	Clear();
	IGameBase::SetObjectIndex(this);
	LuaGlue::SetObjects(this);
}

CBaseObjectIndex::~CBaseObjectIndex()
{
	IGameBase::SetObjectIndex(nullptr);
	LuaGlue::SetObjects(nullptr);
}

IGameBase* CBaseObjectIndex::GetBaseObject(const char* name) const
{
	if (!name)
		return nullptr;
	const std::map<std::string, IGameBase*>::const_iterator it = m_mapObjects.find(name);
	return it == m_mapObjects.end() ? nullptr : it->second;
}

IGameBase* CBaseObjectIndex::GetBaseObject(u32 index) const
{
	return index < m_vecObjects.size() ? m_vecObjects[index] : nullptr;
}

void CBaseObjectIndex::Clear()
{
	// Swapping with an empty vector gives up the old storage, which clear() alone would keep.
	std::vector<IGameBase*>().swap(m_vecObjects);
	m_mapObjects.clear();
	m_vecObjects.reserve(50);
	m_vecObjects.push_back(nullptr);
}

u32 CBaseObjectIndex::AddObject(IGameBase* object)
{
	m_vecObjects.push_back(object);
	return static_cast<u32>(m_vecObjects.size() - 1);
}

void CBaseObjectIndex::AddName(const std::string& name, IGameBase* object)
{
	if (name.empty() || !object)
		return;
	// emplace leaves an existing entry alone, so the first object under a name keeps it.
	m_mapObjects.emplace(name, object);
}

void CBaseObjectIndex::RemoveObject(u32 index, const IGameBase* object)
{
	// The slot is emptied, not erased: erasing would shift the index of the objects behind it.
	if (index < m_vecObjects.size() && m_vecObjects[index] == object)
		m_vecObjects[index] = nullptr;
}

void CBaseObjectIndex::RemoveName(const std::string& name, const IGameBase* object)
{
	const std::map<std::string, IGameBase*>::iterator it = m_mapObjects.find(name);
	// An object whose name was already taken must not remove the entry of the holder.
	if (it != m_mapObjects.end() && it->second == object)
		m_mapObjects.erase(it);
}

bool CBaseObjectIndex::IsCharacter(const IGameBase* object) const
{
	const u32 type = object ? object->GetObjectType() : GOT_NONE;
	return type >= GOT_CHARACTER && type <= GOT_CHARACTER + 4u;
}

u32 CBaseObjectIndex::GetObjectIndex(const IGameBase* object) const
{
	return object ? object->GetObjectIndex() : 0;
}
