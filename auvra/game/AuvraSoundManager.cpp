/*
 * Starts the audio library for the game and turns sound names into playing sounds. Construction
 * installs the file hooks and initializes the engine; SetSoundMapTable then runs a script that
 * calls back into SetSoundMap to fill the name and alias tables. A play by name looks up its file
 * in LoadAndPlaySoundName, loads it, and ends in playLoaded, which starts an emitter and records
 * the sound in m_sounds. Calls by alias translate the alias to a name first, while voices and
 * effects given by file go to playLoaded without the tables.
 */
#include "auvra/game/AuvraSoundManager.h"

#include <cstdio>
#include <cstring>
#include <iterator>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "auvra/AuvraEngine.h"
#include "auvra/AuvraTrace.h"
#include "auvra/AuvraUtils.h"
#include "auvra/FileSystemInterface.h"
#include "auvra/game/AuvraFileHooks.h"
#include "game/data/CScriptManager.h"
#include "game/world/GameCommon.h"

using auvra::AuvraEngine;

namespace
{

const int kWavDecoder = 1;
const char* const kSoundTableScript = "data/script/soundinfo.lua";
const char* const kSoundPackFolder = "./data/Sound/soundpack/";
const char* const kMissingSoundFile = "UI_Back";

//! The priority bank of a sound type, -1 for none.
int bankOfType(int type)
{
	switch (type)
	{
	case AuvraSoundManager::TYPE_MUSIC:
		return 2;
	case AuvraSoundManager::TYPE_BEAT:
		return 0;
	case AuvraSoundManager::TYPE_VOICE:
		return 1;
	case AuvraSoundManager::TYPE_AMBIENT:
		return 3;
	default:
		return -1;
	}
}

void logHook(const char* slot, const char* pad, const void* hook)
{
	auvra::Trace("   ->[qdr]%sauvra::FileSystemInterface::GetInstance()->m_IOFunc.%s = [ %p ]\n", pad, slot, hook);
}

// Gives a hook's address in the form %p expects, as a function pointer does not convert to a void
// pointer by itself.
template <typename Function>
const void* address(Function function)
{
	return reinterpret_cast<const void*>(function);
}

} // namespace

AuvraSoundManager* AuvraSoundManager::s_instance = nullptr;
IAuvraSoundHost* AuvraSoundManager::s_host = nullptr;
// The game state applies the music volume option only while this is not 0.
int AuvraSoundManager::m_ipodPlayingState = 2;
int AuvraSoundManager::m_preIpodPlayingState = 0;

// SetHost has to come before this, because the constructor asks the host for its file system.
// Further calls keep the existing instance.
void AuvraSoundManager::CreateInstance()
{
	if (!s_instance)
		s_instance = new AuvraSoundManager;
}

void AuvraSoundManager::SetHost(IAuvraSoundHost* host)
{
	s_host = host;
}

bool AuvraSoundManager::IsHostResuming()
{
	return s_host && s_host->IsResumingFromPause();
}

void AuvraSoundManager::DeleteInstance()
{
	if (!s_instance)
		return;
	delete s_instance;
	s_instance = nullptr;
}

AuvraSoundManager::AuvraSoundManager()
	: m_engine(nullptr), m_optVolume(3.0f), m_nextSoundId(0), m_musicId(-1), m_musicLoop(true), m_testSoundIndex(0)
{
	auvra::Trace("   [qdr] SoundManager Reset Pointers???.\n");
	// The hooks go in before Initialize, so that files the library opens from then on pass through
	// them.
	installFileHooks();
	m_engine = AuvraEngine::GetAuvraEngine();
	m_engine->Initialize();
	m_soundMap.clear();
	m_aliasMap.clear();
	configurePriorityBanks();
	// Registered last, so that callers reaching the manager through IEffectSound find it with its
	// engine and banks set up.
	IEffectSound::Register(this);
}

AuvraSoundManager::~AuvraSoundManager()
{
	// Another object may have been registered since; only this manager's own registration is
	// withdrawn.
	if (IEffectSound::Get() == this)
		IEffectSound::Register(nullptr);
	m_soundMap.clear();
	m_aliasMap.clear();
	// Has to run while the library still exists, so before DestroyAuvraEngine.
	UnloadAllSounds();
	AuvraEngine::DestroyAuvraEngine();
	m_engine = nullptr;
}

void AuvraSoundManager::installFileHooks()
{
	// Sound files come from the engine file system the host names; without one (tools,
	// tests) the file system installed before stays in use.
	pelune::io::IFileSystem* files = s_host ? s_host->GetSoundFileSystem() : nullptr;
	AuvraFileHooks::Install(files ? files : AuvraFileHooks::GetFileSystem());
	const auvra::AuvraIOFunctions& io = auvra::FileSystemInterface::m_IOFunc;
	logHook("open", "  ", address(io.open));
	logHook("close", " ", address(io.close));
	logHook("read", "  ", address(io.read));
	logHook("seek", "  ", address(io.seek));
	logHook("tell", "  ", address(io.tell));
	logHook("write", " ", address(io.write));
}

