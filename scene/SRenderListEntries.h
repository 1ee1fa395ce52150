#ifndef PELUNE_SCENE_SRENDERLISTENTRIES_H
#define PELUNE_SCENE_SRENDERLISTENTRIES_H

#include <cstdint>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

class ISceneNode;

//! Camera, sky-box and shadow-receiver entries: drawn in registration order.
struct SUnsortedNodeEntry
{
	ISceneNode* Node;
	void* Data;
};

//! Shadow-volume and data-sorted entries: the data pointer's low 32 bits are the key.
struct SRenderDataSortNodeEntry
{
	ISceneNode* Node;
	void* Data;

	bool operator<(const SRenderDataSortNodeEntry& other) const
	{
		return static_cast<u32>(reinterpret_cast<uintptr_t>(Data)) <
		       static_cast<u32>(reinterpret_cast<uintptr_t>(other.Data));
	}
};

//! Light entries, by ascending key.
struct SDistanceNodeEntry
{
	ISceneNode* Node;
	void* Data;
	f64 Key;

	bool operator<(const SDistanceNodeEntry& other) const { return Key < other.Key; }
};

//! Solid entries: higher layers first, then entries without material, then by material.
struct SDefaultNodeEntry
{
	ISceneNode* Node;
	void* Data;
	boost::intrusive_ptr<video::CMaterial> Material;
	s32 Layer;

	bool operator<(const SDefaultNodeEntry& other) const;
	//! The order within one layer at equal distance.
	bool lessInLayer(const SDefaultNodeEntry& other) const;
};

//! Transparent entries: higher layers first, then far to near.
struct STransparentNodeEntry : SDefaultNodeEntry
{
	f32 Distance;

	bool operator<(const STransparentNodeEntry& other) const;
};

//! Sifts the entry at 1-based position i down a heap of n entries.
template <class T>
void heapsink(std::vector<T>& list, u32 i, u32 n)
{
	for (;;)
	{
		u32 child = 2 * i;
		if (child > n)
			return;
		if (child + 1 <= n && list[child - 1] < list[child])
			++child;
		if (!(list[i - 1] < list[child - 1]))
			return;
		std::swap(list[i - 1], list[child - 1]);
		i = child;
	}
}

//! In-place heap sort, ascending by operator< (not stable).
template <class T>
void heapsort(std::vector<T>& list)
{
	const u32 n = static_cast<u32>(list.size());
	if (n < 2)
		return;
	for (u32 i = (n - 1) / 2 + 1; i >= 1; --i)
		heapsink(list, i, n);
	for (u32 last = n; last > 1; --last)
	{
		std::swap(list[0], list[last - 1]);
		heapsink(list, 1, last - 1);
	}
}

} // namespace scene
} // namespace pelune

#endif
