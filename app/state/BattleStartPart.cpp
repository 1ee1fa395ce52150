/*
 * Sets, hands out and drops the data a coming battle starts from.
 */
#include "app/state/BattleStartPart.h"

using pelune::core::vector3df;

vector3df BattleStartPart::takeBattleDir(const vector3df& fallback)
{
	// Z is not tested: a stored (0, 0, 1) counts as unset and the fallback is returned.
	const vector3df dir = m_vBattleDir.X == 0.0f && m_vBattleDir.Y == 0.0f ? fallback : m_vBattleDir;
	m_vBattleDir = vector3df(0.0f, 0.0f, 0.0f);
	return dir;
}

void BattleStartPart::setEncounter(CCharNPC* npc, const vector3df& pos, const vector3df& dir)
{
	m_pEncounterNpc = npc;
	m_vEncounterNpcPos = pos;
	m_vEncounterNpcDir = dir;
}

void BattleStartPart::setScriptBattle(const std::string& stage)
{
	m_strScriptBattleName = stage;
	m_bScriptBattle = true;
}

void BattleStartPart::clearScriptFighters()
{
	m_vecScriptParty.clear();
	m_vecScriptEnemy.clear();
}

void BattleStartPart::leaveLevel()
{
	// Both point at field monsters of the level being left, so neither may outlive it.
	m_pEncounterNpc = nullptr;
	m_pFledFrom = nullptr;
	m_bScriptBattle = false;
	clearScriptFighters();
}
