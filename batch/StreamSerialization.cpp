/*
 * Writes and reads mesh buffer records: a flag byte, a vertex stream header with interleaved
 * vertices, then a primitive header with its indices. Saving packs the separate source streams
 * into one tight layout, and loading describes that layout as streams sharing a single buffer.
 * Every multi-byte value can be byte-swapped for a machine of the other order. Readers go through
 * a small class that remembers the first failure and compares sizes with the rest of the file
 * before allocating. The parts must be read in the order they were written, because they share the
 * file's position.
 */
#include "batch/StreamSerialization.h"

#include <vector>

#include "core/ByteWriter.h"
#include "core/alignUp.h"
#include "core/io/IReadFile.h"
#include "core/io/IWriteFile.h"
#include "core/os.h"
#include "core/vector3d.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace io
{
namespace
{

using video::CPrimitiveStream;
using video::CVertexStreams;
using video::SVertexStream;

// One u32 offset and four u16 fields: 4 + 4 * 2 = 12.
const u32 EntryBytes = 12;
// A scale and an offset of three floats each: 2 * 3 * 4 = 24.
const u32 PairBytes = 24;
// Six u32 fields, in the order that save writes and readPrimitiveHeader reads.
const u32 PrimitiveHeaderBytes = 24;
// Index type of a draw without indices; no index bytes follow its header.
const u32 NoIndexBuffer = 0xFF;
// Bits 2 to 15, which describeStreams clears and works out again from the value types.
const u16 QuantizationFlags = 0xFFFCu;

typedef std::vector<u8> SBytes;

u32 componentSize(u32 valueType) { return video::detail::getValueTypeSize(valueType); }

// Bytes per index; 0 means an unknown type or no indices, and callers test for it.
u32 indexSize(u32 indexType)
{
	switch (indexType)
	{
	case video::EIT_8BIT:
		return 1;
	case video::EIT_16BIT:
		return 2;
	case video::EIT_32BIT:
		return 4;
	default:
		return 0;
	}
}

// Single bytes have no order, and components of other sizes are copied as they are.
bool isSwappedComponent(u32 size) { return size == 2 || size == 4 || size == 8; }

//! The writer for a record: the host's order, or the other one when swapping.
core::ByteWriter recordWriter(SBytes& bytes, bool swap)
{
	// The last argument asks for big-endian output. On a little-endian host with swap set, false
	// != true gives big-endian. The writer uses the vector's storage, so the vector must have its
	// full size already and must not grow afterwards.
	return core::ByteWriter(bytes.data(), bytes.size(), core::ByteWriter::isHostBigEndian() != swap);
}

bool writeAll(IWriteFile* file, const SBytes& bytes)
{
	if (bytes.empty())
		return true;
	return file->write(bytes.data(), static_cast<u32>(bytes.size())) == static_cast<s32>(bytes.size());
}

// --- the packed vertex ---

struct SPackedStream
{
	const SVertexStream* Stream;
	// Offset inside the packed vertex, unlike Stream->Offset, which is the place in the source
	// buffer.
	u32 Offset;
	u32 ComponentSize;
};

//! The buffered streams at their packed offsets; returns the stride.
u32 packStreams(const CVertexStreams& streams, std::vector<SPackedStream>* packed)
{
	u32 p = 0;
	u32 firstSize = 0;
	bool first = true;
	for (const SVertexStream* s = streams.getStreams(); s != streams.getStreamsEnd(); ++s)
	{
		if (!s->Buffer)
			continue;
		const u32 size = componentSize(s->ValueType);
		if (first)
			firstSize = size;
		first = false;
		// Each stream starts at a multiple of its component size. Three floats take 0 to 12, three
		// bytes 12 to 15, and two more floats start at 16 and end at 24.
		p = core::alignUp<u32>(p, size);
		if (packed)
			packed->push_back(SPackedStream{s, p, size});
		p += size * s->ValueCount;
	}
	// The stride is rounded up to the first stream's component size: three floats and three bytes
	// end at 15, giving a stride of 16.
	return core::alignUp<u32>(p, firstSize);
}

//! Whether every vertex of the stream lies inside its mapped buffer.
bool streamFits(const SVertexStream& s, u32 vertexCount)
{
	return s.fits(0, vertexCount);
}

// Gathers each vertex from its separate sources into one block and writes it in a single call.
// sources runs parallel to packed, and its pointers already include the stream offsets, so only
// the source stride is added per vertex.
bool writeVertexData(const std::vector<SPackedStream>& packed, u32 stride, u32 vertexCount,
	const std::vector<const u8*>& sources, IWriteFile* file, bool swap)
{
	SBytes bytes(std::size_t(stride) * vertexCount);
	core::ByteWriter out = recordWriter(bytes, swap);
	for (u32 v = 0; v < vertexCount; ++v)
	{
		const std::size_t vertexStart = out.position();
		for (std::size_t k = 0; k < packed.size(); ++k)
		{
			const SPackedStream& p = packed[k];
			// Gaps before a stream and at the end of a vertex are filled with zeros, which keeps
			// the writer at the packed offsets.
			out.writeZeros(vertexStart + p.Offset - out.position());
			const u8* value = sources[k] + std::size_t(v) * p.Stream->Stride;
			for (u32 c = 0; c < p.Stream->ValueCount; ++c, value += p.ComponentSize)
				if (isSwappedComponent(p.ComponentSize))
					out.writeValue(value, p.ComponentSize);
				else
					out.writeBytes(value, p.ComponentSize);
		}
		out.writeZeros(vertexStart + stride - out.position());
	}
	return writeAll(file, bytes);
}

// --- reading ---

void reverseBytes(u8* p, u32 n)
{
	for (u32 i = 0; i < n / 2; ++i)
	{
		const u8 t = p[i];
		p[i] = p[n - 1 - i];
		p[n - 1 - i] = t;
	}
}

//! Reads values of a record, swapped when asked; remembers the first short read.
class SRecordReader
{
public:
	// A null file starts out failed, so the first read returns false without touching it.
	SRecordReader(IReadFile* file, bool swap) : File(file), Swap(swap), Ok(file != nullptr) {}

	bool bytes(void* out, u32 n)
	{
		// Once a read has failed, later ones leave the file alone and fail too, so callers may
		// chain reads and test only the result.
		Ok = Ok && (n == 0 || File->read(out, n) == static_cast<s32>(n));
		return Ok;
	}
	template <class T>
	bool value(T& v)
	{
		if (bytes(&v, sizeof(T)) && Swap)
			reverseBytes(reinterpret_cast<u8*>(&v), sizeof(T));
		return Ok;
	}
	bool vector(core::vector3d<f32>& v) { return value(v.X) && value(v.Y) && value(v.Z); }
	//! Whether n more bytes can be in the file.
	bool has(u64 n) const
	{
		// File is used before Ok is tested, so call this only after a read has succeeded or Ok has
		// been checked. The order of the tests keeps size - pos from going negative before the
		// cast.
		const long size = File->getSize();
		const long pos = File->getPos();
		return Ok && pos >= 0 && size >= pos && n <= u64(size - pos);
	}
	bool skip(u64 n)
	{
		// The size is checked first, so a skip beyond the end counts as a failure whatever seek
		// would answer.
		Ok = Ok && has(n) && (n == 0 || File->seek(static_cast<long>(n), true));
		return Ok;
	}
	bool ok() const { return Ok; }
	bool swap() const { return Swap; }

private:
	IReadFile* File;
	bool Swap;
	bool Ok;
};

// One stream description as stored. It is read field by field, because each field is swapped by
// its own size.
struct SEntry
{
	u32 Offset;
	u16 Attribute;
	u16 ValueType;
	u16 Components;
	u16 Stride;
};

// Returns false so that a reader can log and give up in one statement.
bool fail(const char* what)
{
	os::Printer::log("Bad mesh buffer record", what, ELL_ERROR);
	return false;
}

bool readEntries(SRecordReader& in, std::vector<SEntry>& entries)
{
	u32 count = 0;
	if (!in.value(count))
		return fail("vertex stream entries missing");
	// Checked before the resize, so a damaged count cannot ask for a huge allocation.
	if (count > video::EVA_COUNT || !in.has(u64(count) * EntryBytes))
		return fail("too many vertex stream entries");
	entries.resize(count);
	for (SEntry& e : entries)
	{
		if (!in.value(e.Offset) || !in.value(e.Attribute) || !in.value(e.ValueType) || !in.value(e.Components) ||
			!in.value(e.Stride))
			return fail("vertex stream entries cut short");
		// Summed in 64 bits, so an offset near the 32-bit limit cannot wrap and pass. Two 4-byte
		// components at offset 12 end at 20 and need a stride of at least 20.
		const u64 end = u64(e.Offset) + u64(componentSize(e.ValueType)) * e.Components;
		// All entries must share the first one's stride, because the vertices are interleaved in
		// one buffer and are read as vertexCount * stride bytes.
		if (e.Attribute >= video::EVA_COUNT || e.ValueType >= video::EVAVT_COUNT || e.Components == 0 ||
			e.Components > 4 || e.Stride != entries[0].Stride || end > e.Stride)
			return fail("vertex stream entry out of range");
	}
	return true;
}

bool readPairs(SRecordReader& in, CVertexStreams& streams)
{
	// The position's pair comes first, then one per texture coordinate; with two of those, six
	// vectors are read. The stream set must be allocated from the entries beforehand, as that
	// fixes the number.
	core::vector3d<f32>* pairs = streams.getScaleOffsets();
	for (u32 i = 0; i < 2u * (streams.getTexCoordCount() + 1u); ++i)
		if (!in.vector(pairs[i]))
			return fail("scale and offset pairs cut short");
	return true;
}

void describeStreams(CVertexStreams& streams, const std::vector<SEntry>& entries,
	const boost::intrusive_ptr<video::IBuffer>& buffer, u32 vertexCount)
{
	for (const SEntry& e : entries)
	{
		// Every stream points into the same buffer and differs only in its offset. The buffer is
		// null when only the headers are wanted.
		SVertexStream* s = streams.getStream(static_cast<video::E_VERTEX_ATTRIBUTE>(e.Attribute));
		s->Buffer = buffer;
		s->Offset = e.Offset;
		s->ValueType = e.ValueType;
		s->ValueCount = e.Components;
		s->Stride = e.Stride;
		streams.updateHomogeneityInternal(false);
	}
	u16 flags = streams.getFlags() & ~QuantizationFlags;
	const SVertexStream* s = streams.getStreams();
	// Stream 0 and the texture coordinates after it each have a flag, shifted by their index. A
	// stored type other than float marks the stream as quantized, so its scale and offset matter.
	for (u32 j = 0; j <= streams.getTexCoordCount() && j < streams.getStreamCount(); ++j)
		if (s[j].ValueType != video::EVAVT_FLOAT && s[j].ValueType != video::EVAVT_NONE)
			flags |= static_cast<u16>(CVertexStreams::EF_QUANTIZED_POSITION << j);
	streams.setFlags(flags);
	streams.setVertexCount(vertexCount);
}

//! Entries, the stream set, its pairs and the vertex count of a vertex stream record.
boost::intrusive_ptr<CVertexStreams> readVertexHeader(SRecordReader& in, std::vector<SEntry>& entries,
	u32& vertexCount)
{
	if (!readEntries(in, entries))
		return nullptr;
	u32 mask = 0;
	for (const SEntry& e : entries)
		mask |= 1u << e.Attribute;
	boost::intrusive_ptr<CVertexStreams> streams = CVertexStreams::allocate(mask);
	if (!readPairs(in, *streams))
		return nullptr;
	if (!in.value(vertexCount))
	{
		fail("vertex count missing");
		return nullptr;
	}
	// The stride comes from the first entry, and without entries no vertex bytes are expected. The
	// product is taken in 64 bits so that a large count cannot wrap to a small size.
	const u32 stride = entries.empty() ? 0 : entries[0].Stride;
	if (!in.has(u64(vertexCount) * stride))
	{
		fail("vertex data cut short");
		return nullptr;
	}
	return streams;
}

// Reverses the components in place, after the whole block has been read. Offsets and stride are
// those of the file's layout, which the buffer keeps.
void swapVertices(u8* data, u32 vertexCount, const std::vector<SEntry>& entries)
{
	for (const SEntry& e : entries)
	{
		const u32 size = componentSize(e.ValueType);
		if (!isSwappedComponent(size))
			continue;
		for (u32 v = 0; v < vertexCount; ++v)
		{
			u8* value = data + std::size_t(v) * e.Stride + e.Offset;
			for (u32 c = 0; c < e.Components; ++c, value += size)
				reverseBytes(value, size);
		}
	}
}

bool readPrimitiveHeader(SRecordReader& in, SPrimitiveStreamDesc& d)
{
	if (!in.value(d.PrimitiveType) || !in.value(d.IndexType) || !in.value(d.IndexCount) ||
		!in.value(d.PrimitiveCount) || !in.value(d.VertexStart) || !in.value(d.VertexEnd))
		return fail("primitive stream header cut short");
	// NoIndexBuffer has size 0 as well, so it is let through by name; any other type without a
	// size is refused.
	if (d.IndexType != NoIndexBuffer && !indexSize(d.IndexType))
		return fail("unknown index type");
	if (d.PrimitiveType >= video::EPT_COUNT || d.VertexEnd < d.VertexStart)
		return fail("primitive stream header out of range");
	return true;
}

bool readIndices(SRecordReader& in, const SPrimitiveStreamDesc& d, video::IVideoDriver* driver,
	CPrimitiveStream& out)
{
	const u32 size = indexSize(d.IndexType);
	const u64 bytes = u64(d.IndexCount) * size;
	if (!in.has(bytes))
		return fail("index data cut short");
	// At least one byte is allocated, even for an empty index list. The contents are filled in
	// later through the mapping.
	u8* data = new u8[bytes ? bytes : 1];
	boost::intrusive_ptr<video::IBuffer> buffer =
		driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, static_cast<u32>(bytes), data, true);
	if (!buffer)
		return fail("no index buffer");
	u8* mapped = static_cast<u8*>(buffer->map(video::EBMA_WRITE_CLIENT));
	const bool read = mapped && in.bytes(mapped, static_cast<u32>(bytes));
	if (read && in.swap() && size > 1)
		for (u64 i = 0; i < d.IndexCount; ++i)
			reverseBytes(mapped + i * size, size);
	// Unmapped after a failed read too, before the error is returned; out is assigned only once
	// everything has succeeded.
	if (mapped)
		buffer->unmap();
	if (!read)
		return fail("index data unreadable");
	out = CPrimitiveStream(buffer, 0, d.IndexCount, d.VertexStart, d.VertexEnd,
		static_cast<video::E_INDEX_TYPE>(d.IndexType), static_cast<video::E_PRIMITIVE_TYPE>(d.PrimitiveType));
	return true;
}

} // namespace

