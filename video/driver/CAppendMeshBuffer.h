#ifndef PELUNE_VIDEO_CAPPENDMESHBUFFER_H
#define PELUNE_VIDEO_CAPPENDMESHBUFFER_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/EVertexAttributes.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace video
{

class CVertexStreams;
class IVideoDriver;

//! A mesh buffer of fixed capacity into which many small draws are appended, to be drawn
//! as one. Capacities and used space are in bytes; the vertex layout comes from the
//! streams a batch baker configures.
class CAppendMeshBuffer : public IReferenceCounted
{
public:
	//! Vertices one batch may hold, so that every index fits in 16 bits.
	static const u32 MaxVertices = 0xFFFF;

	//! Allocates both buffers at their full capacity through the driver.
	CAppendMeshBuffer(u32 vertexCapacity, u32 indexCapacity, IVideoDriver* driver, E_BUFFER_USAGE usage,
					  u32 attributeMask);

	//! The stream at streamIndex reads the vertex buffer at offset; its stride comes with adjustStride.
	void configureStream(u8 streamIndex, s32 offset, E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType, u16 componentCount);
	void adjustStride(u16 stride);
	//! Forgets the appended data; buffers, layout and mapping stay.
	void clear()
	{
		VertexUsed = 0;
		IndexUsed = 0;
	}
	//! Clears and detaches the configured streams.
	void reset();
	//! New buffer sizes without contents; the capacities follow them.
	void resize(u32 vertexBytes, u32 indexBytes);
	//! Whether a draw of vertexCount vertices and primitiveCount triangles fits behind the
	//! appended ones, with every index of the batch in 16 bits.
	bool fits(u32 vertexCount, u32 primitiveCount) const;
	//! A stream set of the configured layout over another buffer, for the used vertices.
	boost::intrusive_ptr<CVertexStreams> allocateConfiguredVertexStreams(const boost::intrusive_ptr<IBuffer>& buffer) const;
	//! Maps both buffers for writing unless they are mapped already.
	bool map();
	//! Unmaps both buffers when they are mapped.
	void unmap();

	u32 getVertexCount() const { return VertexUsed / VertexStride; }
	u32 getIndexCount() const { return IndexUsed / IndexSize; }

	boost::intrusive_ptr<CVertexStreams> VertexStreams;
	CPrimitiveStream PrimitiveStream;
	u32 VertexCapacity;
	u32 VertexUsed;
	u32 IndexCapacity;
	u32 IndexUsed;
	u32 VertexStride;
	u32 IndexSize;
	u8* MappedVertexData;
	u8* MappedIndexData;
	boost::intrusive_ptr<IBuffer> VertexBuffer;
	boost::intrusive_ptr<IBuffer> IndexBuffer;
	bool StorageAllocated;
	std::vector<u8> ConfiguredStreams;

protected:
	~CAppendMeshBuffer() override;
};

} // namespace video
} // namespace pelune

#endif
