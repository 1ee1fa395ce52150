#ifndef KV_GAME_RPG_IEFFECTSOUND_H
#define KV_GAME_RPG_IEFFECTSOUND_H

#include <string>

//! The effect sounds of the sound manager (AuvraSoundManager::PlayBeatName), as shops
//! and the inventory play them. The sound manager sits above this folder and registers
//! itself here; until one is registered nothing plays.
class IEffectSound
{
public:
	virtual ~IEffectSound() {}
	//! Plays the sound-table entry of that name as an effect sound.
	virtual void PlayBeatName(const std::string& name, bool loop, bool flag) = 0;

	static void Register(IEffectSound* sound) { s_pSound = sound; }
	static IEffectSound* Get() { return s_pSound; }
	static void Play(const std::string& name, bool loop, bool flag)
	{
		if (s_pSound)
			s_pSound->PlayBeatName(name, loop, flag);
	}

private:
	static inline IEffectSound* s_pSound = nullptr;
};

#endif
