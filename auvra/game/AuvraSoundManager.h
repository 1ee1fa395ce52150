#ifndef AUVRA_GAME_AUVRASOUNDMANAGER_H
#define AUVRA_GAME_AUVRASOUNDMANAGER_H

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "auvra/game/IAuvraSoundHost.h"
#include "auvra/game/SSound.h"
#include "auvra/game/sSound_Info.h"
#include "core/vector3d.h"
#include "game/rpg/IEffectSound.h"

struct lua_State;

namespace auvra
{
class AuvraEngine;
class EmitterHandle;
} // namespace auvra

//! The game's one road into the audio library: a singleton that starts the library, owns
//! the sound table filled by "data/script/soundinfo.lua" and plays music, effects, voices
//! and ambient loops by their table names. Every play loads a fresh WAV data source and
//! one emitter on it; Update releases the sounds whose emitters are gone. Main thread only.
//!
//! Sound types are also the audio groups the sounds play in: 1 music, 2 effect (called
//! beat), 3 voice, 4 ambient loop.
class AuvraSoundManager : public IEffectSound
{
public:
	enum ESoundType
	{
		TYPE_MUSIC = 1,
		TYPE_BEAT = 2,
		TYPE_VOICE = 3,
		TYPE_AMBIENT = 4
	};
	//! The sound id of the voice.
	static const int32_t kVoiceId = 30000;

	//! The application's side, asked for the file system at creation and for the resume
	//! state at each music change; null (the default) for none. Not owned.
	static void SetHost(IAuvraSoundHost* host);
	static void CreateInstance();
	static void DeleteInstance();

	//! Runs the table script through the game's script host; what its CallFile returns.
	uint32_t SetSoundMapTable();
	//! What the script's SetSoundMap(name, alias, file) does: the next id goes to the name
	//! unless it is already in the table (the first definition wins, the id is used up all
	//! the same); a non-empty alias maps to the name unless the alias is already there.
	void SetSoundMap(const char* name, const char* alias, const char* file);

	//! -1 for a name not in the table.
	int32_t GetSoundMapID(const std::string& name) const;
	//! The file of the name; "UI_Back" (after a log line) for a name not in the table.
	std::string GetSoundMapResource(const std::string& name) const;
	//! The part after the last '/'; null for a null or empty path.
	static const char* getFileName(const char* path);
	const char* GetLastMusicName() const { return m_lastMusicName.c_str(); }
	const std::string& GetCurrentAmbientName() const { return m_currentAmbientName; }
	//! The loaded sounds, in play order.
	const std::vector<SSound>& GetSounds() const { return m_sounds; }

	// Playing by name. Every play by name ends in LoadAndPlaySoundName, which loads the
	// file of the name (missing: "UI_Back") into the group of the type and plays it once
	// or looping; effects start at once, everything else fades in over 0.5 s.
	void LoadAndPlaySoundName(const std::string& name, bool loop, int type);
	int PlayName(const std::string& name, bool loop, int unused, int type);
	void PlayBeatName(const std::string& name, bool loop, bool unused = false) override;
	void Ani_PlaySoundName(const char* alias);
	void Ani_StepSound(const char* alias);
	//! A WAV of "./data/Sound/soundpack/" played once as an effect, without the table.
	void PlayBeatByFileName(const char* fileName);
	//! Stops the voice, then plays the file as the new voice.
	void PlayVoice(const char* path);
	//! Steps through the alias table and plays the sound at the new position.
	void PlayTestSound(int step);

	// Music by name. The in-game menu music "bgm_ingame_menu" starts without stopping the
	// current music; the current music asked again is not restarted (unless the
	// application is resuming).
	//! The name is taken by value: callers pass the manager's own fields, which the play rewrites.
	void PlayMusicName(std::string name, bool loop, bool stopIfEmpty);
	//! No current music stops every sound.
	void StopMusicName();
	void StartMusicName();
	void RestartMusicName();
	void Pause(const std::string& name);
	void Resume(const std::string& name);

	// The ambient loop.
	void PlayAmbient(std::string name, bool loop, bool stopIfEmpty);
	void StopAmbient();
	void StartAmbient();
	void PauseAmbient();
	void ResumeAmbient();

	// Stopping, pausing, pitch; fades of the by-id calls are 0.05 s.
	//! Stops the emitters of the sounds of the id over the fade in milliseconds; 1.
	int Stop(int32_t soundId, int fadeMs);
	void StopVoice();
	void StopAllSounds();
	void PauseAllSounds();
	void ResumeAllSounds();
	void Pause(int32_t soundId);
	void Resume(int32_t soundId);
	void PauseBeat();
	void ResumeBeat();
	void SetBeatPitch(float pitch);
	//! Stops the ids 0 to 999 and forgets the current music.
	void CleanUp();
	void UnloadAllSounds();

