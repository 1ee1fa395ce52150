// Baked batch files: a batch mesh as a stored zip of its header, segment table, batch and
// segment records, batch geometry and batch materials.
#include "batch/CBatchMesh.h"

#include <cstring>
#include <memory>

#include "batch/CBatchMaterialArchive.h"
#include "batch/StreamSerialization.h"
#include "core/Aabbox3dfPool.h"
#include "core/ByteWriter.h"
#include "core/byteswap.h"
#include "core/io/CMemoryReadFile.h"
#include "core/io/CMemoryWriteFile.h"
#include "core/io/CZipReader.h"
#include "core/io/CZipWriter.h"
#include "core/io/IReadFile.h"
#include "core/os.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/EVertexAttributes.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace scene
{

namespace
{

const char* const BakedHeaderEntry = "header.bin";
const char* const BakedTableEntry = "segments_table.bin";
const char* const BakedStreamingEntry = "segment_streaming_info.bin";
const char* const BakedBatchInfoEntry = "batch_info.bin";
const char* const BakedSegmentsEntry = "segments_info.bin";
const char* const BakedBatchDataEntry = "batch_data.bin";
// Magic and order flag take 3 + 1 bytes, the box 24 and four counts 16, which makes 44. load
// refuses any other size, so a field added in save changes this too.
const u32 BakedHeaderSize = 44;
const u32 BakedBatchRecordSize = 12;
const u32 BakedSegmentRecordSize = 49;
const u32 BakedMapTableSize = 30;

static_assert(video::EVA_COUNT == BakedMapTableSize, "one byte per vertex attribute");

IBatchMaterialArchive* bakedBuiltInArchive()
{
	static CBatchMaterialArchive builtIn;
	return &builtIn;
}

// Returned by reference so that setMaterialArchive can assign through it. All meshes share the one
// pointer, which starts at the built-in archive on first use.
IBatchMaterialArchive*& bakedMaterialArchive()
{
	static IBatchMaterialArchive* archive = bakedBuiltInArchive();
	return archive;
}

//! Returns the pooled boxes of records read so far unless the load went through.
struct SBakedRecordGuard
{
	// Held by reference: the guard has to be declared after the vector, so that it is destroyed
	// first and still finds the bytes.
	std::vector<u8>& Records;
	u32 RecordSize;
	bool Kept = false;
	~SBakedRecordGuard()
	{
		if (Kept)
			return;
		for (size_t at = 0; at + RecordSize <= Records.size(); at += RecordSize)
			memory::Aabbox3dfPool::free(reinterpret_cast<CBatchMesh::SSegment*>(Records.data() + at)->Box);
	}
};

//! Appends values in the file's byte order.
class SBakedOut
{
public:
	explicit SBakedOut(bool swap) : Swap(swap) {}
	void u8v(u8 v) { Bytes.push_back(v); }
	void u16v(u16 v) { raw(Swap ? os::byteswap(v) : v); }
	void u32v(u32 v) { raw(Swap ? os::byteswap(v) : v); }
	void f32v(f32 v) { raw(Swap ? os::byteswap(v) : v); }
	void box(const core::aabbox3d<f32>& b)
	{
		for (f32 v : {b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z, b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z})
			f32v(v);
	}
	void bytes(const void* data, size_t size)
	{
		const u8* p = static_cast<const u8*>(data);
		Bytes.insert(Bytes.end(), p, p + size);
	}
	// The argument's type sets the width: an int passed for a u16 would write 4 bytes, so the
	// named writers above fix the type.
	template <class T>
	void raw(T v)
	{
		bytes(&v, sizeof(v));
	}
	std::vector<u8> Bytes;

private:
	bool Swap;
};

//! Reads values in the file's byte order; every read past the end fails.
class SBakedIn
{
public:
	SBakedIn(const std::vector<u8>& bytes, bool swap) : Bytes(bytes), Pos(0), Swap(swap) {}
	// Pos never passes the size, so the subtraction cannot wrap, whereas Pos + n could for a huge
	// n.
	bool has(size_t n) const { return n <= Bytes.size() - Pos; }
	bool skip(size_t n)
	{
		if (!has(n))
			return false;
		Pos += n;
		return true;
	}
	bool bytes(void* out, size_t n)
	{
		if (!has(n))
			return false;
		std::memcpy(out, Bytes.data() + Pos, n);
		Pos += n;
		return true;
	}
	template <class T>
	bool value(T& v)
	{
		if (!bytes(&v, sizeof(v)))
			return false;
		if (Swap)
			v = swapped(v);
		return true;
	}
	bool box(core::aabbox3d<f32>& b)
	{
		return value(b.MinEdge.X) && value(b.MinEdge.Y) && value(b.MinEdge.Z) && value(b.MaxEdge.X) &&
			   value(b.MaxEdge.Y) && value(b.MaxEdge.Z);
	}
	size_t position() const { return Pos; }
	bool atEnd() const { return Pos == Bytes.size(); }

private:
	static u8 swapped(u8 v) { return v; }
	static u16 swapped(u16 v) { return os::byteswap(v); }
	static s16 swapped(s16 v) { return static_cast<s16>(os::byteswap(static_cast<u16>(v))); }
	static u32 swapped(u32 v) { return os::byteswap(v); }
	static f32 swapped(f32 v) { return os::byteswap(v); }
	const std::vector<u8>& Bytes;
	size_t Pos;
	bool Swap;
};

// Counts the passes of all techniques, not just the current one. save and load both derive the
// size of a batch's attribute tables from it: 3 passes give 90 bytes.
u32 bakedPassCount(const video::CMaterialRenderer& renderer)
{
	u32 count = 0;
	for (u8 t = 0; t < renderer.getTechniqueCount(); ++t)
		count += renderer.getPassCount(t);
	return count;
}

// An entry of no bytes counts as read, whereas a missing or short one is logged and fails. The
// opened file is dropped whether or not the read worked.
bool bakedReadEntry(io::CZipReader& zip, const char* name, std::vector<u8>& out)
{
	io::IReadFile* file = zip.openFile(name);
	if (!file)
	{
		os::Printer::log("Baked batch file lacks an entry", name, ELL_ERROR);
		return false;
	}
	const long size = file->getSize();
	out.resize(size > 0 ? static_cast<size_t>(size) : 0);
	const bool read = out.empty() || file->read(out.data(), static_cast<u32>(out.size())) == static_cast<s32>(out.size());
	file->drop();
	if (!read)
		os::Printer::log("Baked batch file entry is truncated", name, ELL_ERROR);
	return read;
}

bool bakedFail(const char* what)
{
	os::Printer::log("Baked batch file is not valid", what, ELL_ERROR);
	return false;
}

} // namespace

// Null brings back the built-in archive. The pointer is kept without ownership, so the archive has
// to outlive the saves and loads that use it.
void CBatchMesh::setMaterialArchive(IBatchMaterialArchive* archive)
{
	bakedMaterialArchive() = archive ? archive : bakedBuiltInArchive();
}

IBatchMaterialArchive* CBatchMesh::getMaterialArchive()
{
	return bakedMaterialArchive();
}

// Gathers everything in memory and begins the zip last, so a batch or archive that fails leaves
// the target file unwritten. The static box is written as it stands: after sort, updateBoundingBox
// or getBoundingBox has to run first to bring it up to date.
bool CBatchMesh::save(io::IWriteFile* file, video::IVideoDriver* driver, u32 order, bool reserved,
	bool writeStreamingInfo)
{
	(void)driver;
	(void)reserved;
	if (!file)
		return false;
	const bool swap = order == 1;
	SBakedOut header(swap);
	header.bytes("BAT", 3);
	header.u8v(swap ? 1 : 0);
	header.box(StaticBoundingBox);
	header.u32v(DynamicBatchCount);
	header.u32v(static_cast<u32>(Batches.size()));
	header.u32v(static_cast<u32>(SegmentTable.size()));
	header.u32v(SegmentRecordSize);

	SBakedOut table(swap);
	for (const SSegmentInfo& info : SegmentTable)
	{
		table.u32v(info.Batch);
		table.u32v(info.IndexInBatch);
	}

	SBakedOut batchInfo(swap);
	SBakedOut segmentsInfo(swap);
	SBakedOut streaming(false);
	io::CMemoryWriteFile batchData;
	std::vector<const video::CMaterial*> materials;
	for (u32 b = 0; b < Batches.size(); ++b)
	{
		const SBatch& batch = Batches[b];
		// The segment count is stored in 16 bits, so a batch with more than 65535 segments cannot
		// be written.
		if (!batch.MeshBuffer || !batch.Material || batch.getSegmentCount() > 0xFFFF)
			return bakedFail("a batch without geometry or material");
		// The batches' geometry lies end to end in one entry; the start is noted to turn offsets
		// within this batch's part into offsets within the entry.
		const u32 recordStart = batchData.getBufferSize();
		u32 vertexDataOffset = 0;
		u32 indexHeaderSize = 0;
		io::save(batch.MeshBuffer, &batchData, swap, &vertexDataOffset, &indexHeaderSize);

		const video::CMaterialRenderer& renderer = *batch.Material->getMaterialRenderer();
		batchInfo.bytes("ABAT", 4);
		batchInfo.u16v(static_cast<u16>(batch.getSegmentCount()));
		batchInfo.u16v(static_cast<u16>(batch.StaticSegmentCount));
		batchInfo.u16v(static_cast<u16>(BakedMapTableSize * bakedPassCount(renderer)));
		batchInfo.u16v(static_cast<u16>(b));
		for (u8 t = 0; t < renderer.getTechniqueCount(); ++t)
			for (u8 p = 0; p < renderer.getPassCount(t); ++p)
			{
				const video::CMaterialVertexAttributeMap::MapPtr* map =
					batch.AttributeMap ? &batch.AttributeMap->get(t, p) : nullptr;
				u8 entries[BakedMapTableSize];
				// A pass without a map is written as 30 bytes of 0xFF, so that the tables keep the
				// size announced above and load can step through them pass by pass.
				std::memset(entries, 0xFF, sizeof(entries));
				if (map && *map)
					std::memcpy(entries, (*map)->getEntries(), sizeof(entries));
				batchInfo.bytes(entries, sizeof(entries));
			}
		materials.push_back(batch.Material.get());

		const u32 stride = io::getVertexStreamsStride(batch.MeshBuffer->VertexStreams);
		const u32 vertexCount = batch.MeshBuffer->VertexStreams ? batch.MeshBuffer->VertexStreams->getVertexCount() : 0;
		u32 vertexOffset = recordStart + vertexDataOffset;
		// The index part follows the vertices. With the batch starting at 1000, vertex data 40
		// bytes in and 100 vertices of 20 bytes, vertices begin at 1040 and indices at 3040 plus
		// the index header.
		u32 indexOffset = recordStart + vertexDataOffset + vertexCount * stride + indexHeaderSize;
		for (u32 k = 0; k < batch.getSegmentCount(); ++k)
		{
			const SSegment& r = *recordAt(batch.FirstSegment + k);
			// The fields take 4 + 24 + 12 + 1 + 2 + 6 = 49 bytes ahead of the extra data, and load
			// reads them in this order. Source and VisibleTick are not written, so a loaded record
			// starts with neither.
			segmentsInfo.u32v(r.Id);
			segmentsInfo.box(r.Box ? *r.Box : core::aabbox3d<f32>());
			segmentsInfo.u32v(r.IndexStart);
			segmentsInfo.u32v(r.IndexEnd);
			segmentsInfo.u32v(r.IndexLimit);
			segmentsInfo.u8v(r.Visible);
			segmentsInfo.u16v(static_cast<u16>(r.Layer));
			segmentsInfo.u16v(r.VertexStart);
			segmentsInfo.u16v(r.VertexEnd);
			segmentsInfo.u16v(r.VertexLimit);
			saveSegmentExtraData(segmentsInfo.Bytes, r, swap);
			streaming.u32v(vertexOffset);
			streaming.u32v(indexOffset);
			vertexOffset += (r.VertexEnd - r.VertexStart) * stride;
			indexOffset += (r.IndexEnd - r.IndexStart) * 2;
		}
	}

	io::CMemoryWriteFile materialFile;
	IBatchMaterialArchive* archive = getMaterialArchive();
	if (!archive->save(materials, &materialFile))
		return bakedFail("its materials cannot be saved");

	io::CZipWriter zip(file);
	zip.addNewFile(BakedHeaderEntry, header.Bytes.data(), static_cast<u32>(header.Bytes.size()));
	zip.addNewFile(BakedTableEntry, table.Bytes.data(), static_cast<u32>(table.Bytes.size()));
	if (writeStreamingInfo)
		zip.addNewFile(BakedStreamingEntry, streaming.Bytes.data(), static_cast<u32>(streaming.Bytes.size()));
	zip.addNewFile(BakedBatchInfoEntry, batchInfo.Bytes.data(), static_cast<u32>(batchInfo.Bytes.size()));
	zip.addNewFile(BakedSegmentsEntry, segmentsInfo.Bytes.data(), static_cast<u32>(segmentsInfo.Bytes.size()));
	zip.addNewFile(BakedBatchDataEntry, batchData.getBuffer(), batchData.getBufferSize());
	zip.addNewFile(archive->getEntryName(), materialFile.getBuffer(), materialFile.getBufferSize());
	return zip.close() && !zip.hasFailed();
}

// Works on local tables and swaps them in at the very end, so a file refused at any check leaves
// the mesh empty.
bool CBatchMesh::load(io::IReadFile* file, video::IVideoDriver* driver)
{
	if (!file || !driver)
		return false;
	// A filled mesh is refused because the swaps at the end would discard its records without
	// releasing their sources and boxes.
	if (!Batches.empty() || !SegmentTable.empty())
		return bakedFail("the mesh to fill is not empty");
	io::CZipReader zip(file, false, false);
	std::vector<u8> header, table, batchInfo, segmentsInfo, batchData, materialBytes;
	IBatchMaterialArchive* archive = getMaterialArchive();
	// The streaming entry is not asked for, so a file saved without it loads just the same.
	if (!bakedReadEntry(zip, BakedHeaderEntry, header) || !bakedReadEntry(zip, BakedTableEntry, table) ||
		!bakedReadEntry(zip, BakedBatchInfoEntry, batchInfo) || !bakedReadEntry(zip, BakedSegmentsEntry, segmentsInfo) ||
		!bakedReadEntry(zip, BakedBatchDataEntry, batchData) ||
		!bakedReadEntry(zip, archive->getEntryName(), materialBytes))
		return false;
	if (header.size() != BakedHeaderSize || std::memcmp(header.data(), "BAT", 3) != 0 || header[3] > 1)
		return bakedFail("its header");
	const bool swap = header[3] == 1;
	SBakedIn h(header, swap);
	u8 skip[4];
	// Steps over the magic and the order flag. The results of the header reads are not looked at,
	// because the size test has already ensured all 44 bytes.
	h.bytes(skip, 4);
	core::aabbox3d<f32> staticBox;
	u32 dynamicBatches = 0, batchCount = 0, segmentCount = 0, recordSize = 0;
	h.box(staticBox);
	h.value(dynamicBatches);
	h.value(batchCount);
	h.value(segmentCount);
	h.value(recordSize);
	// Each table entry takes 8 bytes, so 100 segments need 800; the product is 64-bit so that a
	// large count cannot wrap. The record size has to match as well: it depends on the extra bytes
	// of the mesh class and on the pointer size of the build.
	if (recordSize != SegmentRecordSize || dynamicBatches > batchCount || u64(segmentCount) * 8 != table.size())
		return bakedFail("its counts");

	std::vector<boost::intrusive_ptr<video::CMaterial> > materials;
	{
		io::CMemoryReadFile materialFile(materialBytes.data(), static_cast<long>(materialBytes.size()),
			archive->getEntryName(), false);
		if (!archive->load(&materialFile, driver, materials))
			return bakedFail("its materials");
	}

	SBakedIn t(table, swap);
	std::vector<SSegmentInfo> segmentTable(segmentCount);
	for (SSegmentInfo& info : segmentTable)
	{
		t.value(info.Batch);
		t.value(info.IndexInBatch);
		if (info.Batch >= batchCount)
			return bakedFail("its segment table");
	}

	SBakedIn bi(batchInfo, swap);
	SBakedIn si(segmentsInfo, swap);
	io::CMemoryReadFile dataFile(batchData.data(), static_cast<long>(batchData.size()), BakedBatchDataEntry, false);
	std::vector<u8> records(u64(segmentCount) * SegmentRecordSize, 0);
	SBakedRecordGuard guard{records, SegmentRecordSize};
	std::vector<u8> seen(segmentCount, 0);
	std::vector<SBatch> batches;
	u32 running = 0;
	for (u32 b = 0; b < batchCount; ++b)
	{
		char magic[4];
		u16 count = 0, staticCount = 0, tableBytes = 0, materialIndex = 0;
		if (!bi.bytes(magic, 4) || std::memcmp(magic, "ABAT", 4) != 0 || !bi.value(count) || !bi.value(staticCount) ||
			!bi.value(tableBytes) || !bi.value(materialIndex) || staticCount > count || materialIndex >= materials.size())
			return bakedFail("a batch record");
		SBatch batch;
		batch.Material = materials[materialIndex];
		const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = batch.Material->getMaterialRenderer();
		// The tables have to fit the passes of the renderer the loaded material has now. Once has
		// succeeds, the reads below cannot run short.
		if (tableBytes != BakedMapTableSize * bakedPassCount(*renderer) || !bi.has(tableBytes))
			return bakedFail("the attribute tables of a batch");
		batch.AttributeMap = video::CMaterialVertexAttributeMap::allocate(renderer);
		for (u8 tq = 0; tq < renderer->getTechniqueCount(); ++tq)
			for (u8 p = 0; p < renderer->getPassCount(tq); ++p)
			{
				u8 entries[BakedMapTableSize];
				bi.bytes(entries, sizeof(entries));
				batch.AttributeMap->set(tq, p, new video::CVertexAttributeMap(entries));
			}
		if (u64(running) + count > segmentCount)
			return bakedFail("its segment counts");
		// Records sit where the running total puts them: sorted batches keep no id order.
		batch.FirstSegment = running;
		batch.EndSegment = running + count;
		batch.StaticSegmentCount = staticCount;
		// Buffers are read one after another from the same file object, so the batches have to be
		// taken in the order they were saved.
		batch.MeshBuffer = io::loadMB<CMeshBuffer>(&dataFile, swap, driver);
		if (!batch.MeshBuffer || !batch.MeshBuffer->VertexStreams)
			return bakedFail("the geometry of a batch");
		const u32 vertexCount = batch.MeshBuffer->VertexStreams->getVertexCount();
		const u32 indexCount = batch.MeshBuffer->PrimitiveStream.IndexCount;
		for (u32 k = 0; k < count; ++k)
		{
			SSegment& r = *reinterpret_cast<SSegment*>(records.data() + u64(running + k) * SegmentRecordSize);
			core::aabbox3d<f32> box;
			u16 layer = 0;
			if (!si.value(r.Id) || !si.box(box) || !si.value(r.IndexStart) || !si.value(r.IndexEnd) ||
				!si.value(r.IndexLimit) || !si.value(r.Visible) || !si.value(layer) || !si.value(r.VertexStart) ||
				!si.value(r.VertexEnd) || !si.value(r.VertexLimit))
				return bakedFail("a segment record");
			// Record and table have to agree: the record at position k of batch b needs an id
			// whose entry says b and k, and no id may come twice. Start, end and limit must be in
			// order and within the buffer; vertices 100 to 130 with a limit of 140 need at least
			// 140 vertices.
			if (r.Id >= segmentCount || seen[r.Id] || segmentTable[r.Id].Batch != b ||
				segmentTable[r.Id].IndexInBatch != k || r.IndexStart > r.IndexEnd || r.IndexEnd > r.IndexLimit ||
				r.IndexLimit > indexCount || r.VertexStart > r.VertexEnd || r.VertexEnd > r.VertexLimit ||
				r.VertexLimit > vertexCount)
				return bakedFail("the ranges of a segment");
			seen[r.Id] = 1;
			r.Layer = static_cast<s16>(layer);
			r.Table = &SegmentTable;
			r.Source = nullptr;
			r.VisibleTick = 0xFFFFFFFFu;
			r.Box = memory::Aabbox3dfPool::malloc();
			// The record owns a box only if the pool gave one; otherwise the box from the file is
			// lost and loading goes on.
			r.OwnsBox = r.Box ? 1 : 0;
			if (r.Box)
				*r.Box = box;
			// The callee gets the rest of the entry and returns how much it took; skip then moves
			// to the next record and refuses a count beyond the end.
			const u32 extra = loadSegmentExtraData(segmentsInfo.data() + si.position(),
				static_cast<u32>(segmentsInfo.size() - si.position()), r, swap);
			if (extra == InvalidSegment || !si.skip(extra))
				return bakedFail("the extra data of a segment");
		}
		running += count;
		batches.push_back(batch);
	}
	// Leftover bytes fail as well as missing segments, for example when the writing class stored
	// more extra data than this one reads.
	if (running != segmentCount || !si.atEnd())
		return bakedFail("its segment counts");
	// From here the boxes belong to the mesh, so the guard must not free them.
	guard.Kept = true;
	SegmentTable.swap(segmentTable);
	SegmentRecords.swap(records);
	for (u32 i = 0; i < SegmentTable.size(); ++i)
		recordAt(i)->Table = &SegmentTable;
	Batches.swap(batches);
	StaticBoundingBox = staticBox;
	BoundingBox = staticBox;
	DynamicBatchCount = dynamicBatches;
	// The box from the file counts as computed, so the first getBoundingBox does not walk the
	// static vertices.
	StaticBoxDirty = false;
	return true;
}

} // namespace scene
} // namespace pelune
