#ifndef KV_GAME_WORLD_CNAVIGROUPMANAGER_H
#define KV_GAME_WORLD_CNAVIGROUPMANAGER_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Types.h"
#include "game/world/CNaviGroup.h"

class CNaviGroupLinker;

//! The navigation groups of a level, the group of each named object, and the links between
//! groups; finds the links to pass from a group to a named object.
class CNaviGroupManager
{
public:
	//! Paths of this many groups or more are never taken.
	static const int SEARCH_LIMIT = 100;

	static CNaviGroupManager* GetInstance();

	CNaviGroupManager();
	virtual ~CNaviGroupManager();

	//! Creates the group when new and records the named object's group (the first one stays).
	void RegisterGroup(int group, const char* name);
	void RegisterGroupLinker(CNaviGroupLinker* linker);
	CNaviGroup* GetGroup(int group);
	//! 0 for an unknown name.
	int FindGroup(const char* name) const;
	//! Adds the links of the registered portals (one way) and linkers (both ways).
	void ReProcessingNave();
	//! Appends the links to pass and then the target's name; false for an unknown target or
	//! a start group of 0.
	bool GetPath(int start, const char* target, std::vector<std::string>* out);
	const char* GetNextPotalName(int start, const char* target);
	const char* GetNextPotalName(const char* name, const char* target);
	void ClearAll();

	std::map<int, CNaviGroup> m_mapGroup;
	std::map<std::string, int> m_mapObjectGroup;
	std::set<pelune::u32> m_setPotal;
	std::set<CNaviGroupLinker*> m_setLinker;

private:
	CNaviGroupManager(const CNaviGroupManager&) = delete;
	CNaviGroupManager& operator=(const CNaviGroupManager&) = delete;
	//! The first link of group in name order that reaches to, or null.
	const char* firstLinkTo(const CNaviGroup& group, int to) const;
};

#endif
