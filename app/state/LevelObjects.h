#ifndef KV_APP_STATE_LEVELOBJECTS_H
#define KV_APP_STATE_LEVELOBJECTS_H

#include "core/Types.h"

struct _KVSaveHeader;

//! The save-slot and tutorial services by pointer, for callers that cannot name GameState.
struct SLevelHooks
{
	//! Restores the slot into the game; false when nothing was restored.
	bool (*DoLoad)(int slot) = nullptr;
	//! Writes the slot from the game; false on failure.
	bool (*DoSave)(int slot, _KVSaveHeader& header) = nullptr;
	//! Writes the tutorial progress of a game.
	void (*UpdateTutorial)(pelune::u32 serial) = nullptr;
	//! Stops tutorial i; forced when force is set.
	void (*StopTutorial)(int tutorial, bool force) = nullptr;
	//! A new game's serial number.
	pelune::u32 (*NewGameSerial)() = nullptr;

	static SLevelHooks& Get()
	{
		static SLevelHooks hooks;
		return hooks;
	}
};

//! Field offsets of the save header as level loading reads them.
namespace SaveHeaderField
{
const unsigned Version = 0;
const unsigned LevelName = 8;
const unsigned LevelNameSize = 32;
const unsigned Position = 40;
const unsigned Direction = 52;
const unsigned ArrowShown = 60;
const unsigned ArrowTarget = 64;
const unsigned Riding = 80;
const unsigned Chapter = 104;
const unsigned PartyNames = 108;
const unsigned PartyNameSize = 16;
const pelune::u32 CurrentVersion = 24;
} // namespace SaveHeaderField

#endif
