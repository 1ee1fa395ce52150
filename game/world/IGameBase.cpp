#include "game/world/IGameBase.h"

#include "app/CBaseObjectIndex.h"

using pelune::u32;

IGameBase::IGameBase() : m_uObjectType(GOT_NONE), m_uObjectIndex(0)
{
	std::vector<IGameBase*>& objects = CBaseObjectIndex::GetInstance()->m_vecObjects;
	m_uObjectIndex = static_cast<u32>(objects.size());
	objects.push_back(this);
}

IGameBase::~IGameBase()
{
	UnRegistObject();
}

void IGameBase::SetRegistBaseName(const char* name)
{
	m_strName = name ? name : "";
	CBaseObjectIndex::GetInstance()->m_mapObjects.emplace(m_strName, this);
}

void IGameBase::UnRegistObject()
{
	CBaseObjectIndex* index = CBaseObjectIndex::GetInstance();
	if (m_uObjectIndex < index->m_vecObjects.size() && index->m_vecObjects[m_uObjectIndex] == this)
		index->m_vecObjects[m_uObjectIndex] = nullptr;
	if (m_strName.empty())
		return;
	const std::map<std::string, IGameBase*>::iterator it = index->m_mapObjects.find(m_strName);
	if (it != index->m_mapObjects.end() && it->second == this)
		index->m_mapObjects.erase(it);
}
