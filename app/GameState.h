#ifndef KV_APP_GAMESTATE_H
#define KV_APP_GAMESTATE_H

#include <string>

#include "game/rpg/CPartySystem.h"
#include "game/rpg/CPlayer.h"
#include "game/rpg/IPartyState.h"

// stand-in until the game-state machine is built
//! The members of the game state that the role-playing state reads. The instance registers
//! itself as the party state and the members' hooks, and its party as the game's party,
//! when it is first asked for.
class GameState : public IPartyState, public CPlayer::IGameHooks
{
public:
	static GameState* GetInstance()
	{
		static GameState state;
		static const bool registered =
			(IPartyState::Register(&state), CPartySystem::RegisterGameParty(&state.m_PartySystem),
				CPlayer::SetGameHooks(&state), true);
		static_cast<void>(registered);
		return &state;
	}

	int GetCurrentState() const override { return m_nCurrentState; }
	CPlayer* GetFieldCharacter() const override { return m_pFieldCharacter; }
	CPlayer* GetPartyMember(int slot) const override
	{
		return slot >= 0 && slot < PartySlots ? m_pPartyMember[slot] : nullptr;
	}

	//! No riding restrictions are kept yet: riding is allowed wherever the level allows it.
	bool CheckRideEnable(CCharacter*) const override { return true; }
	std::string GetCurrentLevelName() const override { return m_strCurrentLevel; }
	void OnMenuEvent(int code) override { m_nLastMenuEvent = code; }

	//! 8 field, 9 cut scene, 11 battle, 12 battle end, 14 race, 15 race end.
	int m_nCurrentState = 0;
	//! The member the player moves in the field, or null.
	CPlayer* m_pFieldCharacter = nullptr;
	//! The party member table, visited in order 0 to 7; empty entries are null.
	CPlayer* m_pPartyMember[8] = {};
	//! The party roster, its members, their order and the leader, for the whole run.
	CPartySystem m_PartySystem;
	std::string m_strCurrentLevel;
	//! The last menu event a member's popup sent, 0 for none.
	int m_nLastMenuEvent = 0;
};

#endif
