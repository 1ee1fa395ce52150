#ifndef KV_APP_GAMESTATE_H
#define KV_APP_GAMESTATE_H

class CPlayer;

// stand-in until the game-state machine is built
//! The members of the game state that the role-playing state reads.
class GameState
{
public:
	static GameState* GetInstance()
	{
		static GameState state;
		return &state;
	}

	//! 8 field, 9 cut scene, 11 battle, 12 battle end, 14 race, 15 race end.
	int m_nCurrentState = 0;
	//! The member the player moves in the field, or null.
	CPlayer* m_pFieldCharacter = nullptr;
	//! The party member table, visited in order 0 to 7; empty entries are null.
	CPlayer* m_pPartyMember[8] = {};
};

#endif
