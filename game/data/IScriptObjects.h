#ifndef KV_GAME_DATA_ISCRIPTOBJECTS_H
#define KV_GAME_DATA_ISCRIPTOBJECTS_H

#include "core/Types.h"

class IGameBase;

//! How the scripts find the objects of a level, which live above this layer: the game's
//! object index registers itself with LuaGlue::SetObjects. Without one no object is found.
class IScriptObjects
{
public:
	virtual ~IScriptObjects() = default;

	//! The object registered under the name, or null.
	virtual IGameBase* FindObject(const char* name) const = 0;
	//! The object of that index, or null.
	virtual IGameBase* FindObject(pelune::u32 index) const = 0;
	//! True for the characters the waits follow: the player, non-player characters and
	//! fighters.
	virtual bool IsCharacter(const IGameBase* object) const = 0;
	virtual pelune::u32 GetObjectIndex(const IGameBase* object) const = 0;
};

#endif
