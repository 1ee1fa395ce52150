#ifndef KV_GAME_DATA_LUAGLUE_H
#define KV_GAME_DATA_LUAGLUE_H

struct lua_State;
class IGameBase;

//! The "KV" script library: its shared frame (object addressing, waits, small helpers).
namespace LuaGlue
{
//! Opens the global table "KV" on the state.
void Open(lua_State* L);
IGameBase* GetBaseObject(const char* name);
IGameBase* GetBaseObject(unsigned int index);
//! Set while a cut scene is skipped; the waits that test it return at once.
extern bool g_bCutSceneSkip;
} // namespace LuaGlue

#endif
