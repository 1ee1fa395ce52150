#ifndef PELUNE_CORE_COFFSETSPACE_H
#define PELUNE_CORE_COFFSETSPACE_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/ROffset.h"
#include "core/Types.h"

namespace pelune
{
namespace core
{

//! The one accessor through which the 4-byte references of a file image are followed.
//! The image stays as read: its pieces (header, body, removable chunks) are regions of
//! file offsets, each at its own memory, and every resolution checks that the bytes asked
//! for lie inside one region. A stored value v is local when v - base (unsigned) is at most
//! the local limit; otherwise it names another image: slot v >> 31, offset v & 0x7FFFFFFF,
//! resolved in that image's shared regions (header and body, never its chunks).
class COffsetSpace
{
public:
	COffsetSpace() : Base(0), LocalLimit(0) { External[0] = External[1] = nullptr; }

	void clear()
	{
		Regions.clear();
		Base = LocalLimit = 0;
		External[0] = External[1] = nullptr;
	}

	void setBase(u32 base, u32 localLimit)
	{
		Base = base;
		LocalLimit = localLimit;
	}
	u32 getBase() const { return Base; }

	//! File offsets [begin, end) live at memory. Regions may not overlap; false when one would.
	//! A shared region is visible to images that refer to this one.
	bool addRegion(u32 begin, u32 end, const void* memory, bool shared)
	{
		if (end < begin || !memory)
			return false;
		SRegion r = {begin, end, static_cast<const u8*>(memory), shared};
		std::vector<SRegion>::iterator at = std::upper_bound(Regions.begin(), Regions.end(), begin, beginsAfter);
		if (at != Regions.end() && at->Begin < end)
			return false;
		if (at != Regions.begin() && (at - 1)->End > begin)
			return false;
		Regions.insert(at, r);
		return true;
	}

	//! Forgets every region that begins at or after the offset (freed chunks).
	void removeRegionsFrom(u32 begin)
	{
		std::vector<SRegion>::iterator at = std::lower_bound(Regions.begin(), Regions.end(), begin, beginsBefore);
		Regions.erase(at, Regions.end());
	}

	void setExternal(u32 slot, const COffsetSpace* space) { External[slot & 1] = space; }

	//! True when the stored value refers to another image.
	bool isExternal(u32 value) const { return value - Base > LocalLimit; }

	//! The address of bytes [o, o + size) for the stored value v, or null when they leave
	//! every region (size 0 may sit at a region's end: an empty array).
	const u8* resolve(u32 value, u32 size) const
	{
		if (!isExternal(value))
			return at(value - Base, size, false);
		const COffsetSpace* other = External[value >> 31];
		return other ? other->at(value & 0x7FFFFFFFu, size, true) : nullptr;
	}

	//! The address of bytes [offset, offset + size) of this image.
	const u8* at(u32 offset, u32 size, bool sharedOnly) const
	{
		const SRegion* r = find(offset);
		if (!r || (sharedOnly && !r->Shared) || size > r->End - offset)
			return nullptr;
		return r->Memory + (offset - r->Begin);
	}

	//! The record a reference names, checked for its size and alignment; null for a null
	//! reference or one that does not fit.
	template <class T>
	const T* get(ROffset<T> r) const
	{
		return getArray(r, 1);
	}

	//! count consecutive records; a non-null reference with count 0 answers a non-null
	//! address only when it lies inside the image.
	template <class T>
	const T* getArray(ROffset<T> r, u32 count) const
	{
		if (r.isNull() || (count && sizeof(T) > 0xFFFFFFFFu / count))
			return nullptr;
		const u8* p = resolve(r.Value, static_cast<u32>(sizeof(T) * count));
		if (!p || reinterpret_cast<std::uintptr_t>(p) % alignof(T) != 0)
			return nullptr;
		return reinterpret_cast<const T*>(p);
	}

	//! A NUL-terminated text, with its terminator inside the region; null otherwise.
	const char* getText(ROffset<char> r) const
	{
		if (r.isNull())
			return nullptr;
		const u8* p = resolve(r.Value, 1);
		if (!p)
			return nullptr;
		const SRegion* reg = regionOf(r.Value);
		const std::size_t left = static_cast<std::size_t>(reg->Memory + (reg->End - reg->Begin) - p);
		return std::memchr(p, 0, left) ? reinterpret_cast<const char*>(p) : nullptr;
	}

private:
	struct SRegion
	{
		u32 Begin;
		u32 End;
		const u8* Memory;
		bool Shared;
	};

	static bool beginsAfter(u32 offset, const SRegion& r) { return offset < r.Begin; }
	static bool beginsBefore(const SRegion& r, u32 offset) { return r.Begin < offset; }

	//! The last region beginning at or before the offset, when the offset is at most its end.
	const SRegion* find(u32 offset) const
	{
		std::vector<SRegion>::const_iterator it = std::upper_bound(Regions.begin(), Regions.end(), offset, beginsAfter);
		if (it == Regions.begin())
			return nullptr;
		--it;
		return offset <= it->End ? &*it : nullptr;
	}

	const SRegion* regionOf(u32 value) const
	{
		if (!isExternal(value))
			return find(value - Base);
		return External[value >> 31]->find(value & 0x7FFFFFFFu);
	}

	std::vector<SRegion> Regions;
	u32 Base;
	u32 LocalLimit;
	const COffsetSpace* External[2];
};

} // namespace core
} // namespace pelune

#endif
