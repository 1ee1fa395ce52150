#ifndef KV_GAME_BATTLE_IBATTLESOUND_H
#define KV_GAME_BATTLE_IBATTLESOUND_H

#include <string>

//! The music and sound calls of the battle and the fighters, made on the sound manager
//! (AuvraSoundManager), which sits above this folder and registers itself here. Until one is
//! registered nothing plays and every name reads empty; the static helpers do the null test.
class IBattleSound
{
public:
	virtual ~IBattleSound() = default;

	//! Plays the named music in place of the current one.
	virtual void PlayMusicName(const std::string& name, bool loop, bool resume) = 0;
	//! Stops the current music and forgets its name.
	virtual void StopMusicName() = 0;
	//! The name of the current music, empty when none.
	virtual std::string GetMusicName() const = 0;
	//! Starts and stops the ambient loop.
	virtual void PlayAmbient(const std::string& name, bool loop, bool flag) = 0;
	virtual void StopAmbient() = 0;
	//! The name of the remembered ambient loop.
	virtual std::string GetAmbientName() const = 0;
	//! Pauses and resumes every effect sound.
	virtual void PauseBeat() = 0;
	virtual void ResumeBeat() = 0;
	//! Sound-table id of a name, -1 when the table has none.
	virtual int GetSoundMapID(const std::string& name) const = 0;
	//! Stops a playing sound by its sound-table id.
	virtual void Stop(int id, bool fade) = 0;
	//! Plays a sound-table entry as an effect sound.
	virtual void PlayBeatName(const std::string& name, bool loop, bool flag) = 0;
	//! Plays the sound of an animation-event alias ("sn_...").
	virtual void Ani_PlaySoundName(const std::string& name) = 0;
	//! Plays a WAV file of the sound pack once as an effect.
	virtual void PlayBeatByFileName(const std::string& file) = 0;
	//! The pitch of every playing effect sound.
	virtual void SetBeatPitch(float pitch) = 0;

	static void Register(IBattleSound* sound) { s_pSound = sound; }
	static IBattleSound* Get() { return s_pSound; }

	static void PlayMusic(const std::string& name, bool loop, bool resume)
	{
		if (s_pSound)
			s_pSound->PlayMusicName(name, loop, resume);
	}
	static void StopMusic()
	{
		if (s_pSound)
			s_pSound->StopMusicName();
	}
	static std::string MusicName() { return s_pSound ? s_pSound->GetMusicName() : std::string(); }
	static std::string AmbientName() { return s_pSound ? s_pSound->GetAmbientName() : std::string(); }
	static void PlayBeat(const std::string& name, bool loop, bool flag)
	{
		if (s_pSound)
			s_pSound->PlayBeatName(name, loop, flag);
	}
	static void PlaySoundAlias(const std::string& name)
	{
		if (s_pSound)
			s_pSound->Ani_PlaySoundName(name);
	}
	static void PlayFile(const std::string& file)
	{
		if (s_pSound)
			s_pSound->PlayBeatByFileName(file);
	}
	static void SetPitch(float pitch)
	{
		if (s_pSound)
			s_pSound->SetBeatPitch(pitch);
	}

private:
	static inline IBattleSound* s_pSound = nullptr;
};

#endif
