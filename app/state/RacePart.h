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
	//! The way the running bird heads (flat, of length 1); zero before it runs.
	pelune::core::vector3df m_vRaceHeading;
	//! Where the bird stood at the last steering step and how far it went on along its heading
	//! at the last steps (a share of the way it makes in the open, smoothed); the side a held
	//! bird turns to (0 while it runs freely).
	pelune::core::vector3df m_vRaceLastPos;
	float m_fRaceWay = 1.0f;
	int m_nRaceDodge = 0;
	//! A pause leaves the pointer where the menu was tapped: after it the tilt read then (the
	//! pointer at rest) counts as level until it changes.
	bool m_bRaceResting = false;
	float m_fRaceRestTilt = 0.0f;
	//! The race manager's count of pauses at the last steering step.
	unsigned m_uRacePauses = 0;
	//! Race camera: distance, side, height, target offset x, y, z.
	float m_fZaveraCam[6] = {};
	//! Where the leader is put back after a race.
	pelune::core::vector3df m_vRaceReturnPos;
	//! Best race times by race name and level.
	RaceBestTimes m_mapRaceBestTime;
	pelune::u32 m_nRaceWinCount = 0;

	//! The next race: its kind and its course.
	void setRace(pelune::s32 type, const std::string& map);
	void setRaceHandle(float handle) { m_fRaceHandle = handle; }
	void setRaceSpeed(float speed) { m_fRaceSpeed = speed; }
	void setRaceHeading(const pelune::core::vector3df& heading) { m_vRaceHeading = heading; }
	void setRaceRest(bool resting, float tilt, unsigned pauses)
	{
		m_uRacePauses = pauses;
		m_bRaceResting = resting;
		m_fRaceRestTilt = tilt;
	}
	void setRaceWay(const pelune::core::vector3df& at, float way, int dodge)
	{
		m_vRaceLastPos = at;
		m_fRaceWay = way;
		m_nRaceDodge = dodge;
	}
	//! The six camera numbers, in m_fZaveraCam's order.
	void setRaceCamera(const float values[6]);
	void setRaceReturnPos(const pelune::core::vector3df& pos) { m_vRaceReturnPos = pos; }
	void setRaceWinCount(pelune::u32 count) { m_nRaceWinCount = count; }
	void setRaceBestTime(const std::string& race, int level, pelune::s32 time);

	//! A new game or a load: no best time and no win of the game before.
	void reset();
};

#endif
