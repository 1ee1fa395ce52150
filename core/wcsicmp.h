#ifndef PELUNE_CORE_WCSICMP_H
#define PELUNE_CORE_WCSICMP_H

#include <cwchar>

#include "core/Types.h"
#include "core/toLowerAscii.h"

namespace pelune
{
namespace core
{

//! 0 when a and b have the same length and match position by position ignoring ASCII case;
//! otherwise the length difference (a minus b) when the lengths differ, else the number of
//! mismatching positions. Both must be zero-terminated.
inline s32 wcsicmp(const wchar_t* a, const wchar_t* b)
{
	const std::size_t la = std::wcslen(a);
	const std::size_t lb = std::wcslen(b);
	if (la != lb)
		return static_cast<s32>(la) - static_cast<s32>(lb);
	s32 mismatches = 0;
	for (std::size_t i = 0; i < la; ++i)
		if (toLowerAscii(a[i]) != toLowerAscii(b[i]))
			++mismatches;
	return mismatches;
}

} // namespace core
} // namespace pelune

#endif
