#ifndef KV_APP_STATE_RACEPART_H
#define KV_APP_STATE_RACEPART_H

#include <string>

#include "core/Types.h"
#include "core/vector3d.h"
#include "game/battle/IRaceGame.h"

//! The mount race: the race a script set up, its camera, the steering and speed of the
//! running race, where the leader goes back to, and the game's best times and wins.
class RacePart
{
public:
	pelune::s32 m_nRaceType = 0;
	std::string m_strRaceMap;
	//! Steering (the tilt) and speed of the running race.
	float m_fRaceHandle = 0.0f;
	float m_fRaceSpeed = 0.0f;
	//! Race camera: distance, side, height, target offset x, y, z.
	float m_fZaveraCam[6] = {};
	//! Where the leader is put back after a race, and the way he faces there.
	pelune::core::vector3df m_vRaceReturnPos;
	pelune::core::vector3df m_vRaceReturnDir;
	//! Best race times by race name and level.
	RaceBestTimes m_mapRaceBestTime;
	pelune::u32 m_nRaceWinCount = 0;

	//! The next race: its kind and its course.
	void setRace(pelune::s32 type, const std::string& map);
	void setRaceHandle(float handle) { m_fRaceHandle = handle; }
	void setRaceSpeed(float speed) { m_fRaceSpeed = speed; }
	//! The way the running bird heads, kept by the race's steering (zero: the next step starts
	//! from the rider's facing).
	void setRaceHeading(const pelune::core::vector3df& heading);
	//! The six camera numbers, in m_fZaveraCam's order.
	void setRaceCamera(const float values[6]);
	void setRaceReturnPos(const pelune::core::vector3df& pos, const pelune::core::vector3df& dir)
	{
		m_vRaceReturnPos = pos;
		m_vRaceReturnDir = dir;
	}
	void setRaceWinCount(pelune::u32 count) { m_nRaceWinCount = count; }
	void setRaceBestTime(const std::string& race, int level, pelune::s32 time);

	//! A new game or a load: no best time and no win of the game before.
	void reset();
};

#endif
