/*
 * Connects the families' function tables to the script library and gives the families their shared
 * helpers. Register passes the tables to LuaGlue and sets the "TT" opener; Unregister undoes both.
 * The helpers turn script arguments into game objects, yielding null when the object is missing or
 * of another kind, so callers test the result. The three memorized names live here as file-level
 * state.
 */
#include "app/glue/GameGlue.h"

extern "C" {
#include <lua.h>
}

#include "app/state/GameState.h"
#include "game/actors/CCharacter.h"
#include "game/data/CScriptManager.h"
#include "game/rpg/CPlayer.h"
#include "game/world/IGameBase.h"

namespace GameGlue
{

namespace
{
//! The script function tables, in the order they are registered.
namespace glueregistry
{

const LuaGlue::Body* const Families[] = {FlowBodies, CameraBodies, QuestBodies, PartyBodies,
	ItemBodies, DialogueBodies, MotionBodies, NpcBodies, MapObjectBodies, BattleBodies, RaceBodies,
	SoundBodies};

} // namespace glueregistry
} // namespace

void Register()
{
	for (const LuaGlue::Body* family : glueregistry::Families)
		LuaGlue::SetBodies(family);
	CScriptManager::SetTutorialLibrary(OpenTutorialLibrary);
}

void Unregister()
{
	for (const LuaGlue::Body* family : glueregistry::Families)
		for (const LuaGlue::Body* entry = family; entry->name; ++entry)
		{
			// SetBodies takes a table closed by a null row, so a two-row table is built for the
			// one name; the null function replaces the body while the name still finds its row.
			const LuaGlue::Body none[] = {{entry->name, nullptr}, {nullptr, nullptr}};
			LuaGlue::SetBodies(none);
		}
	CScriptManager::SetTutorialLibrary(nullptr);
}

GameState* Game()
{
	return GameState::HasInstance() ? GameState::GetInstance() : nullptr;
}

CCharacter* ToCharacter(IGameBase* object)
{
	// The tag is tested before the cast, so an object not tagged as a character yields null
	// whatever its class.
	if (!object || !IGameBase::IsCharacterType(object->GetObjectType()))
		return nullptr;
	return dynamic_cast<CCharacter*>(object);
}

CCharacter* CharacterArg(lua_State* L, int arg)
{
	return ToCharacter(LuaGlue::GetObjectArg(L, arg));
}

CPlayer* PlayerArg(lua_State* L, int arg)
{
	IGameBase* object = LuaGlue::GetObjectArg(L, arg);
	if (!object || object->GetObjectType() != GOT_PLAYER)
		return nullptr;
	return dynamic_cast<CPlayer*>(object);
}

void PushTextOrNull(lua_State* L, const char* text)
{
	lua_pushstring(L, text ? text : "Null");
}

namespace
{
std::string g_ggMemorized[3];
const std::string g_ggNoName;
} // namespace

const std::string& MemorizedName(int i)
{
	// The result is a reference to the stored string, so a later SetMemorizedName for the same
	// index changes what the caller sees.
	return i >= 0 && i < 3 ? g_ggMemorized[i] : g_ggNoName;
}

void SetMemorizedName(int i, const std::string& name)
{
	if (i >= 0 && i < 3)
		g_ggMemorized[i] = name;
}

} // namespace GameGlue
