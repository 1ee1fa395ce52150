#ifndef KV_GAME_BATTLE_GAME_STATE_H
#define KV_GAME_BATTLE_GAME_STATE_H

//! The battle's flow states. 4 and 8 are never entered.
enum GAME_STATE
{
	GAME_STATE_PREPARATION = 0,
	GAME_STATE_CUTSCENE = 1,
	GAME_STATE_READY = 2,
	GAME_STATE_PLAY = 3,
	GAME_STATE_UNUSED4 = 4,
	GAME_STATE_CEREMONY = 5,
	GAME_STATE_RESULT = 6,
	GAME_STATE_GAMEOVER = 7,
	GAME_STATE_UNUSED8 = 8,
	GAME_STATE_LEAVE = 9
};

namespace GameCommon
{
//! How a battle was entered: 0 both teams' gauges fill, 1 the enemies strike first (the party
//! waits until an enemy acts), 2 the party strikes first.
enum ENCOUNT_TYPE
{
	ENCOUNT_NORMAL = 0,
	ENCOUNT_ENEMY_FIRST = 1,
	ENCOUNT_PARTY_FIRST = 2
};
} // namespace GameCommon

#endif