u32 getVertexStreamsStride(const boost::intrusive_ptr<CVertexStreams>& streams)
{
	// Gives the stride that save would write, which can differ from the strides of the source
	// streams. Null streams give 0.
	return streams ? packStreams(*streams, nullptr) : 0;
}

// Builds header and indices in one block and writes them together. The result is the header size,
// not the record size: 300 16-bit indices make a block of 624 bytes but return 24, the distance to
// the index data. 0 means that nothing was written.
u32 save(const CPrimitiveStream& primitives, IWriteFile* file, bool swap)
{
	if (!file)
		return 0;
	const bool indexed = primitives.IndexBuffer && indexSize(primitives.IndexType);
	const u32 size = indexSize(primitives.IndexType);
	const u64 bytes = indexed ? u64(primitives.IndexCount) * size : 0;
	const u8* indices = nullptr;
	if (indexed)
	{
		indices = static_cast<const u8*>(primitives.IndexBuffer->map(video::EBRMA_READ_CLIENT));
		// The range is checked before anything is copied, and a mapping that succeeded is undone
		// before leaving.
		if (!indices || primitives.Offset + bytes > primitives.IndexBuffer->getSize())
		{
			if (indices)
				primitives.IndexBuffer->unmap();
			fail("indices outside their buffer");
			return 0;
		}
	}
	SBytes record(PrimitiveHeaderBytes + bytes);
	core::ByteWriter out = recordWriter(record, swap);
	out.writeU32(primitives.PrimitiveType);
	out.writeU32(primitives.IndexType);
	out.writeU32(primitives.IndexCount);
	out.writeU32(primitives.getPrimitiveCount());
	out.writeU32(primitives.VertexStart);
	out.writeU32(primitives.VertexEnd);
	if (indices)
	{
		const u8* in = indices + primitives.Offset;
		// Without a swap the indices are copied as one run; with it each index passes through the
		// writer, which puts its bytes in the other order.
		if (swap && size > 1)
			for (u32 i = 0; i < primitives.IndexCount; ++i)
				out.writeValue(in + std::size_t(i) * size, size);
		else
			out.writeBytes(in, static_cast<std::size_t>(bytes));
		primitives.IndexBuffer->unmap();
	}
	writeAll(file, record);
	return PrimitiveHeaderBytes;
}

