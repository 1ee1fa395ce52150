/*
 * Loads per-level character stats from a table into one map and answers lookups by character and
 * level. The string overloads turn the key into an index and call the numeric ones, which all go
 * through find. A missing entry is logged and answered with a default block or 0.
 */
#include "game/rpg/CAbilityLevelManager.h"

#include <cstdio>

#include "game/data/KResource.h"
#include "game/rpg/CharacterKeys.h"
#include "core/os.h"

pelune::u32 CAbilityLevelManager::CharacterIndex(const std::string& key)
{
	return CharacterKeys::Index(key, 0);
}

void CAbilityLevelManager::Set(const char* path)
{
	XMLData_* t = KResource::getXmlFile(path);
	if (!t)
		return;
	// Rows are merged into the map without clearing it; a row whose key is already there replaces
	// the old block.
	for (pelune::s32 r = 0; r < t->rows; ++r)
	{
		auto v = [&](int c) { return KResource::readInt(t, r, c); };
		GameCommon::SCharStat block;
		block.MaxEXP = pelune::u32(v(1));
		block.MaxHP = pelune::u32(v(2));
		block.MaxMP = pelune::u32(v(3));
		block.Attack = pelune::u16(v(4));
		block.Defence = pelune::u16(v(5));
		block.Accuracy = pelune::u16(v(6));
		block.Evade = pelune::u16(v(7));
		block.Critical = pelune::u16(v(8));
		block.MagicAttack = pelune::u16(v(9));
		block.MagicDefence = pelune::u16(v(10));
		AddAbilityLevelTable(pelune::u32(v(0)), block);
	}
	KResource::freeXMLfile(t);
}

void CAbilityLevelManager::AddAbilityLevelTable(pelune::u32 key, const GameCommon::SCharStat& block)
{
	m_mapAbility[key] = block;
}

const GameCommon::SCharStat* CAbilityLevelManager::find(pelune::u32 key) const
{
	const auto it = m_mapAbility.find(key);
	if (it != m_mapAbility.end())
		return &it->second;
	pelune::os::Printer::logf(pelune::ELL_WARNING, "Not Find Ability : ID = %d", int(key));
	return nullptr;
}

GameCommon::SCharStat CAbilityLevelManager::GetAbilityLevel(pelune::u32 index, pelune::u32 level) const
{
	// Index 2 at level 15 is key 215. Levels must stay below 100: index 1 at level 100 would be
	// key 200, which belongs to index 2.
	const GameCommon::SCharStat* block = find(index * 100 + level);
	return block ? *block : GameCommon::SCharStat();
}

GameCommon::SCharStat CAbilityLevelManager::GetAbilityLevel(const std::string& key, pelune::u32 level) const
{
	return GetAbilityLevel(CharacterIndex(key), level);
}

pelune::u32 CAbilityLevelManager::GetMaxExp(pelune::u32 level, pelune::u32 index) const
{
	// Level comes first here, unlike GetAbilityLevel; both are u32, so swapped arguments still
	// compile.
	const GameCommon::SCharStat* block = find(index * 100 + level);
	return block ? block->MaxEXP : 0;
}

pelune::u32 CAbilityLevelManager::GetMaxExp(pelune::u32 level, const std::string& key) const
{
	return GetMaxExp(level, CharacterIndex(key));
}
