#ifndef KV_GAME_WORLD_IGAMEBASE_H
#define KV_GAME_WORLD_IGAMEBASE_H

#include <string>

#include "core/Types.h"

class IGameObjectIndex;

//! Type tags of the game's objects: characters have bit 31 set, map objects bit 30 with
//! their kind in the low bits; the movable obstacle has neither.
enum GAME_OBJECT_TYPE : pelune::u32
{
	GOT_NONE = 0,
	GOT_DYNAMIC_OBSTACLE = 13,

	GOT_MAP_OBJECT = 0x40000000u,
	GOT_TREASURE_BOX = 0x40000005u,
	GOT_POTAL = 0x40000007u,
	GOT_TRIGGER = 0x40000009u,
	GOT_GEN_POSITION = 0x4000000Au,
	GOT_SWITCH = 0x4000000Bu,
	GOT_ANIMATION_HELPER = 0x4000000Cu,
	GOT_FLAG = 0x4000000Eu,
	GOT_RACE_CHECKPOINT = 0x4000000Fu,
	GOT_SAVE_POINT = 0x40000010u,
	GOT_NAVI_GROUP_LINKER = 0x40000011u,

	GOT_CHARACTER = 0x80000000u,
	GOT_PLAYER = 0x80000001u,
	GOT_CHAR_NPC = 0x80000002u,
	GOT_CHARACTER_LOGIC = 0x80000003u
};

//! Base of every object of a level. Construction enters the object into the registered
//! game-object index (CBaseObjectIndex) at the end of its vector; that index never changes and is
//! never given out again while the vector lives. A name is optional and first come, first
//! served: a second object under a taken name is not entered into the name map.
class IGameBase
{
public:
	IGameBase();
	virtual ~IGameBase();

	//! The index that objects made from now on enter (null: none).
	static void SetObjectIndex(IGameObjectIndex* index);

	//! Drops the object's old name from the index, assigns the new one and enters it unless
	//! the name is taken. The empty name is refused (logged): nothing is entered under it.
	void SetRegistBaseName(const char* name);
	//! Removes this object from both tables of the index where they still hold it.
	void UnRegistObject();

	pelune::u32 GetObjectType() const { return m_uObjectType; }
	pelune::u32 GetObjectIndex() const { return m_uObjectIndex; }
	//! The object's new place after the level's index was emptied and the object entered
	//! again (the party members at each level load).
	void SetObjectIndexValue(pelune::u32 index) { m_uObjectIndex = index; }
	const std::string& GetRegistBaseName() const { return m_strName; }

	static bool IsCharacterType(pelune::u32 type) { return (type & GOT_CHARACTER) != 0; }
	static bool IsMapObjectType(pelune::u32 type) { return (type & GOT_MAP_OBJECT) != 0; }

protected:
	//! Set by the most derived constructor.
	pelune::u32 m_uObjectType;

private:
	IGameBase(const IGameBase&) = delete;
	IGameBase& operator=(const IGameBase&) = delete;
	void unregistName();

	pelune::u32 m_uObjectIndex;
	std::string m_strName;
};

#endif
