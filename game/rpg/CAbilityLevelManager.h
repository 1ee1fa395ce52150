#ifndef KV_GAME_RPG_CABILITYLEVELMANAGER_H
#define KV_GAME_RPG_CABILITYLEVELMANAGER_H

#include <map>
#include <string>

#include "game/data/Singleton.h"
#include "game/rpg/SCharStat.h"

class IAppBase;

//! Base stats and level-end experience of the eight playable characters per level,
//! keyed character index x 100 + level, from "data/odsbinary/CHAR_EXP.she".
class CAbilityLevelManager
{
public:
	~CAbilityLevelManager() { Clear(); }

	void Init(IAppBase* app) { m_pApp = app; }
	void Set(const char* path);
	void AddAbilityLevelTable(pelune::u32 key, const GameCommon::SCharStat& block);
	GameCommon::SCharStat GetAbilityLevel(const std::string& key, pelune::u32 level) const;
	GameCommon::SCharStat GetAbilityLevel(pelune::u32 index, pelune::u32 level) const;
	pelune::u32 GetMaxExp(pelune::u32 level, pelune::u32 index) const;
	pelune::u32 GetMaxExp(pelune::u32 level, const std::string& key) const;
	void Clear() { m_mapAbility.clear(); }

	//! The roster index of a playable character's key; 0 for any other key.
	static pelune::u32 CharacterIndex(const std::string& key);

private:
	const GameCommon::SCharStat* find(pelune::u32 key) const;

	std::map<pelune::u32, GameCommon::SCharStat> m_mapAbility;
	IAppBase* m_pApp = nullptr;
};

#endif
