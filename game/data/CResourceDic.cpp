/*
 * Keeps two independent maps by resource name, one with a single element per name and one with a
 * list of variants. Lookups return pointers into the maps, or null for a null or unknown name.
 */
#include "game/data/CResourceDic.h"

CResourceDic* CResourceDic::GetInstance()
{
	static CResourceDic dictionary;
	return &dictionary;
}

void CResourceDic::AddResource(const _CResourceElement& element)
{
	m_mapResources.emplace(element.name, element);
}

const _CResourceElement* CResourceDic::GetResource(const char* name) const
{
	if (!name)
		return nullptr;
	const std::map<std::string, _CResourceElement>::const_iterator it = m_mapResources.find(name);
	return it == m_mapResources.end() ? nullptr : &it->second;
}

void CResourceDic::SetResourceLOD(const char* name, pelune::u32 index, const _CResourceElement& element)
{
	if (!name)
		return;
	// An unknown name gets an empty list here. Index 2 on an empty list resizes it to 3, with
	// elements 0 and 1 left default.
	std::vector<_CResourceElement>& variants = m_mapLODs[name];
	if (variants.size() <= index)
		variants.resize(static_cast<std::size_t>(index) + 1);
	variants[index] = element;
}

// The list pointer stays valid, but pointers to its elements do not once SetResourceLOD grows the
// list.
const std::vector<_CResourceElement>* CResourceDic::GetLODs(const char* name) const
{
	if (!name)
		return nullptr;
	const std::map<std::string, std::vector<_CResourceElement>>::const_iterator it = m_mapLODs.find(name);
	return it == m_mapLODs.end() ? nullptr : &it->second;
}

bool CResourceDic::SetResourceBound(const char* name, pelune::s16 first, pelune::s16 second)
{
	if (!name)
		return false;
	const std::map<std::string, _CResourceElement>::iterator it = m_mapResources.find(name);
	if (it == m_mapResources.end())
		return false;
	it->second.firstSetting = first;
	it->second.secondSetting = second;
	return true;
}

void CResourceDic::Reset()
{
	m_mapResources.clear();
	m_mapLODs.clear();
}
