#ifndef KV_GAME_BATTLE_SZAVERARACEINFO_H
#define KV_GAME_BATTLE_SZAVERARACEINFO_H

#include <list>
#include <map>
#include <string>

#include "core/quaternion.h"
#include "core/vector3d.h"

//! One ride race course: start, goal, flags, and the limit and rewards of each race level.
struct SZaveraRaceInfo
{
	std::string name;
	//! 0 in the stored descriptions; the running race's copy holds its level.
	int level = 0;
	int flagCount = 0;
	//! Milliseconds by race level.
	std::map<int, int> limitTime;
	//! Item ids of the first finish within the limit, by race level, in order.
	std::map<int, std::list<int>> rewards;
	pelune::core::vector3df startPos;
	pelune::core::quaternion startRot;
	pelune::core::vector3df goalPos;
	//! By flag number, from 1.
	std::map<int, pelune::core::vector3df> flagPos;
};

#endif