void AuvraSoundManager::configurePriorityBanks()
{
	// Banks 0, 1 and 2 are the ones bankOfType gives to effects, voices and music.
	AuvraEngine::SetPriorityBank(0, 0, 30, auvra::PRIORITY_BANK_STOP_OLDEST);
	AuvraEngine::SetPriorityBank(1, 0, 1, auvra::PRIORITY_BANK_STOP_OLDEST);
	AuvraEngine::SetPriorityBank(2, 0, 2, auvra::PRIORITY_BANK_STOP_OLDEST);
}

uint32_t AuvraSoundManager::SetSoundMapTable()
{
	CScriptManager* host = CScriptManager::GetInstance();
	if (lua_State* L = host->GetState())
	{
		// The table script's SetSoundMap fills this manager's tables.
		lua_getglobal(L, "KV");
		if (lua_istable(L, -1))
		{
			// The function must be in the KV table before CallFile runs the script below. Setting
			// the field takes the function off the Lua stack again.
			lua_pushcfunction(L, luaSetSoundMap);
			lua_setfield(L, -2, "SetSoundMap");
		}
		// Removes the value lua_getglobal pushed, whether or not it was a table, so the stack ends
		// as it began.
		lua_pop(L, 1);
	}
	return host->CallFile(kSoundTableScript, true);
}

// A missing argument, or one that is neither string nor number, leaves through a Lua error inside
// luaL_checkstring, so no partial entry is made. The script gets no return value.
int AuvraSoundManager::luaSetSoundMap(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* alias = luaL_checkstring(L, 2);
	const char* file = luaL_checkstring(L, 3);
	if (s_instance)
		s_instance->SetSoundMap(name, alias, file);
	return 0;
}

void AuvraSoundManager::SetSoundMap(const char* name, const char* alias, const char* file)
{
	// Ids follow the order of calls, not of stored entries: defining a, b, a, c stores a as 0, b
	// as 1 and c as 3.
	const int32_t id = m_nextSoundId++;
	if (!name || !alias || !file)
		return;
	m_soundMap.insert(std::make_pair(std::string(name), sSound_Info{name, id, alias, file}));
	// This also runs when the name was already known, so a repeated definition can still add a new
	// alias for it.
	if (alias[0] != '\0')
		m_aliasMap.insert(std::make_pair(std::string(alias), std::string(name)));
}

// Unlike findSound, a miss here writes no log line.
int32_t AuvraSoundManager::GetSoundMapID(const std::string& name) const
{
	const std::map<std::string, sSound_Info>::const_iterator it = m_soundMap.find(name);
	return it == m_soundMap.end() ? -1 : it->second.nSoundId;
}

std::string AuvraSoundManager::GetSoundMapResource(const std::string& name) const
{
	const sSound_Info* sound = findSound(name);
	// The fallback file has no table entry of its own, so LoadAndPlaySoundName records it under
	// the id -1.
	return sound ? sound->strFile : kMissingSoundFile;
}

namespace soundlookup
{
void logMissingSound(const std::string& name)
{
	std::printf("-----------> Not Find Sound : %s \n", name.c_str());
}
} // namespace soundlookup
using soundlookup::logMissingSound;

// The pointer leads into the map itself. It survives later insertions, but not the clearing of the
// table.
const sSound_Info* AuvraSoundManager::findSound(const std::string& name) const
{
	const std::map<std::string, sSound_Info>::const_iterator it = m_soundMap.find(name);
	if (it != m_soundMap.end())
		return &it->second;
	logMissingSound(name);
	return nullptr;
}

const std::string* AuvraSoundManager::findAlias(const std::string& alias) const
{
	const std::map<std::string, std::string>::const_iterator it = m_aliasMap.find(alias);
	if (it != m_aliasMap.end())
		return &it->second;
	logMissingSound(alias);
	return nullptr;
}

// The result points into the given path and is valid only as long as that is. For "a/b.wav" it is
// "b.wav"; a path ending in a slash gives an empty string, not null.
const char* AuvraSoundManager::getFileName(const char* path)
{
	if (!path || path[0] == '\0')
		return nullptr;
	const char* slash = std::strrchr(path, '/');
	return slash ? slash + 1 : path;
}