// Maps every buffered stream, checks that all vertices fit, and only then writes, so a bad stream
// leaves the file untouched. Returns the header size, which is the distance from the start of this
// part to the vertex data, or 0 on failure.
u32 save(const boost::intrusive_ptr<CVertexStreams>& streams, IWriteFile* file, bool swap)
{
	if (!streams || !file)
		return 0;
	std::vector<SPackedStream> packed;
	const u32 stride = packStreams(*streams, &packed);
	const u32 vertexCount = streams->getVertexCount();
	std::vector<const u8*> sources;
	bool fits = true;
	for (const SPackedStream& p : packed)
	{
		const u8* data = static_cast<const u8*>(p.Stream->Buffer->map(video::EBRMA_READ_CLIENT));
		if (data)
			sources.push_back(data + p.Stream->Offset);
		// A failed mapping ends the loop, so sources has one entry per mapping that succeeded.
		fits = fits && data && streamFits(*p.Stream, vertexCount);
		if (!data)
			break;
	}
	bool written = false;
	u32 headerSize = 0;
	if (fits)
	{
		// Only the pairs of buffered texture coordinates, so that a reader's set (built from
		// the entries) holds exactly as many as were written.
		std::vector<u32> pairIndices(1, 0);
		// A pair's index is the stream's place in the set: stream 2 uses vectors 4 and 5. Entry 0,
		// the position's pair, is written in any case.
		for (const SPackedStream& p : packed)
			if (p.Stream->Attribute >= video::EVA_TEXCOORD0 && p.Stream->Attribute <= video::EVA_TEXCOORD15)
				pairIndices.push_back(static_cast<u32>(p.Stream - streams->getStreams()));
		const u32 pairCount = static_cast<u32>(pairIndices.size());
		// Count, entries, pairs and vertex count. Three streams, one of them a texture coordinate,
		// give 4 + 36 + 48 + 4 = 92 bytes.
		headerSize = 4 + EntryBytes * static_cast<u32>(packed.size()) + PairBytes * pairCount + 4;
		SBytes header(headerSize);
		core::ByteWriter out = recordWriter(header, swap);
		out.writeU32(static_cast<u32>(packed.size()));
		for (const SPackedStream& p : packed)
		{
			out.writeU32(p.Offset);
			out.writeU16(p.Stream->Attribute);
			out.writeU16(p.Stream->ValueType);
			out.writeU16(p.Stream->ValueCount);
			out.writeU16(static_cast<u16>(stride));
		}
		const core::vector3d<f32>* pairs = streams->getScaleOffsets();
		for (u32 pair : pairIndices)
			for (u32 i = 2 * pair; i < 2 * pair + 2; ++i)
			{
				out.writeF32(pairs[i].X);
				out.writeF32(pairs[i].Y);
				out.writeF32(pairs[i].Z);
			}
		out.writeU32(vertexCount);
		written = writeAll(file, header) && writeVertexData(packed, stride, vertexCount, sources, file, swap);
	}
	// Undoes exactly the mappings made above, also after a failure. A buffer shared by several
	// streams was mapped once for each, so it is unmapped as often.
	for (std::size_t k = 0; k < sources.size(); ++k)
		packed[k].Stream->Buffer->unmap();
	if (!fits)
		fail("vertices outside their buffer");
	return written ? headerSize : 0;
}

