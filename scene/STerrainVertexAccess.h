/*
 * Gives typed access to the vertices of a terrain buffer whose attributes are interleaved in one
 * block of memory. The constructor finds the block through the position stream and records the
 * stride, the usable vertex count and an offset per attribute. The getters and setters then go
 * through read and write, which compute an address from those fields. Data is a plain pointer that
 * keeps nothing alive, so the accessor must not outlive the buffer's storage.
 */
#ifndef PELUNE_SCENE_STERRAINVERTEXACCESS_H
#define PELUNE_SCENE_STERRAINVERTEXACCESS_H

#include <cstring>

#include "core/SColor.h"
#include "core/vector3d.h"
#include "scene/CMeshBuffer.h"

namespace pelune
{
namespace scene
{

//! The interleaved client block of a terrain buffer and where each attribute lies in a
//! vertex (-1: absent). Every access checks the vertex against the buffer's count.
struct STerrainVertexAccess
{
	explicit STerrainVertexAccess(const CMeshBuffer& buffer)
		: Data(nullptr), Count(0), Stride(0), Position(-1), TexCoord0(-1), TexCoord1(-1), Normal(-1), Color(-1)
	{
		const video::CVertexStreams* streams = buffer.VertexStreams.get();
		if (!streams)
			return;
		const video::SVertexStream* position = streams->getStream(video::EVA_POSITION);
		if (position == streams->getStreamsEnd() || !position->Buffer || !position->Buffer->getData())
			return;
		Data = static_cast<u8*>(position->Buffer->getData());
		Stride = position->Stride;
		// Only whole strides count: 1000 bytes at stride 32 give 31 vertices, and the stream's own
		// count may lower that further. Stride 0 gives no vertices, so reads return a default
		// value and writes do nothing even though valid() is true.
		Count = Stride ? position->Buffer->getSize() / Stride : 0;
		if (Count > streams->getVertexCount())
			Count = streams->getVertexCount();
		Position = offsetOf(*streams, video::EVA_POSITION);
		TexCoord0 = offsetOf(*streams, video::EVA_TEXCOORD0);
		TexCoord1 = offsetOf(*streams, video::EVA_TEXCOORD1);
		Normal = offsetOf(*streams, video::EVA_NORMAL);
		Color = offsetOf(*streams, video::EVA_COLOR0);
	}

	bool valid() const { return Data != nullptr; }

	core::vector3d<f32> position(u32 v) const { return read<core::vector3d<f32> >(v, Position); }
	void setPosition(u32 v, const core::vector3d<f32>& p) { write(v, Position, &p, sizeof(p)); }
	void setNormal(u32 v, const core::vector3d<f32>& n) { write(v, Normal, &n, sizeof(n)); }
	core::vector3d<f32> normal(u32 v) const { return read<core::vector3d<f32> >(v, Normal); }
	void setColor(u32 v, video::SColor c) { write(v, Color, &c, sizeof(c)); }
	// The offset is in bytes from the start of the vertex, such as TexCoord0 or TexCoord1; -1
	// makes the call do nothing.
	void setTexCoord(u32 v, s32 offset, f32 s, f32 t)
	{
		const f32 st[2] = {s, t};
		write(v, offset, st, sizeof(st));
	}

	u8* Data;
	u32 Count;
	u32 Stride;
	s32 Position;
	s32 TexCoord0;
	s32 TexCoord1;
	s32 Normal;
	s32 Color;

private:
	static s32 offsetOf(const video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute)
	{
		const video::SVertexStream* s = streams.getStream(attribute);
		const video::SVertexStream* p = streams.getStream(video::EVA_POSITION);
		// All attributes are addressed from Data with one Stride, so one kept in another buffer
		// counts as absent. The position stream is used untested here, which is why the
		// constructor checks it before calling.
		if (s == streams.getStreamsEnd() || !s->Buffer || s->Buffer != p->Buffer)
			return -1;
		return static_cast<s32>(s->Offset);
	}
	template <class T>
	T read(u32 v, s32 offset) const
	{
		T value{};
		if (offset >= 0 && v < Count)
			std::memcpy(&value, Data + static_cast<size_t>(v) * Stride + offset, sizeof(T));
		return value;
	}
	void write(u32 v, s32 offset, const void* value, size_t size)
	{
		if (offset >= 0 && v < Count)
			std::memcpy(Data + static_cast<size_t>(v) * Stride + offset, value, size);
	}
};

} // namespace scene
} // namespace pelune

#endif
