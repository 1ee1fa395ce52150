#ifndef PELUNE_GUI_GUIINDEXEDNAME_H
#define PELUNE_GUI_GUIINDEXEDNAME_H

#include <cstring>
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

//! The reverse of indexedName: when name is base followed by an index written as indexedName
//! writes it (decimal, no leading zeros), the index and the rest of the name; otherwise null.
inline const char* parseIndexedName(const char* name, const char* base, u32& index)
{
	const std::size_t length = std::strlen(base);
	if (!name || std::strncmp(name, base, length) != 0)
		return nullptr;
	const char* at = name + length;
	if (*at < '0' || *at > '9' || (at[0] == '0' && at[1] >= '0' && at[1] <= '9'))
		return nullptr;
	u64 value = 0;
	for (; *at >= '0' && *at <= '9'; ++at)
	{
		value = value * 10 + static_cast<u64>(*at - '0');
		if (value > 0xFFFFFFFFu)
			return nullptr;
	}
	index = static_cast<u32>(value);
	return at;
}

//! True when name is base followed by an index as indexedName writes it and nothing more.
inline bool isIndexedName(const char* name, const char* base, u32& index)
{
	const char* tail = parseIndexedName(name, base, index);
	return tail && *tail == '\0';
}

} // namespace gui
} // namespace pelune

#endif
