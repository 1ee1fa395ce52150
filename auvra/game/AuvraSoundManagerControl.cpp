/*
 * Controls sounds that are already loaded: it stops, pauses, resumes, pitches and releases them,
 * and sets group, master and listener values in AuvraEngine. Calls for one sound id or for the
 * beat type go through forEachEmitter, which walks m_sounds and asks the engine for the live
 * emitters behind each data handle. Calls for everything go straight to the engine with a mask of
 * all groups. Stopping a sound leaves its entry in m_sounds; Update later drops entries without
 * emitters, so it has to keep being called for finished sounds to be released.
 */
#include <algorithm>
#include <cstdio>

#include "auvra/AuvraEngine.h"
#include "auvra/AuvraTrace.h"
#include "auvra/game/AuvraSoundManager.h"

using auvra::AuvraEngine;
using auvra::EmitterHandle;

namespace
{

//! The library gives at most this many emitters of one sound.
const int kEmittersPerSound = 10;
const uint32_t kAllGroups = 0xFFFFFFFFu;
const float kShortFade = 0.05f;
//! The sound ids CleanUp stops.
const int32_t kCleanUpIds = 1000;

} // namespace

// Compares key with the sound type or the sound id, as byType says, and does not end at the first
// match, so several entries with one id are all reached. A sound without live emitters gets no
// call.
void AuvraSoundManager::forEachEmitter(bool byType, int32_t key, const std::function<void(EmitterHandle&)>& action)
{
	for (SSound& sound : m_sounds)
	{
		if ((byType ? static_cast<int32_t>(sound.nSoundType) : sound.nSoundId) != key)
			continue;
		EmitterHandle emitters[kEmittersPerSound];
		const int count = AuvraEngine::GetEmitterHandles(sound.hHandle, emitters, kEmittersPerSound);
		for (int i = 0; i < count; ++i)
			action(emitters[i]);
	}
}

int AuvraSoundManager::Stop(int32_t soundId, int fadeMs)
{
	// Milliseconds become the seconds used for fades here: 250 gives 0.25.
	const float fade = static_cast<float>(fadeMs) / 1000.0f;
	forEachEmitter(false, soundId, [fade](EmitterHandle& e) { AuvraEngine::Stop(e, fade); });
	return 1;
}

void AuvraSoundManager::StopVoice()
{
	Stop(kVoiceId, 0);
}

void AuvraSoundManager::StopAllSounds()
{
	auvra::Trace("--------> Stop All Sounds\n");
	AuvraEngine::StopAllEmitters(kAllGroups, kShortFade);
}

void AuvraSoundManager::PauseAllSounds()
{
	AuvraEngine::PauseAllEmitters(kAllGroups, kShortFade);
}

void AuvraSoundManager::ResumeAllSounds()
{
	AuvraEngine::ResumeAllEmitters(kAllGroups, kShortFade);
}

void AuvraSoundManager::Pause(int32_t soundId)
{
	forEachEmitter(false, soundId, [](EmitterHandle& e) { AuvraEngine::Pause(e, kShortFade); });
}

void AuvraSoundManager::Resume(int32_t soundId)
{
	forEachEmitter(false, soundId, [](EmitterHandle& e) { AuvraEngine::Resume(e, kShortFade); });
}

void AuvraSoundManager::PauseBeat()
{
	forEachEmitter(true, TYPE_BEAT, [](EmitterHandle& e) { AuvraEngine::Pause(e, kShortFade); });
}

void AuvraSoundManager::ResumeBeat()
{
	forEachEmitter(true, TYPE_BEAT, [](EmitterHandle& e) { AuvraEngine::Resume(e, kShortFade); });
}

void AuvraSoundManager::SetBeatPitch(float pitch)
{
	forEachEmitter(true, TYPE_BEAT, [pitch](EmitterHandle& e) { AuvraEngine::SetPitch(e, pitch, kShortFade); });
}

