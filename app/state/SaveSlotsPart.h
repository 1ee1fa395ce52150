#ifndef KV_APP_STATE_SAVESLOTSPART_H
#define KV_APP_STATE_SAVESLOTSPART_H

#include <vector>

#include "app/state/SaveSlotRecords.h"
#include "core/Types.h"
#include "game/rpg/IPartyState.h"

//! The game's save slots: the slot to load and the one to continue from, the game-over
//! question, the header of the slot being entered, the auto-save's bookkeeping, and the
//! equipment kept for characters outside the party.
class SaveSlotsPart
{
public:
	//! The slot the next level load restores; -1 none.
	pelune::s32 m_nLoadSlot = -1;
	//! The slot a game over continues from; -1 none (back to the title).
	pelune::s32 m_nContinueSlot = -1;
	pelune::s32 m_nGameOverStep = 0;
	bool m_bContinueYes = false;
	//! The header of the slot being entered; version 0 once the level has taken it.
	_KVSaveHeader m_SaveHeader;
	//! The level was entered from a slot or chosen from the level list: no auto-save on entry.
	bool m_bLoadedFromSave = false;
	bool m_bLevelSelected = false;
	//! The equipment of roster characters outside the party, by roster index.
	std::vector<_SaveItem> m_vecSavedEquip[IPartyState::PartySlots];

	void setLoadSlot(pelune::s32 slot) { m_nLoadSlot = slot; }
	void setContinueSlot(pelune::s32 slot) { m_nContinueSlot = slot; }
	void setGameOverStep(pelune::s32 step) { m_nGameOverStep = step; }
	//! The game-over question answered: the next step, and whether to continue.
	void answerContinue(bool yes);
	//! The slot a level load enters; the header is read until slotHeaderTaken.
	void takeSlotHeader(const _KVSaveHeader& header) { m_SaveHeader = header; }
	void slotHeaderTaken() { m_SaveHeader.uVersion = 0; }
	//! A new game: an empty header, no slot's place or party.
	void forgetSlotHeader() { m_SaveHeader = _KVSaveHeader(); }
	void noteLevelSelected() { m_bLevelSelected = true; }
	void noteLoadedFromSave() { m_bLoadedFromSave = true; }
	//! The level's entry auto-save is decided: the next level saves again.
	void autoSaveDecided();
	//! Keeps the item for its wearer outside the party; false (nothing kept) for a wearer
	//! outside the roster.
	bool keepEquip(const _SaveItem& item);
	//! A member leaves the party: his summary and equipment are kept by roster index
	//! (0 to PartySlots - 1; nothing kept outside it).
	void keepDeparted(int index, const _SaveMemberSummary& summary, std::vector<_SaveItem> equip);
	void forgetSavedEquip();

	//! A new game or a load: no slot to continue from, no equipment kept.
	void reset();
};

#endif
