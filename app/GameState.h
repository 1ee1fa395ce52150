#ifndef KV_APP_GAMESTATE_H
#define KV_APP_GAMESTATE_H

#include "game/rpg/IPartyState.h"

class CPlayer;

// stand-in until the game-state machine is built
//! The members of the game state that the role-playing state reads. The instance registers
//! itself as the party state when it is first asked for.
class GameState : public IPartyState
{
public:
	static GameState* GetInstance()
	{
		static GameState state;
		static const bool registered = (IPartyState::Register(&state), true);
		static_cast<void>(registered);
		return &state;
	}

	int GetCurrentState() const override { return m_nCurrentState; }
	CPlayer* GetFieldCharacter() const override { return m_pFieldCharacter; }
	CPlayer* GetPartyMember(int slot) const override
	{
		return slot >= 0 && slot < PartySlots ? m_pPartyMember[slot] : nullptr;
	}

	//! 8 field, 9 cut scene, 11 battle, 12 battle end, 14 race, 15 race end.
	int m_nCurrentState = 0;
	//! The member the player moves in the field, or null.
	CPlayer* m_pFieldCharacter = nullptr;
	//! The party member table, visited in order 0 to 7; empty entries are null.
	CPlayer* m_pPartyMember[8] = {};
};

#endif