void AuvraSoundManager::CleanUp()
{
	// Only ids 0 to 999 are stopped, so the voice and the sounds with id -1 are not touched.
	for (int32_t id = 0; id < kCleanUpIds; ++id)
		Stop(id, 0);
	m_currentMusicName.clear();
}

void AuvraSoundManager::UnloadAllSounds()
{
	m_sounds.clear();
	// The ambient handle refers to a data source on its own, so it is reset together with the
	// list.
	m_currentAmbientHandle = auvra::DataHandle();
}

void AuvraSoundManager::Update(int)
{
	// A sound is held by its data handle: once its emitters are gone it is released,
	// whatever its id, unless it is the current ambient loop.
	const std::vector<SSound>::iterator kept =
		std::remove_if(m_sounds.begin(), m_sounds.end(), [this](SSound& sound) {
			EmitterHandle emitters[kEmittersPerSound];
			if (AuvraEngine::GetEmitterHandles(sound.hHandle, emitters, kEmittersPerSound) > 0)
				return false;
			// An id of -1 means that no ambient loop is set, and the entry goes without the
			// handles being compared. While a loop is set, its entry stays even with no emitters.
			return m_currentAmbientHandle.GetId() == -1 || !(sound.hHandle == m_currentAmbientHandle);
		});
	m_sounds.erase(kept, m_sounds.end());
}

void AuvraSoundManager::SetSoundVolume(int type, float percent)
{
	auvra::Trace("Set Music Volume : %f \n", percent);
	// The type is a bit position: type 3 gives mask 8. The range check comes first because
	// shifting a 32-bit value by 32 or more, or by a negative count, is undefined; such a type
	// selects no group.
	const uint32_t mask = type >= 0 && type < 32 ? 1u << type : 0u;
	AuvraEngine::SetGroupGain(mask, percent / 100.0f, kShortFade);
}

float AuvraSoundManager::GetSoundVolume(int type) const
{
	return 100.0f * AuvraEngine::GetGroupGain(type);
}

void AuvraSoundManager::SetMasterVolume(float gain)
{
	AuvraEngine::SetMasterGain(gain, kShortFade);
}

float AuvraSoundManager::GetMasterVolume() const
{
	return AuvraEngine::GetMasterGain();
}

void AuvraSoundManager::SetOptVolume(float level)
{
	// A level of 7 is stored as 70.
	m_optVolume = level / 10.0f * 100.0f;
}

void AuvraSoundManager::SetListenerPos(const pelune::core::vector3df& position, const pelune::core::vector3df& at,
	const pelune::core::vector3df& up)
{
	AuvraEngine::Set3DListenerPosition(position.X, position.Y, position.Z);
	AuvraEngine::Set3DListenerOrientation(at.X, at.Y, at.Z, up.X, up.Y, up.Z);
}

pelune::core::vector3df AuvraSoundManager::ConvertVisual3DToSound3D(const pelune::core::vector3df& v)
{
	return v * 0.01f;
}

void AuvraSoundManager::StopMusic()
{
	if (m_musicId == -1)
		return;
	Stop(m_musicId, 0);
	m_musicId = -1;
}

void AuvraSoundManager::PlayMusic(int32_t id, bool loop, bool stopIfNone)
{
	if (id == -1)
	{
		if (stopIfNone)
			StopMusic();
		return;
	}
	if (id == m_musicId)
		return;
	// Must run before m_musicId is overwritten, because StopMusic stops whichever id is stored
	// there.
	StopMusic();
	m_musicId = id;
	m_musicLoop = loop;
	Play(id, loop, 0, TYPE_MUSIC);
}

void AuvraSoundManager::StopBeatName(const std::string& name)
{
	const int32_t id = GetSoundMapID(name);
	// A name outside the table gives a negative id, and Stop(-1) would reach every sound that has
	// no id.
	if (id >= 0)
		Stop(id, 0);
}

void AuvraSoundManager::Ipod_InitSet()
{
	m_ipodPlayingState = 3;
	m_preIpodPlayingState = 3;
}
