/*
 * Keeps the guide arrow, its route and the talk lists up to date and forgets the level's objects
 * when it is left. The arrow is the one object deleted here; the other pointers are just dropped.
 */
#include "app/state/LevelObjectsPart.h"

#include <cmath>

#include "game/world/CNaviArrow.h"

void LevelObjectsPart::setNaviArrow(CNaviArrow* arrow)
{
	// The old arrow goes first, so arrow must not be the one already held.
	delete m_pNaviArrow;
	m_pNaviArrow = arrow;
}

bool LevelObjectsPart::beginNaviRefresh()
{
	if (!m_bNaviRefresh)
		return false;
	m_bNaviRefresh = false;
	m_vecNaviRoute.clear();
	return true;
}

void LevelObjectsPart::addTalkEntry(pelune::u32 nameText, pelune::u32 text)
{
	STalkEntry entry;
	entry.uNameText = nameText;
	entry.uText = text;
	m_pTalkList.push_back(entry);
}

void LevelObjectsPart::setNpcTalk(pelune::u32 npc, pelune::u32 first, pelune::u32 last)
{
	m_mapNpcTalk[npc] = std::make_pair(first, last);
}

bool LevelObjectsPart::SLastFeet::walksInto(const pelune::core::vector3df& portal,
                                            const pelune::core::vector3df& feet) const
{
	if (!known)
		return false;
	// Height is left out. Going from 5.0 to 4.995 stays within the 0.01 margin and does not count;
	// 4.9 does.
	const float before = std::hypot(portal.X - at.X, portal.Y - at.Y);
	const float now = std::hypot(portal.X - feet.X, portal.Y - feet.Y);
	return now < before - 0.01f;
}

void LevelObjectsPart::leaveLevel()
{
	m_pFocusObject = nullptr;
	m_pFocusNpc = nullptr;
	m_pFocusMark = nullptr;
	m_pTalkNpc = nullptr;
	m_pStartPosition = nullptr;
	m_LastFeet.known = false;
	m_mapQuestMark.clear();
	m_pTalkList.clear();
	m_mapNpcTalk.clear();
	m_mapNormalTalk.clear();
}
