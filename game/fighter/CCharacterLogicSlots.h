#ifndef KV_GAME_FIGHTER_CCHARACTERLOGICSLOTS_H
#define KV_GAME_FIGHTER_CCHARACTERLOGICSLOTS_H

#include "game/fighter/CCharacterLogic.h"
#include "game/rpg/IFighterSlots.h"

//! The fighters' side of the character database's battle slots.
class CCharacterLogicSlots : public IFighterSlots
{
public:
	void ReleaseFighter(CCharacterLogic* fighter) const override { fighter->Release(); }
	void SetFighterSlot(CCharacterLogic* fighter, pelune::s16 slot) const override { fighter->m_Index = slot; }

	//! Registers the one instance with the character database.
	static void RegisterWithCharacterDatabase()
	{
		static const CCharacterLogicSlots slots;
		IFighterSlots::Register(&slots);
	}
};

#endif
