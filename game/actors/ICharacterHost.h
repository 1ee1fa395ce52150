#ifndef KV_GAME_ACTORS_ICHARACTERHOST_H
#define KV_GAME_ACTORS_ICHARACTERHOST_H

#include <string>

//! What the characters read of the game state, the party, the item table, the race and the
//! sound manager, which all sit above this folder. The application implements it and
//! registers itself here; until one is registered the state is 0, the blob shadows are on,
//! no race runs, no member lends a weapon and no sound plays.
class ICharacterHost
{
public:
	virtual ~ICharacterHost() = default;

	//! 8 field, 9 cut scene, 11 battle, 12 battle end, 14 race, 15 race end.
	virtual int GetCurrentState() const = 0;
	//! The game state's blob-shadow switch.
	virtual bool IsBlobShadowEnabled() const = 0;
	//! The race manager is in its racing state and not paused.
	virtual bool IsRaceRunning() const = 0;
	//! The item name of the first weapon kept in the party-slot record of a member who left
	//! the party (by character key); false when the member has no record or no weapon.
	virtual bool GetLeftMemberWeapon(const char* character, std::string& weaponName) const = 0;
	//! The sound manager's effect sounds.
	virtual void StopBeat() = 0;
	virtual void PlayBeat(unsigned id, bool loop, int flag) = 0;
	virtual void PlayBeatName(const char* name, bool loop) = 0;
	//! An animation event's sound alias ("sn_..."), played through the alias table.
	virtual void PlayAnimationSound(const char* alias) = 0;

	static void Register(ICharacterHost* host) { s_pHost = host; }
	static ICharacterHost* Get() { return s_pHost; }

	static int CurrentState() { return s_pHost ? s_pHost->GetCurrentState() : 0; }
	static bool BlobShadowEnabled() { return s_pHost ? s_pHost->IsBlobShadowEnabled() : true; }
	static bool RaceRunning() { return s_pHost && s_pHost->IsRaceRunning(); }

private:
	static inline ICharacterHost* s_pHost = nullptr;
};

#endif
