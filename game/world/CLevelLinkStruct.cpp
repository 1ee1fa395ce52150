/*
 * Keeps a directed graph of levels joined by portals and finds which portal to take first.
 * RegLevelLink fills the map of levels and marks it dirty, and the next FindNextPotal rebuilds the
 * link vectors before it searches. The map owns its levels, so pointers handed out by GetLevelInfo
 * die with ReleaseAll.
 */
#include "game/world/CLevelLinkStruct.h"

#include <set>
#include <vector>

CLevelLinkStruct* CLevelLinkStruct::GetInstance()
{
	static CLevelLinkStruct instance;
	return &instance;
}

CLevelLinkStruct::CLevelLinkStruct() : m_bDirty(true) {}

CLevelLinkStruct::~CLevelLinkStruct() { ReleaseAll(); }

CLevelInfo* CLevelLinkStruct::findOrCreate(const char* level)
{
	// The reference is to the map's own slot, which starts as null for a new name, so the
	// assignment below stores the level.
	CLevelInfo*& info = m_mapLevel[level];
	if (!info)
	{
		info = new CLevelInfo();
		info->m_strName = level;
	}
	return info;
}

void CLevelLinkStruct::RegLevelLink(const char* level, const char* potal, const char* targetLevel,
                                    const char* targetPotal)
{
	if (!level || !potal || !targetLevel || !targetPotal)
		return;
	CLevelInfo* info = findOrCreate(level);
	// The target gets an entry even without portals of its own, so that ReProcessLink finds it.
	findOrCreate(targetLevel);
	info->m_mapPotal[potal] = std::make_pair(std::string(targetLevel), std::string(targetPotal));
	m_bDirty = true;
}

CLevelInfo* CLevelLinkStruct::GetLevelInfo(const char* level) const
{
	if (!level)
		return nullptr;
	auto found = m_mapLevel.find(level);
	return found != m_mapLevel.end() ? found->second : nullptr;
}

void CLevelLinkStruct::ReProcessLink()
{
	m_bDirty = false;
	for (auto& level : m_mapLevel)
		level.second->m_vecLink.clear();
	for (auto& level : m_mapLevel)
	{
		for (auto& potal : level.second->m_mapPotal)
		{
			if (CLevelInfo* target = GetLevelInfo(potal.second.first.c_str()))
				level.second->m_vecLink.push_back(target);
		}
	}
}

const char* CLevelLinkStruct::FindNextPotal(const char* from, const char* to)
{
	if (m_bDirty)
		ReProcessLink();
	CLevelInfo* start = GetLevelInfo(from);
	CLevelInfo* target = GetLevelInfo(to);
	if (!start || !target)
		return nullptr;
	int bestCount = SEARCH_LIMIT;
	CLevelInfo* bestStep = nullptr;
	std::vector<CLevelInfo*> stack;
	std::set<CLevelInfo*> visited;
	for (CLevelInfo* first : start->m_vecLink)
	{
		stack.assign(1, first);
		visited.clear();
		visited.insert(first);
		// With start marked, no walk comes back through it.
		visited.insert(start);
		while (!stack.empty())
		{
			CLevelInfo* level = stack.back();
			stack.pop_back();
			if (level == target)
			{
				// k counts the levels still waiting on the stack; a target right behind the portal
				// gives 0, and a tie keeps the earlier portal name.
				const int k = static_cast<int>(stack.size());
				if (k < bestCount)
				{
					bestCount = k;
					bestStep = first;
				}
				continue;
			}
			for (CLevelInfo* next : level->m_vecLink)
			{
				if (visited.insert(next).second)
					stack.push_back(next);
			}
		}
	}
	if (!bestStep)
		return nullptr;
	for (auto& potal : start->m_mapPotal)
	{
		if (potal.second.first == bestStep->m_strName)
			return potal.first.c_str();
	}
	return nullptr;
}

void CLevelLinkStruct::ReleaseAll()
{
	for (auto& level : m_mapLevel)
		delete level.second;
	m_mapLevel.clear();
}
