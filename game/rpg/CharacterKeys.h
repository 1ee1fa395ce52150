#ifndef KV_GAME_RPG_CHARACTERKEYS_H
#define KV_GAME_RPG_CHARACTERKEYS_H

#include <string>

#include "core/Types.h"

//! The keys of the eight playable characters, in their index order.
namespace CharacterKeys
{
const pelune::u32 Count = 8;

//! The key of the index, or null past the last.
inline const char* Key(pelune::u32 index)
{
	static const char* const Keys[Count] = {"zadozod", "lysty", "taric", "shira", "edmund", "cyborg", "fox_master",
		"reinherz"};
	return index < Count ? Keys[index] : nullptr;
}

//! The index of the key, or fallback for another key.
inline pelune::u32 Index(const std::string& key, pelune::u32 fallback)
{
	for (pelune::u32 i = 0; i < Count; ++i)
		if (key == Key(i))
			return i;
	return fallback;
}
} // namespace CharacterKeys

#endif
