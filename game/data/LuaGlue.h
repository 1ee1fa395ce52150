#ifndef KV_GAME_DATA_LUAGLUE_H
#define KV_GAME_DATA_LUAGLUE_H

#include <cstddef>

#include "core/Types.h"

struct lua_State;
class IGameBase;
class IScriptGame;
class IScriptObjects;

//! The "KV" script library: its registration table and the frame that all its functions
//! share (argument rules, object addressing, the cut-scene skip test, the waits).
namespace LuaGlue
{
//! How a function treats the cut-scene skip flag.
enum ESkip : pelune::u8
{
	SKIP_NONE,
	//! While the flag is set the function returns at once, after its arguments are checked.
	SKIP_RETURNS,
	//! The function tests the flag itself and still does part of its work.
	SKIP_OWN
};

//! The family a function belongs to. The frame's own functions have their bodies here; the
//! families' bodies live with the game above this layer, which gives them with SetBodies.
enum EFamily : pelune::u8
{
	FAM_FRAME,
	FAM_FLOW,
	FAM_CAMERA,
	FAM_QUEST,
	FAM_PARTY,
	FAM_ITEM,
	FAM_DIALOGUE,
	FAM_MOTION,
	FAM_NPC,
	FAM_MAP_OBJECT,
	FAM_BATTLE,
	FAM_RACE,
	FAM_SOUND
};

//! One registered function. The argument letters, checked in order before anything else:
//! 'n' number, 'i' int, 'u' uint, 'f' flag, 'F' flag (int), 's' string, 'o' object (a name
//! or an index, never an error), 't' quest target (a name or a number, never an error);
//! at the end, 'N' and 'S' collect the numbers or strings that follow (none needed), '2'
//! and '3' read groups of that many numbers up to a group of zeros, '#' reads as many more
//! ints as the argument before it says.
struct Function
{
	const char* name;
	//! Null for a family function, whose body the game registers (without one the function
	//! checks its arguments and does nothing else).
	int (*body)(lua_State*);
	const char* arguments;
	ESkip skip;
	EFamily family;
};

//! The registration table in its order, closed by an entry without a name.
extern const Function regLuaGlue[];

//! Opens the global table "KV" on the state.
void Open(lua_State* L);

//! A family function's body, by its Lua name.
struct Body
{
	const char* name;
	int (*body)(lua_State*);
};
//! Gives every row of those names its body, up to an entry without a name; a null body takes
//! a registered one back. Names the table lacks are logged. Returns the number of rows given.
int SetBodies(const Body* bodies);
//! The body registered for the row of that name, or null.
int (*GetBody(const char* name))(lua_State*);

//! Registers the game's side of the library (null: none).
void SetGame(IScriptGame* game);
//! Registers the index the scripts find objects in (null: none).
void SetObjects(const IScriptObjects* objects);
//! The object's index through the registered index; 0 without one.
pelune::u32 ObjectIndex(const IGameBase* object);

//! The named object; the name "char" stands for the party leader when no object has it.
IGameBase* GetBaseObject(const char* name);
IGameBase* GetBaseObject(unsigned int index);
//! The object an argument names: a string by name, a number by index, else none.
IGameBase* GetObjectArg(lua_State* L, int arg);

//! Script numbers toward zero: an int saturates, a uint takes negatives as 0.
pelune::s32 ToInt(float value);
pelune::u32 ToUInt(float value);
//! The checked argument, converted as above.
pelune::s32 CheckInt(lua_State* L, int arg);
pelune::u32 CheckUInt(lua_State* L, int arg);

//! Checks arguments 1 on as the letters describe (see Function); a failed check raises
//! the script error. The "BL" library shares it for its letters 'n', 'i', 's' and '#'.
void CheckArguments(lua_State* L, const char* letters);
//! Pushes the global table of that name, made first when there is none.
void PushGlobalTable(lua_State* L, const char* name);

//! The game state's cut-scene skip flag.
bool IsCutSceneSkip();
} // namespace LuaGlue

#endif
