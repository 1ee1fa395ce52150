/*
 * Gathers many small draws in one vertex and one index buffer. The constructor creates the
 * buffers, configureStream and then adjustStride set up the vertex layout, map hands out write
 * pointers, and fits tells whether another draw has room. The used byte counts are the shared
 * state from which vertex and index counts are derived. Operations that replace or detach buffers
 * unmap first and reset those counts.
 */
#include "video/driver/CAppendMeshBuffer.h"

#include "video/driver/CVertexStreams.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace video
{
namespace
{

// A buffer the driver made without CPU memory gets a block it owns, so that appending
// writes into memory and never reallocates.
bool giveStorage(IBuffer* buffer, u32 size)
{
	if (!buffer || buffer->hasClientCopy())
		return false;
	// The block is zero-filled, and a size of 0 passes null instead of an empty array.
	buffer->reset(size, size ? new u8[size]() : nullptr, true);
	return true;
}

} // namespace

CAppendMeshBuffer::CAppendMeshBuffer(u32 vertexCapacity, u32 indexCapacity, IVideoDriver* driver,
									 E_BUFFER_USAGE usage, u32 attributeMask)
	: VertexStreams(CVertexStreams::allocate((attributeMask & EVAM_ALL) | EVAM_POSITION)),
	  PrimitiveStream(0, 0, 0, 0, 0, static_cast<E_INDEX_TYPE>(0xFF), EPT_TRIANGLES), VertexCapacity(vertexCapacity),
	  VertexUsed(0), IndexCapacity(indexCapacity), IndexUsed(0), VertexStride(1), IndexSize(2),
	  MappedVertexData(nullptr), MappedIndexData(nullptr), StorageAllocated(false)
{
	// Without a driver both buffers stay null, and map() then returns false.
	if (!driver)
		return;
	VertexBuffer = driver->createBuffer(EBT_VERTEX, usage, vertexCapacity, nullptr, true);
	IndexBuffer = driver->createBuffer(EBT_INDEX, usage, indexCapacity, nullptr, true);
	StorageAllocated = giveStorage(VertexBuffer.get(), vertexCapacity);
	// The call stands left of ||, so the index buffer gets its storage even when the vertex buffer
	// already set the flag.
	StorageAllocated = giveStorage(IndexBuffer.get(), indexCapacity) || StorageAllocated;
	PrimitiveStream = CPrimitiveStream(IndexBuffer, 0, 0, 0, 0, EIT_16BIT, EPT_TRIANGLES);
}

CAppendMeshBuffer::~CAppendMeshBuffer() { unmap(); }

void CAppendMeshBuffer::configureStream(u8 streamIndex, s32 offset, E_VERTEX_ATTRIBUTE_VALUE_TYPE valueType,
										u16 componentCount)
{
	if (streamIndex >= VertexStreams->getStreamCount())
		return;
	SVertexStream& stream = VertexStreams->getStreams()[streamIndex];
	stream.Buffer = VertexBuffer;
	stream.Offset = static_cast<u32>(offset);
	stream.ValueType = static_cast<u16>(valueType);
	stream.ValueCount = componentCount;
	// Stride stays 0 until adjustStride(), which gives all configured streams the same one once
	// the layout is complete.
	stream.Stride = 0;
	VertexStreams->updateHomogeneityInternal(false);
	ConfiguredStreams.push_back(streamIndex);
}

// Call this before anything is appended: getVertexCount() divides the used bytes by the stride, so
// a later change would alter the count.
void CAppendMeshBuffer::adjustStride(u16 stride)
{
	SVertexStream* streams = VertexStreams->getStreams();
	for (u8 index : ConfiguredStreams)
		streams[index].Stride = stride;
	// A layout without placed attributes keeps stride 1 so that counts never divide by 0.
	VertexStride = stride ? stride : 1;
}

void CAppendMeshBuffer::reset()
{
	unmap();
	clear();
	SVertexStream* streams = VertexStreams->getStreams();
	for (u8 index : ConfiguredStreams)
	{
		streams[index].Buffer = nullptr;
		VertexStreams->updateHomogeneityInternal(false);
	}
	std::vector<u8>().swap(ConfiguredStreams);
}

void CAppendMeshBuffer::resize(u32 vertexBytes, u32 indexBytes)
{
	// Unmapping comes first because the mapped pointers refer to the storage being replaced.
	unmap();
	clear();
	if (VertexBuffer)
		VertexBuffer->reset(vertexBytes, vertexBytes ? new u8[vertexBytes]() : nullptr, true);
	if (IndexBuffer)
		IndexBuffer->reset(indexBytes, indexBytes ? new u8[indexBytes]() : nullptr, true);
	VertexCapacity = vertexBytes;
	IndexCapacity = indexBytes;
}

bool CAppendMeshBuffer::fits(u32 vertexCount, u32 primitiveCount) const
{
	// Division rounds down, so a partly free vertex does not count. Used space must not exceed
	// capacity, or the unsigned subtraction wraps.
	const u32 freeVertices = (VertexCapacity - VertexUsed) / VertexStride;
	const u32 freeIndices = (IndexCapacity - IndexUsed) / IndexSize;
	// The product is taken in 64 bits because 1431655766 triangles would wrap to 2 indices in 32.
	// With 600 free index bytes at 2 bytes each, 300 indices or 100 triangles fit.
	return vertexCount <= freeVertices && u64(primitiveCount) * 3 <= freeIndices &&
		   u64(VertexUsed / VertexStride) + vertexCount <= MaxVertices;
}

boost::intrusive_ptr<CVertexStreams> CAppendMeshBuffer::allocateConfiguredVertexStreams(
	const boost::intrusive_ptr<IBuffer>& buffer) const
{
	u32 mask = 0;
	const SVertexStream* own = VertexStreams->getStreams();
	// Attributes from 32 up are left out, as shifting a 32-bit value that far is undefined.
	for (u8 index : ConfiguredStreams)
		if (own[index].Attribute < 32)
			mask |= 1u << own[index].Attribute;
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(mask);
	for (u8 index : ConfiguredStreams)
	{
		const SVertexStream& source = own[index];
		SVertexStream* target = streams->getStream(static_cast<E_VERTEX_ATTRIBUTE>(source.Attribute));
		// An attribute missing from the new set, such as one left out of the mask, is skipped.
		if (target == streams->getStreamsEnd())
			continue;
		target->Buffer = buffer;
		target->Offset = source.Offset;
		target->ValueType = source.ValueType;
		target->ValueCount = source.ValueCount;
		target->Stride = source.Stride;
	}
	streams->updateHomogeneityInternal(false);
	streams->setVertexCount(getVertexCount());
	return streams;
}

bool CAppendMeshBuffer::map()
{
	if (MappedVertexData)
		return true;
	if (!VertexBuffer || !IndexBuffer)
		return false;
	MappedVertexData = static_cast<u8*>(VertexBuffer->map(EBMA_WRITE_CLIENT));
	MappedIndexData = static_cast<u8*>(IndexBuffer->map(EBMA_WRITE_CLIENT));
	// Both buffers are mapped or neither is. map() and unmap() test only the vertex pointer, so a
	// half-finished mapping must be undone here.
	if (MappedVertexData && MappedIndexData)
		return true;
	if (MappedVertexData)
		VertexBuffer->unmap();
	if (MappedIndexData)
		IndexBuffer->unmap();
	MappedVertexData = nullptr;
	MappedIndexData = nullptr;
	return false;
}

void CAppendMeshBuffer::unmap()
{
	if (!MappedVertexData)
		return;
	VertexBuffer->unmap();
	IndexBuffer->unmap();
	MappedVertexData = nullptr;
	MappedIndexData = nullptr;
}

} // namespace video
} // namespace pelune
