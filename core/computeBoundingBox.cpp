/*
 * Finds the smallest box around a run of vertex positions. The entry function settles empty input
 * and caps the components at three, then picks the boxOf instance for the value type. That
 * instance scans the elements and writes both corners.
 */
#include "core/computeBoundingBox.h"

#include <cstring>

#include "core/aabbox3d.h"

namespace pelune
{
namespace core
{

namespace
{
template <class T>
void boxOf(const u8* data, u32 components, u32 stride, u32 count, aabbox3d<float>& box)
{
	T lo[3] = {0, 0, 0};
	std::memcpy(lo, data, components * sizeof(T));
	T hi[3] = {lo[0], lo[1], lo[2]};
	// With stride 0 every element is the first one, so there is nothing more to scan.
	if (stride != 0)
	{
		for (u32 i = 1; i < count; ++i)
		{
			data += stride;
			T v[3];
			// Copying the bytes lets the stride leave elements unaligned for T.
			std::memcpy(v, data, components * sizeof(T));
			for (u32 c = 0; c < components; ++c)
			{
				if (v[c] < lo[c])
					lo[c] = v[c];
				else if (v[c] > hi[c])
					hi[c] = v[c];
			}
		}
	}
	box.MinEdge.X = static_cast<float>(lo[0]);
	box.MinEdge.Y = static_cast<float>(lo[1]);
	box.MinEdge.Z = static_cast<float>(lo[2]);
	box.MaxEdge.X = static_cast<float>(hi[0]);
	box.MaxEdge.Y = static_cast<float>(hi[1]);
	box.MaxEdge.Z = static_cast<float>(hi[2]);
}
} // namespace

void computeBoundingBox(const void* data, video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, u32 valueCount, u32 stride,
	u32 count, aabbox3d<float>& box)
{
	// Tested before the empty case, so an unknown type leaves box untouched even when count is 0.
	if (type >= video::EVAVT_COUNT)
		return;
	if (count == 0 || !data)
	{
		box.MinEdge.X = box.MinEdge.Y = box.MinEdge.Z = 0.f;
		box.MaxEdge = box.MinEdge;
		return;
	}
	const u8* p = static_cast<const u8*>(data);
	const u32 components = valueCount < 3 ? valueCount : 3;
	switch (type)
	{
	case video::EVAVT_BYTE: boxOf<s8>(p, components, stride, count, box); break;
	case video::EVAVT_UBYTE: boxOf<u8>(p, components, stride, count, box); break;
	case video::EVAVT_SHORT: boxOf<s16>(p, components, stride, count, box); break;
	case video::EVAVT_USHORT: boxOf<u16>(p, components, stride, count, box); break;
	case video::EVAVT_INT: boxOf<s32>(p, components, stride, count, box); break;
	case video::EVAVT_UINT: boxOf<u32>(p, components, stride, count, box); break;
	default: boxOf<f32>(p, components, stride, count, box); break;
	}
}

} // namespace core
} // namespace pelune
