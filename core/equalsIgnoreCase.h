#ifndef PELUNE_CORE_EQUALSIGNORECASE_H
#define PELUNE_CORE_EQUALSIGNORECASE_H

#include "core/toLowerAscii.h"

namespace pelune
{
namespace core
{

//! True when the two texts match letter by letter with ASCII letters compared without case
//! (every other byte must be equal; no locale is consulted). Null reads as "".
inline bool equalsIgnoreCase(const char* a, const char* b)
{
	if (!a)
		a = "";
	if (!b)
		b = "";
	for (; *a && toLowerAscii(*a) == toLowerAscii(*b); ++a, ++b)
	{
	}
	return toLowerAscii(*a) == toLowerAscii(*b);
}

} // namespace core
} // namespace pelune

#endif
