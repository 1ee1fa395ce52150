#ifndef PELUNE_IO_ARCHIVENAMES_H
#define PELUNE_IO_ARCHIVENAMES_H

#include <algorithm>
#include <vector>

#include "core/String.h"
#include "core/Types.h"
#include "core/toLowerAscii.h"

namespace pelune
{
namespace io
{

//! Name rules shared by the zip and PACK readers.
namespace archive
{

//! 'A' to 'Z' become 'a' to 'z'; other bytes stay.
inline void foldCase(core::stringc& s)
{
	for (std::size_t i = 0; i < s.size(); ++i)
		s[i] = core::toLowerAscii(s[i]);
}

//! Byte order of signed 8-bit values, a prefix first.
inline bool lessName(const core::stringc& a, const core::stringc& b)
{
	const std::size_t n = std::min(a.size(), b.size());
	for (std::size_t i = 0; i < n; ++i)
	{
		const signed char x = static_cast<signed char>(a[i]);
		const signed char y = static_cast<signed char>(b[i]);
		if (x != y)
			return x < y;
	}
	return a.size() < b.size();
}

//! Cuts up to and including the last '/' or backslash, unless that is the first character.
inline void deletePath(core::stringc& name)
{
	const std::size_t sep = name.find_last_of("/\\");
	if (sep != core::stringc::npos && sep != 0)
		name.erase(0, sep + 1);
}

//! Splits a stored name at its last '/' (not a leading one) into lookup name and directory.
inline void splitStoredName(const core::stringc& stored, bool ignorePaths, core::stringc& lookup, core::stringc& dir)
{
	const std::size_t slash = stored.rfind('/');
	if (slash != core::stringc::npos && slash != 0)
	{
		lookup = stored.substr(slash + 1);
		dir = stored.substr(0, slash + 1);
	}
	else
	{
		lookup = stored;
		dir.clear();
	}
	if (!ignorePaths)
		lookup = stored;
}

//! Folds a stored name as the reader asks, then splits it into lookup name and directory.
inline void nameEntry(core::stringc& stored, bool ignoreCase, bool ignorePaths, core::stringc& lookup, core::stringc& dir)
{
	if (ignoreCase)
		foldCase(stored);
	splitStoredName(stored, ignorePaths, lookup, dir);
}

//! A copy of the name, case-folded when the reader ignores case.
inline core::stringc foldedName(const char* name, bool ignoreCase)
{
	core::stringc s(name);
	if (ignoreCase)
		foldCase(s);
	return s;
}

//! Index of the entry whose lookup name equals the key, -1 when there is none.
//! The entries are sorted by lookup name.
template <class Entry, class Alloc>
s32 findEntry(const std::vector<Entry, Alloc>& entries, const core::stringc& key)
{
	auto it = std::lower_bound(entries.begin(), entries.end(), key,
		[](const Entry& e, const core::stringc& k) { return lessName(e.simpleFileName, k); });
	if (it == entries.end() || it->simpleFileName != key)
		return -1;
	return static_cast<s32>(it - entries.begin());
}

//! Index of the entry a caller's name refers to under the reader's case and path rules,
//! -1 for a null name or no such entry.
template <class Entry, class Alloc>
s32 findByName(const std::vector<Entry, Alloc>& entries, const char* name, bool ignoreCase, bool ignorePaths)
{
	if (!name)
		return -1;
	core::stringc key = foldedName(name, ignoreCase);
	if (ignorePaths)
		deletePath(key);
	return findEntry(entries, key);
}

//! The entry at the index, null when out of range.
template <class Entry, class Alloc>
const Entry* entryAt(const std::vector<Entry, Alloc>& entries, s32 index)
{
	if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
		return 0;
	return &entries[static_cast<std::size_t>(index)];
}

} // namespace archive
} // namespace io
} // namespace pelune

#endif