bool saveMeshBufferRecord(u8 dynamicFlag, const boost::intrusive_ptr<CVertexStreams>& streams,
	const CPrimitiveStream& primitives, IWriteFile* file, bool swap, u32* vertexDataOffset, u32* indexHeaderSize)
{
	if (!file || !streams || file->write(&dynamicFlag, 1) != 1)
		return false;
	const u32 vertexHeader = save(streams, file, swap);
	const u32 indexHeader = vertexHeader ? save(primitives, file, swap) : 0;
	// The flag byte comes before the vertex header, so a header of 92 bytes puts the vertex data
	// at 93 from the start of the record. Both outputs are set on failure too, so they count only
	// when true is returned.
	if (vertexDataOffset)
		*vertexDataOffset = 1 + vertexHeader;
	if (indexHeaderSize)
		*indexHeaderSize = indexHeader;
	return vertexHeader && indexHeader;
}

boost::intrusive_ptr<CVertexStreams> loadVS(IReadFile* file, bool swap, video::IVideoDriver* driver)
{
	SRecordReader in(file, swap);
	std::vector<SEntry> entries;
	u32 vertexCount = 0;
	// Without a driver nothing is read, and the file stays where it was.
	boost::intrusive_ptr<CVertexStreams> streams = driver ? readVertexHeader(in, entries, vertexCount) : nullptr;
	if (!streams)
		return nullptr;
	// A record without streams has no vertex bytes, so the set keeps its count but gets no buffer.
	if (entries.empty())
	{
		streams->setVertexCount(vertexCount);
		return streams;
	}
	const u32 bytes = vertexCount * entries[0].Stride;
	boost::intrusive_ptr<video::IBuffer> buffer =
		driver->createBuffer(video::EBT_VERTEX, video::EBU_CLIENT, bytes, new u8[bytes ? bytes : 1], true);
	if (!buffer)
	{
		fail("no vertex buffer");
		return nullptr;
	}
	u8* mapped = static_cast<u8*>(buffer->map(video::EBMA_WRITE_CLIENT));
	const bool read = mapped && in.bytes(mapped, bytes);
	// Swapped while the buffer is still mapped and before any stream refers to it.
	if (read && swap)
		swapVertices(mapped, vertexCount, entries);
	if (mapped)
		buffer->unmap();
	if (!read)
	{
		fail("vertex data unreadable");
		return nullptr;
	}
	describeStreams(*streams, entries, buffer, vertexCount);
	return streams;
}

