/*
 * Lets Lua scripts register sounds and play or stop music, effects and ambience through the sound
 * manager. Names are checked first, so a wrong argument raises a Lua error even without sound. The
 * functions return no values to the script, and the closing table binds them to their script
 * names.
 */
#include "app/glue/GameGlue.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "auvra/game/AuvraSoundManager.h"

namespace GameGlue
{

namespace
{
//! The sound's script functions and their helpers.
namespace soundglue
{

// Null while no sound manager exists. The functions below test for it, so scripts run on silently
// without sound.
AuvraSoundManager* Manager() { return AuvraSoundManager::s_instance; }

int SetSoundMap(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* alias = luaL_checkstring(L, 2);
	const char* file = luaL_checkstring(L, 3);
	if (AuvraSoundManager* sound = Manager())
		sound->SetSoundMap(name, alias, file);
	return 0;
}

int PlayBGM(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
	{
		// The current music is stopped before the new piece starts, also when the script names the
		// piece already playing.
		sound->StopMusicName();
		sound->PlayMusicName(name, true, false);
	}
	return 0;
}

// Stores the name and starts nothing here, unlike PlayBGM, which plays at once.
int PlayStartBGM(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->m_startMusicName = name;
	return 0;
}

int PlaySound(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->PlayBeatName(name, false, false);
	return 0;
}

int PlayEventSound(lua_State* L)
{
	const char* alias = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->Ani_PlaySoundName(alias);
	return 0;
}

int PlayStepSound(lua_State* L)
{
	const char* alias = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->Ani_StepSound(alias);
	return 0;
}

// Stores the ambience name without playing it; PlayAmbient starts one directly.
int PlayAmbientSound(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->m_startAmbientName = name;
	return 0;
}

int PlayAmbient(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->PlayAmbient(name, true, false);
	return 0;
}

int PlayLevelAmbient(lua_State* L)
{
	// The name is required but not passed on, since StartAmbient takes no argument.
	luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = Manager())
		sound->StartAmbient();
	return 0;
}

int StopAmbient(lua_State*)
{
	if (AuvraSoundManager* sound = Manager())
		sound->StopAmbient();
	return 0;
}

} // namespace soundglue
} // namespace

// Several script names differ from the C++ names, mostly by the ending _Script.
const LuaGlue::Body SoundBodies[] = {
	{"SetSoundMap", soundglue::SetSoundMap},
	{"PlayBGM_Script", soundglue::PlayBGM},
	{"PlayStartBGM", soundglue::PlayStartBGM},
	{"PlaySound_Script", soundglue::PlaySound},
	{"PlayEventSound_Script", soundglue::PlayEventSound},
	{"PlayStepSound_Script", soundglue::PlayStepSound},
	{"PlayAmbientSound", soundglue::PlayAmbientSound},
	{"PlayAmbient_Script", soundglue::PlayAmbient},
	{"PlayLevelAmbient_Script", soundglue::PlayLevelAmbient},
	{"StopAmbientSound", soundglue::StopAmbient},
	{nullptr, nullptr},
};

} // namespace GameGlue
