#ifndef KV_GAME_FIGHTER_TEAM_TYPE_H
#define KV_GAME_FIGHTER_TEAM_TYPE_H

// stand-in until the battle character logic is built
//! The side of a fighter.
enum TEAM_TYPE
{
	TEAM_PLAYER = 0,
	TEAM_ENEMY = 1
};

#endif
