/*
 * Holds a graph of navigation groups and finds the links that lead from one group to the group of
 * a named object. Groups, objects and linkers are registered first, then ReProcessingNave turns
 * portals and linkers into links, and after that GetPath and GetNextPotalName can search across
 * groups. Group 0 stands for no group, which is why FindGroup returns it for an unknown name.
 * Linkers are kept as plain pointers and must stay alive for ReProcessingNave until ClearAll drops
 * them.
 */
#include "game/world/CNaviGroupManager.h"

#include "game/world/CNaviGroupLinker.h"
#include "game/world/CPotal.h"
#include "game/world/IAppBase.h"

namespace
{

const std::map<std::string, int> s_naviNoLinks;

const std::map<std::string, int>& naviLinksOf(const CNaviGroup* group)
{
	// Both branches name a lasting map, so the reference holds after the return and nothing is
	// copied.
	return group ? group->m_mapLink : s_naviNoLinks;
}

} // namespace

CNaviGroupManager* CNaviGroupManager::GetInstance()
{
	static CNaviGroupManager instance;
	return &instance;
}

CNaviGroupManager::CNaviGroupManager() {}

CNaviGroupManager::~CNaviGroupManager() {}

void CNaviGroupManager::RegisterGroup(int group, const char* name)
{
	IAppBase* app = IAppBase::Get();
	IGameBase* object = name && app ? app->FindObject(name) : nullptr;
	if (!m_mapGroup.count(group))
		m_mapGroup[group].m_nID = group;
	// A name is recorded only if the application already knows the object; otherwise just the
	// group is made.
	if (!object)
		return;
	m_mapObjectGroup.emplace(name, group);
	// Portals are kept by index and looked up again in ReProcessingNave, so one that is gone by
	// then is skipped.
	if (object->GetObjectType() == GOT_POTAL)
		m_setPotal.insert(object->GetObjectIndex());
}

void CNaviGroupManager::RegisterGroupLinker(CNaviGroupLinker* linker)
{
	m_setLinker.insert(linker);
	RegisterGroup(linker->m_nGroup1, nullptr);
	RegisterGroup(linker->m_nGroup2, nullptr);
}

CNaviGroup* CNaviGroupManager::GetGroup(int group)
{
	auto found = m_mapGroup.find(group);
	return found != m_mapGroup.end() ? &found->second : nullptr;
}

int CNaviGroupManager::FindGroup(const char* name) const
{
	if (!name)
		return 0;
	auto found = m_mapObjectGroup.find(name);
	return found != m_mapObjectGroup.end() ? found->second : 0;
}

void CNaviGroupManager::ReProcessingNave()
{
	IAppBase* app = IAppBase::Get();
	for (pelune::u32 index : m_setPotal)
	{
		IGameBase* object = app ? app->FindObject(index) : nullptr;
		if (!object || object->GetObjectType() != GOT_POTAL)
			continue;
		const CPotal* potal = static_cast<const CPotal*>(object);
		const int f = FindGroup(potal->GetRegistBaseName().c_str());
		const int s = FindGroup(potal->m_strExit.c_str());
		// emplace leaves a link name that is already there, so a second run adds new links but
		// does not change old ones.
		if (f && s)
			m_mapGroup[f].m_mapLink.emplace(potal->GetRegistBaseName(), s);
	}
	for (CNaviGroupLinker* linker : m_setLinker)
	{
		if (!linker->m_nGroup1 || !linker->m_nGroup2)
			continue;
		const std::string name = linker->GetLinkName();
		m_mapGroup[linker->m_nGroup1].m_mapLink.emplace(name, linker->m_nGroup2);
		m_mapGroup[linker->m_nGroup2].m_mapLink.emplace(name, linker->m_nGroup1);
	}
}

const char* CNaviGroupManager::firstLinkTo(const CNaviGroup& group, int to) const
{
	for (const auto& link : group.m_mapLink)
	{
		if (link.second == to)
			return link.first.c_str();
	}
	return nullptr;
}

