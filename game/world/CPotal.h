#ifndef KV_GAME_WORLD_CPOTAL_H
#define KV_GAME_WORLD_CPOTAL_H

#include <string>

#include "game/world/CMapObject.h"

//! A doorway to another level or to another point of this one.
class CPotal : public CMapObject
{
public:
	CPotal();

	//! Destination level (empty: a passage inside this level).
	std::string m_strTarget;
	//! Arrival point: a position marker of the destination level.
	std::string m_strExit;
	//! The quest that gates the portal (0: none).
	int m_nQuest;
};

#endif
