#ifndef KV_GAME_WORLD_CNAVIGROUP_H
#define KV_GAME_WORLD_CNAVIGROUP_H

#include <map>
#include <string>

//! One navigation group: the links (linkers and portals) that lead out of it.
class CNaviGroup
{
public:
	int m_nID = 0;
	//! Link name → the group it reaches.
	std::map<std::string, int> m_mapLink;
};

#endif
