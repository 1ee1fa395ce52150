#ifndef KV_GAME_WORLD_CLEVELLINKSTRUCT_H
#define KV_GAME_WORLD_CLEVELLINKSTRUCT_H

#include <map>
#include <string>

#include "game/world/CLevelInfo.h"

//! The levels of the world joined by their portals; answers which portal of a level leads
//! towards another level.
class CLevelLinkStruct
{
public:
	//! A search never takes a first step whose count reaches this.
	static const int SEARCH_LIMIT = 100;

	static CLevelLinkStruct* GetInstance();

	CLevelLinkStruct();
	~CLevelLinkStruct();

	void RegLevelLink(const char* level, const char* potal, const char* targetLevel, const char* targetPotal);
	CLevelInfo* GetLevelInfo(const char* level) const;
	void ReProcessLink();
	//! The portal of from to take towards to, or null; valid until ReleaseAll.
	const char* FindNextPotal(const char* from, const char* to);
	void ReleaseAll();

	std::map<std::string, CLevelInfo*> m_mapLevel;
	bool m_bDirty;

private:
	CLevelLinkStruct(const CLevelLinkStruct&) = delete;
	CLevelLinkStruct& operator=(const CLevelLinkStruct&) = delete;
	CLevelInfo* findOrCreate(const char* level);
};

#endif
