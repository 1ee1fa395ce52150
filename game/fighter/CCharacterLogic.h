#ifndef KV_GAME_FIGHTER_CCHARACTERLOGIC_H
#define KV_GAME_FIGHTER_CCHARACTERLOGIC_H

// stand-in until the battle character logic is built
#include "core/Types.h"
#include "game/world/IReferencePointer.h"

//! The fighter as the battle slots know it: a reference count and its battle slot.
class CCharacterLogic : public IReferencePointer
{
public:
	pelune::s16 m_nSlot = -1;
};

#endif
