#ifndef KV_APP_GLUE_GAMEGLUE_H
#define KV_APP_GLUE_GAMEGLUE_H

#include <string>

#include "game/data/LuaGlue.h"

struct lua_State;
class CCharacter;
class CPlayer;
class GameState;
class IGameBase;

//! The game's side of the "KV" script library: the bodies of its families, given to the
//! library's rows by Register, and the "TT" tutorial library. Each family lives in its own
//! file (GameGlueFlow.cpp, GameGlueCamera.cpp, ...) and lists its bodies in one table.
namespace GameGlue
{
//! Game flow, level changes, the world map, resources and the guide arrow.
extern const LuaGlue::Body FlowBodies[];
//! Cameras, fog, the ambient colour and the screen fade.
extern const LuaGlue::Body CameraBodies[];
//! The quest dictionary, quests and trophies.
extern const LuaGlue::Body QuestBodies[];
//! The party, its members, their conditions and skills.
extern const LuaGlue::Body PartyBodies[];
//! Items, gold, equipment, weapons and shops.
extern const LuaGlue::Body ItemBodies[];
//! Dialogue, talk lists, pop-ups and text.
extern const LuaGlue::Body DialogueBodies[];
//! Positions, movement, facing, animation and effects.
extern const LuaGlue::Body MotionBodies[];
//! Adding, removing and steering non-player characters.
extern const LuaGlue::Body NpcBodies[];
//! Combination animations, switches, obstacles and object removal.
extern const LuaGlue::Body MapObjectBodies[];
//! Scripted battles.
extern const LuaGlue::Body BattleBodies[];
//! The mount and the mount race.
extern const LuaGlue::Body RaceBodies[];
//! Music, sounds, ambience and the sound table.
extern const LuaGlue::Body SoundBodies[];

//! Opens the global table "TT" on the state (TutorialGlue.cpp).
void OpenTutorialLibrary(lua_State* L);

//! Gives the "KV" rows their bodies and registers "TT" with the script host; before the host
//! is created, so that the start-up scripts find them.
void Register();
//! Takes the bodies back and unregisters "TT".
void Unregister();

//! The game state, or null when none is made (the accessor would make one).
GameState* Game();
//! The character behind an object whose tag marks a character, or null.
CCharacter* ToCharacter(IGameBase* object);
//! The character an argument names (a name, "char" or an index), or null.
CCharacter* CharacterArg(lua_State* L, int arg);
//! The player character an argument names (tag 0x80000001), or null.
CPlayer* PlayerArg(lua_State* L, int arg);
//! Pushes the text, or "Null" when there is none.
void PushTextOrNull(lua_State* L, const char* text);

//! The three party-member names MemorizeEntry remembers (i from 0 to 2): "" before any
//! call and for any other i. The library's only state between calls.
const std::string& MemorizedName(int i);
void SetMemorizedName(int i, const std::string& name);
} // namespace GameGlue

#endif
