#ifndef KV_GAME_BATTLE_CLOGICREFTABLEBUFFS_H
#define KV_GAME_BATTLE_CLOGICREFTABLEBUFFS_H

#include "game/battle/CLogicRefTable.h"
#include "game/rpg/IBuffEffects.h"

//! The battle's reference tables as the character database fills their buff effects.
class CLogicRefTableBuffs : public IBuffEffects
{
public:
	void SetBuffEffects(int index, const std::string& effect, const std::string& root,
		const std::string& head) const override
	{
		CLogicRefTable::m_mapBuffIndexEffectName[index] = effect;
		CLogicRefTable::m_mapBuffIndexEffectRootName[index] = root;
		CLogicRefTable::m_mapBuffIndexEffectHeadName[index] = head;
	}

	//! Registers the one instance with the character database.
	static void RegisterWithCharacterDatabase()
	{
		static const CLogicRefTableBuffs buffs;
		IBuffEffects::Register(&buffs);
	}
};

#endif
