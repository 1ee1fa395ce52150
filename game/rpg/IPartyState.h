#ifndef KV_GAME_RPG_IPARTYSTATE_H
#define KV_GAME_RPG_IPARTYSTATE_H

class CPlayer;

//! What the party's possessions read of the game state, which sits above this folder and
//! registers itself here; until one is registered the state is 0 and the party empty.
class IPartyState
{
public:
	static const int PartySlots = 8;

	virtual ~IPartyState() = default;
	//! 8 field, 9 cut scene, 11 battle, 12 battle end, 14 race, 15 race end.
	virtual int GetCurrentState() const = 0;
	//! The member the player moves in the field, or null.
	virtual CPlayer* GetFieldCharacter() const = 0;
	//! The member in that slot (0 to 7), or null.
	virtual CPlayer* GetPartyMember(int slot) const = 0;

	static void Register(const IPartyState* state) { s_pState = state; }
	static const IPartyState* Get() { return s_pState; }
	static int CurrentState() { return s_pState ? s_pState->GetCurrentState() : 0; }
	static CPlayer* FieldCharacter() { return s_pState ? s_pState->GetFieldCharacter() : nullptr; }
	static CPlayer* PartyMember(int slot) { return s_pState ? s_pState->GetPartyMember(slot) : nullptr; }

private:
	static inline const IPartyState* s_pState = nullptr;
};

#endif
