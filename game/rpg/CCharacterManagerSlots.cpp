/*
 * Keeps the fighters of both teams in one array: the party from slot 0, the enemies directly after
 * it from slot m_nPartyNum. Calls by team and index turn the pair into a slot first, so the party
 * count must be set before enemies are placed, and changing it later shifts where they are looked
 * up. Replacing, releasing and resetting hand the old fighter to IFighterSlots when one is
 * present.
 */
#include "game/rpg/CCharacterManager.h"

#include "game/rpg/IFighterSlots.h"

namespace
{
void releaseFighter(CCharacterLogic*& slot)
{
	if (slot && IFighterSlots::Get())
		IFighterSlots::Get()->ReleaseFighter(slot);
	slot = nullptr;
}
} // namespace

CCharacterLogic* CCharacterManager::GetCharacterLogic(pelune::s16 slot) const
{
	// A negative slot wraps to a large value, -1 to 65535, so the single comparison below covers
	// it too.
	const pelune::u16 s = pelune::u16(slot);
	return s < BattleSlots ? m_pCharacterLogic[s] : nullptr;
}

CCharacterLogic* CCharacterManager::GetCharacterLogic(pelune::u16 index, TEAM_TYPE team) const
{
	if (index >= m_nPartyNum + m_nEnemyNum || (team != TEAM_PLAYER && team != TEAM_ENEMY))
		return nullptr;
	const int slot = team == TEAM_PLAYER ? index : index + m_nPartyNum;
	return slot < BattleSlots ? m_pCharacterLogic[slot] : nullptr;
}

int CCharacterManager::teamSlot(pelune::u16 index, TEAM_TYPE team) const
{
	if (index >= BattleSlots || (team != TEAM_PLAYER && team != TEAM_ENEMY))
		return -1;
	// With a party of 3, enemy 1 lands in slot 4.
	const int slot = team == TEAM_PLAYER ? index : index + m_nPartyNum;
	return slot < BattleSlots ? slot : -1;
}

void CCharacterManager::SetCharacterLogic(pelune::u16 slot, CCharacterLogic* fighter)
{
	// Setting the same fighter again must stop here, or it would be released and then stored.
	if (slot >= BattleSlots || m_pCharacterLogic[slot] == fighter)
		return;
	releaseFighter(m_pCharacterLogic[slot]);
	m_pCharacterLogic[slot] = fighter;
}

void CCharacterManager::SetCharacterLogic(pelune::u16 index, TEAM_TYPE team, CCharacterLogic* fighter)
{
	const int slot = teamSlot(index, team);
	if (slot < 0)
		return;
	SetCharacterLogic(pelune::u16(slot), fighter);
	if (fighter && IFighterSlots::Get())
		IFighterSlots::Get()->SetFighterSlot(fighter, pelune::s16(slot));
}

void CCharacterManager::ReleaseCharacterLogic(pelune::u16 index, TEAM_TYPE team)
{
	const int slot = teamSlot(index, team);
	if (slot >= 0)
		releaseFighter(m_pCharacterLogic[slot]);
}

// Forgets the fighter without releasing it, unlike ReleaseCharacterLogic.
void CCharacterManager::ClearCharacterLogic(pelune::u16 index, TEAM_TYPE team)
{
	const int slot = teamSlot(index, team);
	if (slot >= 0)
		m_pCharacterLogic[slot] = nullptr;
}

pelune::u16 CCharacterManager::GetOtherTeamNum(TEAM_TYPE team) const
{
	return team == TEAM_PLAYER ? m_nEnemyNum : m_nPartyNum;
}

void CCharacterManager::Init()
{
	m_listWaitQueue.clear();
	for (CCharacterLogic*& slot : m_pCharacterLogic)
		releaseFighter(slot);
}
