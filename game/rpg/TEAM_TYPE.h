#ifndef KV_GAME_RPG_TEAM_TYPE_H
#define KV_GAME_RPG_TEAM_TYPE_H

//! The side of a fighter.
enum TEAM_TYPE
{
	TEAM_PLAYER = 0,
	TEAM_ENEMY = 1
};

#endif