void AuvraSoundManager::LoadAndPlaySoundName(const std::string& name, bool loop, int type)
{
	const std::string resource = GetSoundMapResource(name);
	auvra::DataHandle data =
		auvra::AuvraUtils::LoadDataSourceFromFile(GameCommon::getFileName(resource.c_str()), kWavDecoder, type);
	// A type outside the enum gives -1 and leaves the bank of the data as loaded.
	const int bank = bankOfType(type);
	if (bank >= 0)
		AuvraEngine::SetPriorityBankId(data, bank);
	const float fade = type == TYPE_BEAT ? 0.0f : 0.5f;
	auvra::Trace("   [qdr] going to call: auvraEngine->Play(emitterhandle, %d, %.2f)\n", loop ? 1 : 0, fade);
	playLoaded(static_cast<uint32_t>(type), GetSoundMapID(name), data, loop, fade);
	// The entry playLoaded has just appended; the reference holds only until the list changes
	// again.
	const SSound& sound = m_sounds.back();
	auvra::Trace("   [qdr]   sound.nSoundId = %d\n", sound.nSoundId);
	auvra::Trace("   [qdr] sound.nSoundType = %d\n", static_cast<int>(sound.nSoundType));
	auvra::Trace("   [qdr]    sound.hHandle = handle\n");
}

// The emitter handle is local and ends with this call. What stays in the list is the data handle,
// so later work on the sound has to start from its data.
void AuvraSoundManager::playLoaded(uint32_t type, int32_t id, auvra::DataHandle& data, bool loop, float fade)
{
	auvra::EmitterHandle emitter = AuvraEngine::CreateEmitter(data, 0, nullptr);
	AuvraEngine::Play(emitter, loop, fade);
	m_sounds.push_back(SSound{type, id, data});
}

int AuvraSoundManager::PlayName(const std::string& name, bool loop, int, int type)
{
	auvra::Trace("   [qdr] calling LoadAndPlaySoundName(soundname,%d,%d)\n", loop ? 1 : 0, type);
	LoadAndPlaySoundName(name, loop, type);
	return 0;
}

// Checks the name before playing, because LoadAndPlaySoundName would play the fallback file for an
// unknown one. An empty name is refused without a log line.
bool AuvraSoundManager::playBeat(const std::string& name, bool loop)
{
	if (name.empty() || !findSound(name))
		return false;
	m_lastBeatName = name;
	PlayName(name, loop, 0, TYPE_BEAT);
	return true;
}

void AuvraSoundManager::PlayBeatName(const std::string& name, bool loop, bool)
{
	if (playBeat(name, loop))
		auvra::Trace("-----------> PlayBeatName : %s\n", name.c_str());
}

void AuvraSoundManager::Ani_PlaySoundName(const char* alias)
{
	// A std::string cannot be built from a null pointer, so null is replaced before the lookup.
	const std::string key = alias ? alias : "";
	const std::string* name = findAlias(key);
	if (!name)
		return;
	auvra::Trace("-----------> Ani_PlaySoundName : %s\n", key.c_str());
	PlayBeatName(*name, false);
}

// PlayBeatName without its trace line.
void AuvraSoundManager::Ani_StepSound(const char* alias)
{
	const std::string* name = findAlias(alias ? alias : "");
	if (name)
		playBeat(*name, false);
}

void AuvraSoundManager::PlayBeatByFileName(const char* fileName)
{
	if (!fileName)
		return;
	const std::string path = std::string(kSoundPackFolder) + fileName;
	auvra::DataHandle data =
		auvra::AuvraUtils::LoadDataSourceFromFile(GameCommon::getFileName(path.c_str()), kWavDecoder, TYPE_BEAT);
	// The id -1 marks a sound without a table entry, since the ids SetSoundMap gives start at 0.
	playLoaded(TYPE_BEAT, -1, data, false, 0.0f);
	auvra::Trace("-----------> PlayBeatByFileName : %s\n", fileName);
}

void AuvraSoundManager::PlayVoice(const char* path)
{
	// Comes before the null test, so a null path just stops the current voice.
	StopVoice();
	if (!path)
		return;
	auvra::DataHandle data = auvra::AuvraUtils::LoadDataSourceFromFile(path, kWavDecoder, TYPE_VOICE);
	// Every voice gets the same id whatever its file, so it can be addressed without a table
	// entry.
	playLoaded(TYPE_VOICE, kVoiceId, data, false, 0.05f);
}

void AuvraSoundManager::PlayTestSound(int step)
{
	const int count = static_cast<int>(m_aliasMap.size());
	m_testSoundIndex += step;
	// Wraps at both ends: with 5 aliases, a step of 1 from index 4 goes to 0, and a step of -1
	// from 0 goes to 4.
	if (m_testSoundIndex < 0)
		m_testSoundIndex = count - 1;
	else if (m_testSoundIndex == count)
		m_testSoundIndex = 0;
	// Covers an empty table, where no index is valid, and keeps std::next from running past the
	// end of the map.
	if (m_testSoundIndex < 0 || m_testSoundIndex >= count)
		return;
	const std::map<std::string, std::string>::const_iterator it = std::next(m_aliasMap.begin(), m_testSoundIndex);
	auvra::Trace("Play Sound : %d %s\n", m_testSoundIndex, it->second.c_str());
	// The test sound loops, so without this the one from the previous step would go on under the
	// new one.
	StopAllSounds();
	PlayBeatName(it->second, true);
}

void my_iPodStateChanged_handler(int) {}
