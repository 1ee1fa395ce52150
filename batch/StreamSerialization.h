#ifndef PELUNE_BATCH_STREAMSERIALIZATION_H
#define PELUNE_BATCH_STREAMSERIALIZATION_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace io
{
class IReadFile;
class IWriteFile;

// Mesh-buffer records: a vertex stream record (entries, scale/offset pairs, packed vertices)
// and a primitive stream record (a 24-byte header and the indices), in the machine's byte
// order or, with swap, every multi-byte value reversed. Records carry no magic and no version.

//! The six header values of a primitive stream record, in record order.
struct SPrimitiveStreamDesc
{
	u32 PrimitiveType;
	u32 IndexType;
	u32 IndexCount;
	u32 PrimitiveCount;
	u32 VertexStart;
	u32 VertexEnd;
};

//! Bytes of one packed vertex: the buffered streams in order, each aligned to its component size.
u32 getVertexStreamsStride(const boost::intrusive_ptr<video::CVertexStreams>& streams);

//! Writes the primitive stream record; returns 24, the header size (0 when nothing was written).
u32 save(const video::CPrimitiveStream& primitives, IWriteFile* file, bool swap);
//! Writes the vertex stream record; returns its header size (0 when nothing was written).
u32 save(const boost::intrusive_ptr<video::CVertexStreams>& streams, IWriteFile* file, bool swap);
//! The flag byte, then both records. vertexDataOffset: 1 + the vertex header size; indexHeaderSize: 24.
bool saveMeshBufferRecord(u8 dynamicFlag, const boost::intrusive_ptr<video::CVertexStreams>& streams,
	const video::CPrimitiveStream& primitives, IWriteFile* file, bool swap, u32* vertexDataOffset,
	u32* indexHeaderSize);

//! A mesh buffer (anything with IsDynamic, VertexStreams and PrimitiveStream) as one record.
template <class MeshBuffer>
void save(const boost::intrusive_ptr<MeshBuffer>& meshBuffer, IWriteFile* file, bool swap,
	u32* vertexDataOffset = nullptr, u32* indexHeaderSize = nullptr)
{
	if (meshBuffer)
		saveMeshBufferRecord(meshBuffer->IsDynamic, meshBuffer->VertexStreams, meshBuffer->PrimitiveStream, file,
			swap, vertexDataOffset, indexHeaderSize);
}

//! A stream set over one new client vertex buffer; null (with a log line) when the record
//! is malformed or the file ends early.
boost::intrusive_ptr<video::CVertexStreams> loadVS(IReadFile* file, bool swap, video::IVideoDriver* driver);
//! The primitive stream with a new client index buffer; false (with a log line) on a bad record.
bool loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver, video::CPrimitiveStream& out);
//! As above; a bad record gives a stream of nothing (no buffer, no indices).
video::CPrimitiveStream loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver);
//! The parts of a mesh buffer record; false (with a log line) on a bad record.
bool loadMeshBufferRecord(IReadFile* file, bool swap, video::IVideoDriver* driver, u8& dynamicFlag,
	boost::intrusive_ptr<video::CVertexStreams>& streams, video::CPrimitiveStream& primitives);

//! A new mesh buffer of the record's streams and flag, without batch link; null on a bad record.
template <class MeshBuffer>
boost::intrusive_ptr<MeshBuffer> loadMB(IReadFile* file, bool swap, video::IVideoDriver* driver)
{
	u8 flag = 0;
	boost::intrusive_ptr<video::CVertexStreams> streams;
	video::CPrimitiveStream primitives;
	if (!loadMeshBufferRecord(file, swap, driver, flag, streams, primitives))
		return nullptr;
	boost::intrusive_ptr<MeshBuffer> meshBuffer(new MeshBuffer());
	meshBuffer->IsDynamic = flag;
	meshBuffer->VertexStreams = streams;
	meshBuffer->PrimitiveStream = primitives;
	return meshBuffer;
}

//! Reads a mesh buffer record's headers and seeks over its data: the described stream set
//! (no buffers) and the primitive header in desc; null on a bad record.
boost::intrusive_ptr<video::CVertexStreams> loadHeadersAndSkipData(IReadFile* file, SPrimitiveStreamDesc& desc,
	bool swap);

} // namespace io
} // namespace pelune

#endif
