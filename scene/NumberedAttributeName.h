#ifndef PELUNE_SCENE_NUMBEREDATTRIBUTENAME_H
#define PELUNE_SCENE_NUMBEREDATTRIBUTENAME_H

#include <string>

#include "core/Types.h"

namespace pelune
{
namespace scene
{

//! Numbered attributes of a list ("Point", "Texture") end in one character whose code is
//! the number, 1 to 255; a list has no name for more entries.
const u32 MaxNumberedAttributes = 255;

inline std::string numberedAttributeName(const char* prefix, u32 number)
{
	std::string name(prefix);
	name += static_cast<char>(static_cast<unsigned char>(number));
	return name;
}

} // namespace scene
} // namespace pelune

#endif
