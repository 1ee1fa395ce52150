/*
 * Copies the positions and indices of a mesh buffer into plain arrays that can be used without
 * further range checks. Positions are read first, then indices, and last each index is compared
 * with the number of positions, which needs both arrays filled. Any failing step empties both
 * arrays, so a caller never sees half a result.
 */
#include "scene/SMeshBufferTriangles.h"

#include <cstring>

#include "core/EVertexAttributeValueType.h"
#include "core/os.h"
#include "scene/CMeshBuffer.h"

namespace pelune
{
namespace scene
{

namespace
{

bool trianglesReadPositions(const video::CVertexStreams& streams,
	std::vector<core::vector3d<f32>, core::SAllocator<core::vector3d<f32> > >& out)
{
	const video::SVertexStream* s = streams.getStream(video::EVA_POSITION);
	if (s == streams.getStreamsEnd() || !s->Buffer || s->ValueType != video::EVAVT_FLOAT || s->ValueCount < 3)
		return false;
	const u32 count = streams.getVertexCount();
	// A stride of 0 means packed positions, 12 bytes for three floats. The 64-bit type also keeps
	// the products below from wrapping.
	const u64 stride = s->Stride ? s->Stride : 12;
	// The last vertex needs only its 12 bytes, not a full stride: 10 vertices at offset 0 and
	// stride 32 need 9 * 32 + 12 = 300 bytes. Testing count first keeps count - 1 from wrapping at
	// zero.
	if (count && s->Offset + (count - 1) * stride + 12 > s->Buffer->getSize())
		return false;
	video::SVertexStream::SMapBuffer<const void> data(*s, video::EBRMA_READ);
	// A null mapping is an error only if there is something to copy; zero vertices succeed with an
	// empty array.
	if (!data && count)
		return false;
	out.resize(count);
	for (u32 i = 0; i < count; ++i)
		std::memcpy(&out[i], static_cast<const u8*>(data.get()) + i * stride, 12);
	return true;
}

bool trianglesReadIndices(const video::CPrimitiveStream& primitives, std::vector<u16, core::SAllocator<u16> >& out)
{
	if (primitives.IndexType != video::EIT_16BIT || primitives.PrimitiveType != video::EPT_TRIANGLES ||
		!primitives.IndexBuffer)
		return false;
	if (static_cast<u64>(primitives.Offset) + 2ull * primitives.IndexCount > primitives.IndexBuffer->getSize())
		return false;
	video::CPrimitiveStream::SMapBuffer<const u16> data(primitives, video::EBRMA_READ);
	if (!data && primitives.IndexCount)
		return false;
	out.resize(primitives.IndexCount);
	if (primitives.IndexCount)
		std::memcpy(out.data(), data.get(), 2u * primitives.IndexCount);
	return true;
}

bool trianglesIndicesInRange(const std::vector<u16, core::SAllocator<u16> >& indices, size_t vertexCount)
{
	for (u16 i : indices)
		if (i >= vertexCount)
			return false;
	return true;
}

} // namespace

bool SMeshBufferTriangles::read(const CMeshBuffer& buffer)
{
	Positions.clear();
	Indices.clear();
	if (!buffer.VertexStreams || !trianglesReadPositions(*buffer.VertexStreams, Positions) ||
		!trianglesReadIndices(buffer.PrimitiveStream, Indices) || !trianglesIndicesInRange(Indices, Positions.size()))
	{
		os::Printer::log("Mesh buffer is not a 16-bit triangle list within its float positions", ELL_WARNING);
		Positions.clear();
		Indices.clear();
		return false;
	}
	return true;
}

} // namespace scene
} // namespace pelune