bool CNaviGroupManager::GetPath(int start, const char* target, std::vector<std::string>* out)
{
	const int g = FindGroup(target);
	if (g == 0 || start == 0)
		return false;
	if (start == g)
	{
		out->push_back(target);
		return true;
	}
	CNaviGroup* s = GetGroup(start);
	if (!s || !GetGroup(g))
		return false;
	size_t bestLength = SEARCH_LIMIT;
	std::vector<int> bestPath;
	std::vector<int> stack;
	std::set<int> visited;
	for (const auto& first : s->m_mapLink)
	{
		// The stack is the path walked so far, without start; a dead end is popped and the walk
		// goes on from the group before it.
		stack.assign(1, first.second);
		visited.clear();
		visited.insert(first.second);
		visited.insert(start);
		while (!stack.empty())
		{
			const int top = stack.back();
			if (top == g)
			{
				// The comparison is strict, so of equally long paths the one with the earlier
				// first link name stays.
				if (stack.size() < bestLength)
				{
					bestLength = stack.size();
					bestPath = stack;
				}
				break;
			}
			const CNaviGroup* group = GetGroup(top);
			int next = 0;
			bool found = false;
			for (const auto& link : naviLinksOf(group))
			{
				if (!visited.count(link.second))
				{
					next = link.second;
					found = true;
					break;
				}
			}
			if (found)
			{
				visited.insert(next);
				stack.push_back(next);
			}
			else
				stack.pop_back();
		}
	}
	if (!bestPath.empty())
	{
		// With start 1 and a path of 2 and 5 the sequence is 1, 2, 5, and the links from 1 to 2
		// and from 2 to 5 are looked up in turn.
		std::vector<int> sequence(1, start);
		sequence.insert(sequence.end(), bestPath.begin(), bestPath.end());
		for (size_t i = 0; i + 1 < sequence.size(); ++i)
		{
			const CNaviGroup* p = GetGroup(sequence[i]);
			for (const auto& link : naviLinksOf(p))
			{
				if (link.second == sequence[i + 1])
					out->push_back(link.first);
			}
		}
		out->push_back(target);
	}
	// True also when no path was found; out is then left unchanged.
	return true;
}

const char* CNaviGroupManager::GetNextPotalName(int start, const char* target)
{
	const int g = FindGroup(target);
	if (g == 0 || start == 0)
		return nullptr;
	// This hands back the caller's own pointer, while the return at the end points to a key in the
	// group's link map.
	if (start == g)
		return target;
	CNaviGroup* s = GetGroup(start);
	if (!s || !GetGroup(g))
		return nullptr;
	int bestCount = SEARCH_LIMIT;
	int bestStep = 0;
	std::vector<int> stack;
	std::set<int> visited;
	for (const auto& first : s->m_mapLink)
	{
		stack.assign(1, first.second);
		visited.clear();
		visited.insert(first.second);
		visited.insert(start);
		while (!stack.empty())
		{
			const int top = stack.back();
			// The top is popped before its links are pushed, so the stack holds groups still to
			// visit, not the path as in GetPath.
			stack.pop_back();
			if (top == g)
			{
				if (static_cast<int>(stack.size()) < bestCount)
				{
					bestCount = static_cast<int>(stack.size());
					bestStep = first.second;
				}
				continue;
			}
			const CNaviGroup* group = GetGroup(top);
			for (const auto& link : naviLinksOf(group))
			{
				if (visited.insert(link.second).second)
					stack.push_back(link.second);
			}
		}
	}
	return bestStep ? firstLinkTo(*s, bestStep) : nullptr;
}

const char* CNaviGroupManager::GetNextPotalName(const char* name, const char* target)
{
	const int start = FindGroup(name);
	return start ? GetNextPotalName(start, target) : nullptr;
}

void CNaviGroupManager::ClearAll()
{
	m_mapGroup.clear();
	m_mapObjectGroup.clear();
	m_setPotal.clear();
	m_setLinker.clear();
}
