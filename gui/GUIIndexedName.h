#ifndef PELUNE_GUI_GUIINDEXEDNAME_H
#define PELUNE_GUI_GUIINDEXEDNAME_H

#include <string>

#include "core/Types.h"

namespace pelune
{
namespace gui
{

//! An attribute name carrying an item index in decimal, so every index gives its own
//! well-formed name: ("text", 12) gives "text12", ("Row", 3, "cell", 1, "text") "Row3cell1text".
inline std::string indexedName(const char* base, u32 index, const char* tail = "")
{
	return std::string(base) + std::to_string(index) + tail;
}

inline std::string indexedName(const char* base, u32 first, const char* middle, u32 second, const char* tail)
{
	return std::string(base) + std::to_string(first) + middle + std::to_string(second) + tail;
}

} // namespace gui
} // namespace pelune

#endif
