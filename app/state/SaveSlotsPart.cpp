/*
 * Tracks the game-over answer, the auto-save flags and the equipment of characters outside the
 * party, stored by roster index.
 */
#include "app/state/SaveSlotsPart.h"

#include <utility>

void SaveSlotsPart::answerContinue(bool yes)
{
	m_nGameOverStep += 1;
	m_bContinueYes = yes;
}

void SaveSlotsPart::autoSaveDecided()
{
	m_bLevelSelected = false;
	m_bLoadedFromSave = false;
}

bool SaveSlotsPart::keepEquip(const _SaveItem& item)
{
	if (item.nOwner < 0 || item.nOwner >= IPartyState::PartySlots)
		return false;
	// Adds to what is already kept, so clear the old equipment before restoring a full set.
	m_vecSavedEquip[item.nOwner].push_back(item);
	return true;
}

void SaveSlotsPart::keepDeparted(int index, const _SaveMemberSummary& summary, std::vector<_SaveItem> equip)
{
	if (index < 0 || index >= IPartyState::PartySlots)
		return;
	// Replaces the earlier summary and equipment outright.
	m_SaveHeader.Summary[index] = summary;
	m_vecSavedEquip[index] = std::move(equip);
}

void SaveSlotsPart::forgetSavedEquip()
{
	for (std::vector<_SaveItem>& kept : m_vecSavedEquip)
		kept.clear();
}

void SaveSlotsPart::reset() { forgetSavedEquip(); }