bool loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver, CPrimitiveStream& out)
{
	SRecordReader in(file, swap);
	SPrimitiveStreamDesc d;
	if (!driver || !readPrimitiveHeader(in, d))
		return false;
	if (d.IndexType == NoIndexBuffer)
	{
		// The count comes from the vertex range, not from the header's IndexCount: vertices 10 to
		// 40 give 30.
		out = CPrimitiveStream(nullptr, 0, d.VertexEnd - d.VertexStart, d.VertexStart, d.VertexEnd,
			static_cast<video::E_INDEX_TYPE>(NoIndexBuffer), static_cast<video::E_PRIMITIVE_TYPE>(d.PrimitiveType));
		return true;
	}
	return readIndices(in, d, driver, out);
}

CPrimitiveStream loadPS(IReadFile* file, bool swap, video::IVideoDriver* driver)
{
	CPrimitiveStream out;
	// A failed load becomes an empty triangle draw, which callers of this form cannot tell from a
	// stored empty one.
	if (!loadPS(file, swap, driver, out))
		out = CPrimitiveStream(nullptr, 0, 0, 0, 0, static_cast<video::E_INDEX_TYPE>(NoIndexBuffer),
			video::EPT_TRIANGLES);
	return out;
}

bool loadMeshBufferRecord(IReadFile* file, bool swap, video::IVideoDriver* driver, u8& dynamicFlag,
	boost::intrusive_ptr<CVertexStreams>& streams, CPrimitiveStream& primitives)
{
	SRecordReader in(file, swap);
	if (!in.value(dynamicFlag))
		return fail("flag byte missing");
	// Each part makes its own reader, but all of them advance the same file, so this order must
	// match saveMeshBufferRecord. When the primitives fail, streams has already been set.
	streams = loadVS(file, swap, driver);
	return streams && loadPS(file, swap, driver, primitives);
}

