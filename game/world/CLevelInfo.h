#ifndef KV_GAME_WORLD_CLEVELINFO_H
#define KV_GAME_WORLD_CLEVELINFO_H

#include <map>
#include <string>
#include <utility>
#include <vector>

//! One level of the link graph: where each of its portals leads.
class CLevelInfo
{
public:
	std::string m_strName;
	//! Portal name → (target level, target portal).
	std::map<std::string, std::pair<std::string, std::string> > m_mapPotal;
	//! The levels reached through the portals, one entry a portal, in portal-name order.
	std::vector<CLevelInfo*> m_vecLink;
};

#endif
