#ifndef KV_GAME_WORLD_IGAMEOBJECTINDEX_H
#define KV_GAME_WORLD_IGAMEOBJECTINDEX_H

#include <string>

#include "core/Types.h"

class IGameBase;

//! The game-object index as the objects enter and leave it. The game's index lives above
//! this layer and registers itself with IGameBase::SetObjectIndex; without one an object
//! gets the index 0 and its name is kept by the object alone.
class IGameObjectIndex
{
public:
	virtual ~IGameObjectIndex() = default;

	//! Appends the object to the object vector; its position there.
	virtual pelune::u32 AddObject(IGameBase* object) = 0;
	//! Enters (name, object) unless an entry with that name exists.
	virtual void AddName(const std::string& name, IGameBase* object) = 0;
	//! Empties the entry of the vector at index when it holds the object.
	virtual void RemoveObject(pelune::u32 index, const IGameBase* object) = 0;
	//! Erases the name's entry when it maps to the object.
	virtual void RemoveName(const std::string& name, const IGameBase* object) = 0;
};

#endif
