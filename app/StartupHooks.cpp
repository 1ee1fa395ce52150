#include "app/StartupHooks.h"

#include "app/state/CBaseObjectIndex.h"
#include "app/links/FlashHooks.h"
#include "app/state/GameState.h"
#include "app/links/SoundHost.h"
#include "game/battle/CLogicRefTableBuffs.h"
#include "game/fighter/CCharacterLogicSlots.h"

// Each subsystem that reaches the game through a hook registers it here, one line each.
void registerStartupHooks()
{
	// The level's objects enter this index, and the scripts find them in it.
	CBaseObjectIndex::GetInstance();
	// The party's possessions read the game state.
	GameState::GetInstance();
	// The character database's battle slots hold fighters.
	CCharacterLogicSlots::RegisterWithCharacterDatabase();
	// The character database applies buff effects through the battle's table.
	CLogicRefTableBuffs::RegisterWithCharacterDatabase();
	// The Flash player allocates, logs and opens files through the application.
	register_flash_hooks();
	// The sound manager reads through the device's file system.
	SoundHost::registerWithSoundManager();
}
