/*
 * Plays, stops and resumes music and ambient loops by name, keeping one current name for each.
 * Names become table ids through GetSoundMapID, and the id-based Stop, Pause and Resume do the
 * work on the emitters. Starting a different name first stops the current one, and stopping clears
 * the stored name, which is how later calls see that the slot is free.
 */
#include <cstdio>

#include "auvra/AuvraTrace.h"
#include "auvra/game/AuvraSoundManager.h"

namespace
{

//! The in-game menu's music plays over the current music instead of replacing it.
const char* const kInGameMenuMusic = "bgm_ingame_menu";

} // namespace

// The name is taken by value because RestartMusicName passes m_lastMusicName, which is overwritten
// below before name is stored; a reference would change under the call.
void AuvraSoundManager::PlayMusicName(std::string name, bool loop, bool stopIfEmpty)
{
	if (name.empty())
	{
		if (stopIfEmpty)
		{
			auvra::Trace("   [qdr] calling stopmusicname() because invalid\n");
			StopMusicName();
		}
		return;
	}
	if (!findSound(name))
		return;
	// The menu music skips this stop. With "a" current, asking for the menu music leaves "a"
	// playing and makes it m_lastMusicName, so RestartMusicName can return to it.
	if (m_currentMusicName != name && name != kInGameMenuMusic)
	{
		auvra::Trace("   [qdr] call StopMusicName\n");
		StopMusicName();
	}
	if (!IsHostResuming())
	{
		auvra::Trace("   [qdr] !g_from_resume.\n");
		// Outside a resume, asking for the current music again must not start it a second time.
		if (m_currentMusicName == name)
			return;
	}
	auvra::Trace("   [qdr] musicname ---------------------- %s\n", name.c_str());
	auvra::Trace("   [qdr] m_lastMusicName ---------------- %s\n", m_lastMusicName.c_str());
	auvra::Trace("   [qdr] m_currentMusicName ------------- %s\n", m_currentMusicName.c_str());
	m_lastMusicName = m_currentMusicName;
	m_currentMusicName = name;
	m_musicLoop = loop;
	auvra::Trace("--------> Play Music : %s\n", name.c_str());
	PlayName(name, loop, 0, TYPE_MUSIC);
}

void AuvraSoundManager::StopMusicName()
{
	// With no current name there is no id to stop, so every sound is stopped instead, not only
	// music.
	if (m_currentMusicName.empty())
	{
		StopAllSounds();
		m_currentMusicName.clear();
		return;
	}
	const int32_t id = GetSoundMapID(m_currentMusicName);
	if (id < 0)
		return;
	auvra::Trace("--------> Stop Music : %s\n", m_currentMusicName.c_str());
	Stop(id, 0);
	m_currentMusicName.clear();
}

void AuvraSoundManager::StartMusicName()
{
	StopMusicName();
	PlayMusicName(m_startMusicName, true, false);
	// Cleared after use, so a second call finds an empty name and only stops the music.
	m_startMusicName.clear();
}

void AuvraSoundManager::RestartMusicName()
{
	if (!m_lastMusicName.empty())
		PlayMusicName(m_lastMusicName, m_musicLoop, true);
}

void AuvraSoundManager::Pause(const std::string& name)
{
	// A name outside the table must not reach the sounds without an id (files played by
	// name).
	const int32_t id = GetSoundMapID(name);
	if (id >= 0)
		Pause(id);
}

void AuvraSoundManager::Resume(const std::string& name)
{
	const int32_t id = GetSoundMapID(name);
	if (id < 0)
		return;
	// The name becomes the current music only if a sound with its id is still loaded.
	for (const SSound& sound : m_sounds)
		if (sound.nSoundId == id)
			m_currentMusicName = name;
	Resume(id);
}

void AuvraSoundManager::PlayAmbient(std::string name, bool loop, bool stopIfEmpty)
{
	if (name.empty())
	{
		if (stopIfEmpty)
			StopAmbient();
		return;
	}
	if (!findSound(name))
		return;
	if (m_currentAmbientName != name)
		StopAmbient();
	// A successful stop has cleared the current name, so this return is taken only when the
	// requested loop is already current.
	if (m_currentAmbientName == name)
		return;
	m_prevAmbientName = m_currentAmbientName;
	m_currentAmbientName = name;
	m_musicLoop = loop;
	auvra::Trace("--------> Play Ambient : %s\n", name.c_str());
	PlayName(name, loop, 0, TYPE_AMBIENT);
	// Update compares entries with this handle to keep the ambient loop loaded.
	m_currentAmbientHandle = m_sounds.back().hHandle;
}

void AuvraSoundManager::StopAmbient()
{
	const int32_t id = m_currentAmbientName.empty() ? -1 : GetSoundMapID(m_currentAmbientName);
	if (id < 0)
		return;
	auvra::Trace("--------> Stop Music : %s\n", m_currentAmbientName.c_str());
	Stop(id, 0);
	m_prevAmbientName = m_currentAmbientName;
	m_currentAmbientName.clear();
	// Without this reset Update would go on holding the stopped loop.
	m_currentAmbientHandle = auvra::DataHandle();
}

void AuvraSoundManager::StartAmbient()
{
	PlayAmbient(m_startAmbientName, true, false);
	m_startAmbientName.clear();
}

void AuvraSoundManager::PauseAmbient()
{
	Pause(m_currentAmbientName);
}

void AuvraSoundManager::ResumeAmbient()
{
	const int32_t id = GetSoundMapID(m_currentAmbientName);
	if (id >= 0)
		Resume(id);
}
