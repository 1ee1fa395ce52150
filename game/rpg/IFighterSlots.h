#ifndef KV_GAME_RPG_IFIGHTERSLOTS_H
#define KV_GAME_RPG_IFIGHTERSLOTS_H

#include "core/Types.h"

class CCharacterLogic;

//! What the character database's battle slots do to the fighters they hold. The fighters sit
//! above this folder and register their side here; until then a slot neither releases its
//! fighter nor tells it its slot.
class IFighterSlots
{
public:
	virtual ~IFighterSlots() = default;
	//! Drops the slot's reference to the fighter.
	virtual void ReleaseFighter(CCharacterLogic* fighter) const = 0;
	//! Tells the fighter the battle slot it sits in.
	virtual void SetFighterSlot(CCharacterLogic* fighter, pelune::s16 slot) const = 0;

	static void Register(const IFighterSlots* slots) { s_pSlots = slots; }
	static const IFighterSlots* Get() { return s_pSlots; }

private:
	static inline const IFighterSlots* s_pSlots = nullptr;
};

#endif