// Reads only the descriptions, so it needs no driver, and the returned streams have no buffers. On
// success the file stands just after the record, ready for the next one; on failure desc may be
// partly filled.
boost::intrusive_ptr<CVertexStreams> loadHeadersAndSkipData(IReadFile* file, SPrimitiveStreamDesc& desc, bool swap)
{
	SRecordReader in(file, swap);
	u8 flag = 0;
	std::vector<SEntry> entries;
	u32 vertexCount = 0;
	boost::intrusive_ptr<CVertexStreams> streams;
	if (in.value(flag))
		streams = readVertexHeader(in, entries, vertexCount);
	else
		fail("flag byte missing");
	if (!streams)
		return nullptr;
	describeStreams(*streams, entries, nullptr, vertexCount);
	const u32 stride = entries.empty() ? 0 : entries[0].Stride;
	// The vertex bytes have to be skipped first, because the primitive header follows directly
	// after them.
	if (!in.skip(u64(vertexCount) * stride) || !readPrimitiveHeader(in, desc))
		return nullptr;
	const u64 indexBytes = desc.IndexType == NoIndexBuffer ? 0 : u64(desc.IndexCount) * indexSize(desc.IndexType);
	if (!in.skip(indexBytes))
	{
		fail("index data cut short");
		return nullptr;
	}
	return streams;
}

} // namespace io
} // namespace pelune
