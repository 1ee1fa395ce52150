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

AuvraSoundManager* ggSoundManager() { return AuvraSoundManager::s_instance; }

int ggSoundSetSoundMap(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	const char* alias = luaL_checkstring(L, 2);
	const char* file = luaL_checkstring(L, 3);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->SetSoundMap(name, alias, file);
	return 0;
}

int ggSoundPlayBGM(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
	{
		sound->StopMusicName();
		sound->PlayMusicName(name, true, false);
	}
	return 0;
}

int ggSoundPlayStartBGM(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->m_startMusicName = name;
	return 0;
}

int ggSoundPlaySound(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->PlayBeatName(name, false, false);
	return 0;
}

int ggSoundPlayEventSound(lua_State* L)
{
	const char* alias = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->Ani_PlaySoundName(alias);
	return 0;
}

int ggSoundPlayStepSound(lua_State* L)
{
	const char* alias = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->Ani_StepSound(alias);
	return 0;
}

int ggSoundPlayAmbientSound(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->m_startAmbientName = name;
	return 0;
}

int ggSoundPlayAmbient(lua_State* L)
{
	const char* name = luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->PlayAmbient(name, true, false);
	return 0;
}

int ggSoundPlayLevelAmbient(lua_State* L)
{
	luaL_checkstring(L, 1);
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->StartAmbient();
	return 0;
}

int ggSoundStopAmbient(lua_State*)
{
	if (AuvraSoundManager* sound = ggSoundManager())
		sound->StopAmbient();
	return 0;
}

} // namespace

const LuaGlue::Body SoundBodies[] = {
	{"SetSoundMap", ggSoundSetSoundMap},
	{"PlayBGM_Script", ggSoundPlayBGM},
	{"PlayStartBGM", ggSoundPlayStartBGM},
	{"PlaySound_Script", ggSoundPlaySound},
	{"PlayEventSound_Script", ggSoundPlayEventSound},
	{"PlayStepSound_Script", ggSoundPlayStepSound},
	{"PlayAmbientSound", ggSoundPlayAmbientSound},
	{"PlayAmbient_Script", ggSoundPlayAmbient},
	{"PlayLevelAmbient_Script", ggSoundPlayLevelAmbient},
	{"StopAmbientSound", ggSoundStopAmbient},
	{nullptr, nullptr},
};

} // namespace GameGlue
