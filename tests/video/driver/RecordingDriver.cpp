/*
 * Implements a driver that renders nothing and keeps a copy of what each draw call received.
 * Positions and indices are copied out of their buffers during the call, so later changes to those
 * buffers don't alter the record.
 */
#include "tests/video/driver/RecordingDriver.h"

#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace test
{

RecordingDriver::RecordingDriver(bool implementationData) : video::CNullDriver(static_cast<IDevice*>(nullptr))
{
	if (implementationData)
		initImplementationDependentData();
}

u32 RecordingDriver::drawImpl(const boost::intrusive_ptr<video::CVertexStreams>& streams,
							  const video::CPrimitiveStream& primitives, video::CDriverBinding**)
{
	SRecordedDraw d;
	d.PrimitiveType = primitives.PrimitiveType;
	d.IndexType = primitives.IndexType;
	d.IndexCount = primitives.IndexCount;
	d.VertexStart = primitives.VertexStart;
	d.VertexEnd = primitives.VertexEnd;
	d.StreamVertexCount = streams ? streams->getVertexCount() : 0;
	d.World = getTransform(video::ETS_WORLD);
	const video::SVertexStream* position = streams ? streams->getStream(video::EVA_POSITION) : nullptr;
	// Both null and the end pointer count as no position stream. Positions in a type other than
	// float are left out of the record.
	if (position && position != streams->getStreamsEnd() && position->Buffer &&
		position->ValueType == video::EVAVT_FLOAT)
	{
		const u8* base = static_cast<const u8*>(position->Buffer->getData());
		// VertexEnd is exclusive: a range of 4 to 8 reads vertices 4, 5, 6 and 7.
		for (u32 v = primitives.VertexStart; base && v < primitives.VertexEnd; ++v)
		{
			const f32* p = reinterpret_cast<const f32*>(base + position->Offset + v * position->Stride);
			d.Positions.push_back(core::vector3d<f32>(p[0], p[1], p[2]));
		}
	}
	if (primitives.IndexBuffer && primitives.IndexType == video::EIT_16BIT && primitives.IndexBuffer->getData())
	{
		// Offset counts bytes, so it is added before the cast to u16.
		const u8* base = static_cast<const u8*>(primitives.IndexBuffer->getData()) + primitives.Offset;
		const u16* indices = reinterpret_cast<const u16*>(base);
		d.Indices.assign(indices, indices + primitives.IndexCount);
	}
	Draws.push_back(d);
	return 0;
}

} // namespace test
} // namespace pelune
