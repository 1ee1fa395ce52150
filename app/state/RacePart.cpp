/*
 * Stores the race setup, camera numbers and results that callers hand in, and passes the heading
 * on to the race manager's steering instead of keeping a copy.
 */
#include "app/state/RacePart.h"

#include <utility>

#include "game/battle/CZaveraRaceManager.h"

void RacePart::setRace(pelune::s32 type, const std::string& map)
{
	m_nRaceType = type;
	m_strRaceMap = map;
}

void RacePart::setRaceHeading(const pelune::core::vector3df& heading)
{
	CZaveraRaceManager::GetInstance()->GetSteering().SetHeading(heading);
}

void RacePart::setRaceCamera(const float values[6])
{
	for (int i = 0; i < 6; ++i)
		m_fZaveraCam[i] = values[i];
}

void RacePart::setRaceBestTime(const std::string& race, int level, pelune::s32 time)
{
	// Overwrites whatever time is stored, even a better one.
	m_mapRaceBestTime[std::make_pair(race, level)] = time;
}

void RacePart::reset()
{
	m_mapRaceBestTime.clear();
	m_nRaceWinCount = 0;
}