	// Volumes (percent for the groups, 0..1 for the master) and the listener.
	void SetSoundVolume(int type, float percent);
	float GetSoundVolume(int type) const;
	void SetMasterVolume(float gain);
	float GetMasterVolume() const;
	//! An option level 0..10 as a percentage; the manager does not apply it.
	void SetOptVolume(float level);
	void SetListenerPos(const pelune::core::vector3df& position, const pelune::core::vector3df& at,
		const pelune::core::vector3df& up);
	//! Scene units to sound units.
	static pelune::core::vector3df ConvertVisual3DToSound3D(const pelune::core::vector3df& v);

	//! Once a frame: releases the sounds that have no emitter left, except the current
	//! ambient loop's.
	void Update(int unused);

	// The id-based interface beside the name-based one.
	void StopMusic();
	void PlayMusic(int32_t id, bool loop, bool stopIfNone);
	void StopBeatName(const std::string& name);
	void Ipod_InitSet();
	// Kept for their callers; they do nothing or give a constant answer.
	void RestartMusic() {}
	void LoadAndPlaySound(int32_t, bool, int) {}
	void Play(int32_t, bool, int, int) {}
	void PlayBeat(int32_t, bool, bool) {}
	void StopBeat() {}
	void StopBeatName() {}
	void Ani_PlaySound(int32_t) {}
	void Ani_PlaySound(const char*) {}
	void PlayerRunStepSound(const std::string&, const std::string&) {}
	void UnloadSound(int32_t) {}
	void ReleaseLvlSounds() {}
	void Ipod_Play() {}
	void Ipod_Pause() {}
	void Ipod_GlobalLoading() {}
	void ApplicationDidBecomeActive() {}
	void ApplicationWillResignActive() {}
	bool IsSoundPlaying(int32_t) const { return false; }
	int32_t getSoundId(const std::string&) const { return -1; }
	int Play3D(int32_t, const pelune::core::vector3df&, bool) { return 0; }
	std::string GetEventSoundName(int32_t) const { return std::string(); }
	int GetEventSoundEnum(const char*) const { return 0; }

	static AuvraSoundManager* s_instance;
	//! The device-music state the game state reads.
	static int m_ipodPlayingState;
	static int m_preIpodPlayingState;

	// Read and written by the game state, the battle and the scripts.
	std::string m_startMusicName;
	std::string m_startAmbientName;
	std::string m_currentMusicName;
	std::string m_prevAmbientName;
	//! The library facade; the application suspends and resumes the library through it.
	auvra::AuvraEngine* m_engine;
	//! The option volume in percent.
	float m_optVolume;

private:
	AuvraSoundManager();
	~AuvraSoundManager() override;
	AuvraSoundManager(const AuvraSoundManager&) = delete;
	AuvraSoundManager& operator=(const AuvraSoundManager&) = delete;

	void installFileHooks();
	void configurePriorityBanks();
	//! Applies the action to each emitter (at most 10 a sound) of the sounds selected by id,
	//! or by type when byType is set.
	void forEachEmitter(bool byType, int32_t key, const std::function<void(auvra::EmitterHandle&)>& action);
	//! Adds the loaded sound to the list with its emitter playing.
	void playLoaded(uint32_t type, int32_t id, auvra::DataHandle& data, bool loop, float fade);
	static int luaSetSoundMap(lua_State* L);
	//! The sound of that name, or null with a log line.
	const sSound_Info* findSound(const std::string& name) const;
	//! The sound name an animation alias stands for, or null with a log line.
	const std::string* findAlias(const std::string& alias) const;
	//! Plays a known sound as the beat; false (with a log line) for an unknown one.
	bool playBeat(const std::string& name, bool loop);
	static bool IsHostResuming();

	static IAuvraSoundHost* s_host;

	int32_t m_nextSoundId;
	std::string m_lastMusicName;
	std::string m_lastBeatName;
	std::string m_currentAmbientName;
	std::vector<SSound> m_sounds;
	int32_t m_musicId;
	bool m_musicLoop;
	std::map<std::string, sSound_Info> m_soundMap;
	std::map<std::string, std::string> m_aliasMap;
	int32_t m_testSoundIndex;
	//! The data source of the current ambient loop, which Update keeps while it is current.
	auvra::DataHandle m_currentAmbientHandle;
};

//! The device-music state callback; does nothing.
void my_iPodStateChanged_handler(int state);

#endif
