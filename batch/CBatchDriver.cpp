/*
 * Turns draw calls into pieces appended to one shared buffer, which is handed over when full or
 * flushed. draw() may cut a 16-bit triangle list into clusters, by grid cell or kd-tree, and
 * copies each cluster into small buffers of its own; appendPiece() then bakes the pieces behind
 * what the buffer already holds. The buffer's VertexUsed and IndexUsed act as the cursor between
 * draws. Draws are ignored until an append buffer, a baker and a batch material are set. The last
 * batch stays open, so flush() has to follow the last draw and precede releaseCompileState(),
 * which drops buffer and callbacks.
 */
#include "batch/CBatchDriver.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <map>

#include "batch/TriangleClustering.h"
#include "core/os.h"
#include "scene/IEndOfBatchCallback.h"
#include "scene/ISegmentCompileCallback.h"
#include "scene/ISplitSegmentChoiceCallback.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/IBatchBaker.h"

namespace pelune
{
namespace video
{

namespace
{

// Pieces are indexed with 16 bits: 65535 vertices use indices 0 to 65534.
const u32 BatchDriverMaxVertices = 65535;
const u32 BatchDriverAllAttributes = 0xFFFFFFFFu;

// Relies on the enum order: a type placed between these two values would be accepted as well.
bool isBatchDriverPieceType(u16 type)
{
	// Quads get no indices from the baker.
	return type >= EPT_TRIANGLE_STRIP && type <= EPT_TRIANGLES;
}

} // namespace

// The driver must not be null, since its features are read here. Both cutting modes start switched
// off, so draws stay whole unless they are too large for a batch.
CBatchDriver::CBatchDriver(u32 vertexBufferBytes, u32 indexBufferBytes, IVideoDriver* driver)
	: CNullDriver(driver), VertexBufferBytes(vertexBufferBytes), IndexBufferBytes(indexBufferBytes),
	  EndOfBatchCallback(nullptr), SegmentCompileCallback(nullptr), SplitSegmentChoiceCallback(nullptr),
	  GridCellSize(0.0f, 0.0f, 0.0f), SegmentByteBudget(0), UseKdTree(false)
{
	setOption(EVDO_BATCHING, true);
	for (u32 bit = 0; bit < EVDF_COUNT; ++bit)
		setFeature(bit, driver->queryFeature(bit));
}

CBatchDriver::~CBatchDriver()
{
	CompileInfo.MeshBuffer = nullptr;
	CompileInfo.VertexStreams = nullptr;
}

void CBatchDriver::setCallbacks(scene::IEndOfBatchCallback* endOfBatch, scene::ISegmentCompileCallback* segment,
	scene::ISplitSegmentChoiceCallback* split)
{
	EndOfBatchCallback = endOfBatch;
	SegmentCompileCallback = segment;
	SplitSegmentChoiceCallback = split;
}

// The setter called last decides the mode; the other mode's value stays stored but unread.
void CBatchDriver::setGridCellSize(const core::vector3d<f32>& cellSize)
{
	GridCellSize = cellSize;
	UseKdTree = false;
}

void CBatchDriver::setSegmentByteBudget(u32 bytes)
{
	SegmentByteBudget = bytes;
	UseKdTree = true;
}

// BatchBuffers holds the buffer while CurrentBatchBuffer is a raw pointer to it, so both must
// change together. The former buffer is not flushed here.
void CBatchDriver::setAppendBuffer(const boost::intrusive_ptr<CAppendMeshBuffer>& buffer)
{
	BatchBuffers.clear();
	BatchBuffers.push_back(buffer);
	CurrentBatchBuffer = buffer.get();
	CurrentBatchBufferIndex = 0;
	if (BatchBaker && CurrentBatchBuffer)
		BatchBaker->configureAppendBuffer(*CurrentBatchBuffer);
}

// Nothing is flushed here, so vertices still in the append buffer never reach the end-of-batch
// callback. The buffer and the callbacks must be set again before another compile.
void CBatchDriver::releaseCompileState()
{
	if (CurrentBatchBuffer)
	{
		BatchBuffers.clear();
		CurrentBatchBuffer = nullptr;
		CurrentBatchBufferIndex = 0;
	}
	releaseBatchState();
	CompileInfo = scene::SCompileInfo();
	EndOfBatchCallback = nullptr;
	SegmentCompileCallback = nullptr;
	SplitSegmentChoiceCallback = nullptr;
	clearImplementationDependentData();
}

// For a piece, the primitive stream lives in a vector local to draw(), so a callback must copy
// what it wants to keep.
void CBatchDriver::fillCompileInfo(const boost::intrusive_ptr<CVertexStreams>& streams,
	const CPrimitiveStream* primitives)
{
	CompileInfo.VertexStreams = streams;
	CompileInfo.PrimitiveStream = primitives;
	CompileInfo.MeshBuffer = nullptr;
}

// Checks what buildTriangles() takes for granted: u16 indices in groups of three, and unscaled
// positions of three f32 in the first stream.
bool CBatchDriver::isClusterable(const CVertexStreams& streams, const CPrimitiveStream& primitives)
{
	if (!primitives.IndexBuffer || primitives.IndexType != EIT_16BIT || primitives.PrimitiveType != EPT_TRIANGLES)
		return false;
	if (streams.getStreamCount() == 0)
		return false;
	const SVertexStream& first = streams.getStreams()[0];
	return first.Buffer && first.Attribute == EVA_POSITION && first.ValueType == EVAVT_FLOAT && first.ValueCount >= 3 &&
		   !(streams.getFlags() & CVertexStreams::EF_QUANTIZED_POSITION);
}

// Makes one record a triangle, with its number and box, and grows the box of the whole draw. On
// false the output may be half filled, so callers discard it.
bool CBatchDriver::buildTriangles(const CVertexStreams& streams, const CPrimitiveStream& primitives,
	std::vector<STriangleRecord>& triangles, core::aabbox3d<f32>& box) const
{
	const SVertexStream& positions = streams.getStreams()[0];
	const u32 count = primitives.getPrimitiveCount();
	// A triangle takes 3 x 2 = 6 index bytes; 64-bit sums keep a huge count from wrapping and
	// passing the test.
	if (u64(primitives.Offset) + u64(count) * 6 > primitives.IndexBuffer->getSize())
		return false;
	CPrimitiveStream::SMapBuffer<const u16> indices(primitives, EBRMA_READ_CLIENT);
	SVertexStream::SMapBuffer<const void> vertices(positions, EBRMA_READ_CLIENT);
	if (!indices || !vertices)
		return false;
	const u32 available = positions.Buffer->getSize() > positions.Offset ? positions.Buffer->getSize() - positions.Offset : 0;
	box = core::aabbox3d<f32>(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX);
	triangles.reserve(count);
	for (u32 t = 0; t < count; ++t)
	{
		STriangleRecord record{t, core::aabbox3d<f32>(FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX)};
		for (u32 j = 0; j < 3; ++j)
		{
			// Index 10 with stride 32 starts at byte 320, so 332 bytes must be available after the
			// stream's offset.
			const u32 at = u32(indices.get()[3 * t + j]) * positions.Stride;
			if (u64(at) + 12 > available)
				return false;
			f32 p[3];
			std::memcpy(p, static_cast<const u8*>(vertices.get()) + at, sizeof(p));
			record.Box.addInternalPoint(p[0], p[1], p[2]);
		}
		box.addInternalPoint(record.Box.MinEdge);
		box.addInternalPoint(record.Box.MaxEdge);
		triangles.push_back(record);
	}
	return true;
}

bool CBatchDriver::fitsEmptyBuffer(u32 vertexCount, u32 primitiveCount) const
{
	const CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	return buffer && buffer->VertexStride && vertexCount <= BatchDriverMaxVertices &&
		   vertexCount <= buffer->VertexCapacity / buffer->VertexStride &&
		   u64(primitiveCount) * 3 <= buffer->IndexCapacity / buffer->IndexSize;
}

void CBatchDriver::clusterDraw(const CVertexStreams& streams, const CPrimitiveStream& primitives,
	SClusterMap& clusters) const
{
	std::vector<STriangleRecord> triangles;
	core::aabbox3d<f32> box;
	if (!buildTriangles(streams, primitives, triangles, box))
		return;
	if (!UseKdTree)
	{
		spatialGridClustering(clusters, triangles, GridCellSize);
		return;
	}
	const u32 stride = streams.getStreams()[0].Stride;
	const u32 vertexRange = primitives.VertexEnd - primitives.VertexStart;
	// The number of budget-sized parts: 1000 vertices of 32 bytes and a budget of 8000 give 32000
	// / 8000 = 4, hence a cluster size of 1000 / 4 = 250. draw() has already ruled out a zero
	// budget.
	const u32 n = static_cast<u32>(u64(vertexRange) * stride / SegmentByteBudget);
	// A budget below one vertex still makes clusters of one triangle.
	if (n > 1)
		kdTreeClustering(clusters, triangles, std::max<u32>(1, vertexRange / n), box);
}

void CBatchDriver::splitOversizedDraw(const CVertexStreams& streams, const CPrimitiveStream& primitives,
	SClusterMap& clusters) const
{
	const CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	// The limit is the smaller capacity, counted in elements: room for 40000 vertices and 30000
	// indices makes fit 30000 and the requested cluster size 29994.
	u32 fit = std::min<u32>(BatchDriverMaxVertices, buffer->VertexCapacity / buffer->VertexStride);
	fit = std::min<u32>(fit, buffer->IndexCapacity / buffer->IndexSize);
	// A cluster holds its farthest triangle and fit / 3 neighbours: at most fit + 3 vertices.
	if (fit <= 6)
		return;
	std::vector<STriangleRecord> triangles;
	core::aabbox3d<f32> box;
	// clusterDraw() may have left a single cluster, whose triangles would otherwise be listed
	// twice.
	clusters.clear();
	if (buildTriangles(streams, primitives, triangles, box))
		kdTreeClustering(clusters, triangles, fit - 6, box);
}

// True when the elements lie within one stride of the same buffer, so a vertex can be copied as
// one block. Offsets 8, 20 and 32, a last element of 8 bytes and stride 32 give 32 - 8 + 8 = 32,
// which just fits; minOffset is 8.
bool CBatchDriver::isVertexStreamHomolaced(const CVertexStreams& streams, s32& minOffset)
{
	const SVertexStream* s = streams.getStreams();
	const SVertexStream* end = streams.getStreamsEnd();
	minOffset = 0;
	if (s == end)
		return false;
	const u32 stride = s->Stride;
	s32 smallest = static_cast<s32>(s->Offset);
	const SVertexStream* largest = s;
	for (const SVertexStream* it = s; it != end; ++it)
	{
		if (it->Stride != stride || it->Buffer != s->Buffer)
			return false;
		smallest = std::min(smallest, static_cast<s32>(it->Offset));
		if (it->Offset > largest->Offset)
			largest = it;
	}
	minOffset = smallest;
	return s64(largest->Offset) - smallest + largest->getElementSize() <= stride;
}

// Copies each vertex these triangles use once, in order of first use, and rewrites the indices to
// match. Interleaved vertices keep their layout, shifted to start at 0; others are packed element
// after element.
CBatchDriver::SPiece CBatchDriver::buildClusterPiece(const boost::intrusive_ptr<CVertexStreams>& source,
	const CPrimitiveStream& primitives, const std::vector<u32>& triangles, bool interleaved, s32 minOffset)
{
	boost::intrusive_ptr<CVertexStreams> destination = source->clone();
	u32 vertexSize = source->getStreams()[0].Stride;
	if (!interleaved)
	{
		vertexSize = 0;
		for (const SVertexStream* s = source->getStreams(); s != source->getStreamsEnd(); ++s)
			vertexSize += s->getElementSize();
	}
	const u32 t = static_cast<u32>(triangles.size());
	// Sized for triangles that share no vertex, so the tail stays unused when some do.
	boost::intrusive_ptr<IBuffer> vertexBuffer =
		createBuffer(EBT_VERTEX, EBU_CLIENT, t * 3 * vertexSize, new u8[t * 3 * vertexSize], true);
	boost::intrusive_ptr<IBuffer> indexBuffer = createBuffer(EBT_INDEX, EBU_CLIENT, t * 6, new u8[t * 6], true);
	u32 running = 0;
	for (SVertexStream* d = destination->getStreams(); d != destination->getStreamsEnd(); ++d)
	{
		d->Buffer = vertexBuffer;
		if (interleaved)
			d->Offset = static_cast<u32>(static_cast<s32>(d->Offset) - minOffset);
		else
		{
			// Elements of 12 and 8 bytes get offsets 0 and 12 and a stride of 20. The copy loop
			// below must visit the streams in this same order.
			d->Offset = running;
			d->Stride = static_cast<u16>(vertexSize);
			running += d->getElementSize();
		}
	}
	destination->updateHomogeneityInternal(false);

	u8* cursor = static_cast<u8*>(vertexBuffer->getData());
	u16* out = static_cast<u16*>(indexBuffer->getData());
	CPrimitiveStream::SMapBuffer<const u16> indices(primitives, EBRMA_READ_CLIENT);
	std::map<u16, u16> remap;
	for (u32 tri : triangles)
		for (u32 j = 0; j < 3; ++j)
		{
			const u16 i = indices.get()[3 * tri + j];
			auto found = remap.find(i);
			if (found == remap.end())
			{
				// The new index is the map's size before insertion: source indices 7, 9, 7, 4
				// become 0, 1, 0, 2.
				found = remap.emplace(i, static_cast<u16>(remap.size())).first;
				for (const SVertexStream* s = source->getStreams(); s != source->getStreamsEnd(); ++s)
				{
					// An interleaved vertex is copied whole in the first round, hence the break.
					// Data that cannot be read becomes zeros, and the cursor still advances so
					// that later vertices match their indices.
					const u32 size = interleaved ? vertexSize : s->getElementSize();
					const u8* from = static_cast<const u8*>(s->Buffer->getData());
					const u32 at = (interleaved ? static_cast<u32>(minOffset) : s->Offset) + u32(i) * s->Stride;
					if (from && u64(at) + size <= s->Buffer->getSize())
						std::memcpy(cursor, from + at, size);
					else
						std::memset(cursor, 0, size);
					cursor += size;
					if (interleaved)
						break;
				}
			}
			*out++ = found->second;
		}
	const u32 distinct = static_cast<u32>(remap.size());
	destination->setVertexCount(distinct);
	return SPiece(destination, CPrimitiveStream(indexBuffer, 0, 3 * t, 0, distinct, EIT_16BIT, EPT_TRIANGLES));
}

void CBatchDriver::buildPieces(const boost::intrusive_ptr<CVertexStreams>& streams,
	const CPrimitiveStream& primitives, const SClusterMap& clusters, std::vector<SPiece>& pieces)
{
	// Without a real cut the draw keeps its own streams and nothing is copied.
	if (clusters.size() < 2)
	{
		pieces.push_back(SPiece(streams, primitives));
		return;
	}
	s32 minOffset = 0;
	const bool interleaved = isVertexStreamHomolaced(*streams, minOffset);
	for (const auto& cluster : clusters)
		pieces.push_back(buildClusterPiece(streams, primitives, cluster.second, interleaved, minOffset));
}

void CBatchDriver::draw(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
	CDriverBinding** /*binding*/, scene::IMeshBuffer* /*meshBuffer*/)
{
	if (!streams || primitives.IndexCount == 0 || !CurrentBatchBuffer || !BatchBaker || !BatchMaterial)
		return;
	SClusterMap clusters;
	bool split = true;
	if (SplitSegmentChoiceCallback)
	{
		fillCompileInfo(streams, &primitives);
		split = (*SplitSegmentChoiceCallback)(nullptr, nullptr, CompileInfo);
	}
	const bool clusterable = isClusterable(*streams, primitives);
	// A cell size with just one or two zero components still counts as wanted.
	const bool wanted = UseKdTree ? SegmentByteBudget != 0
								  : !(GridCellSize.X == 0.0f && GridCellSize.Y == 0.0f && GridCellSize.Z == 0.0f);
	if (split && wanted && clusterable)
		clusterDraw(*streams, primitives, clusters);
	// A draw too large for one batch is cut however the compile was configured.
	const u32 vertexRange = primitives.VertexEnd > primitives.VertexStart ? primitives.VertexEnd - primitives.VertexStart : 0;
	if (clusters.size() < 2 && clusterable && !fitsEmptyBuffer(vertexRange, primitives.getPrimitiveCount()))
		splitOversizedDraw(*streams, primitives, clusters);

	std::vector<SPiece> pieces;
	buildPieces(streams, primitives, clusters, pieces);
	// Mapped once for all pieces; flush() unmaps, which is why appendPiece() maps again after it.
	if (!CurrentBatchBuffer->map())
		return;
	for (const SPiece& piece : pieces)
		appendPiece(piece);
}

void CBatchDriver::appendPiece(const SPiece& piece)
{
	const CPrimitiveStream& p = piece.second;
	if (!isBatchDriverPieceType(p.PrimitiveType) || (p.IndexBuffer && p.IndexType != EIT_16BIT))
	{
		os::Printer::log("Compile leaves out a draw that is not of 16-bit indexed triangles", ELL_WARNING);
		return;
	}
	const u32 v = p.VertexEnd > p.VertexStart ? p.VertexEnd - p.VertexStart : 0;
	const u32 n = p.getPrimitiveCount();
	CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	// A piece that does not fit closes the batch and starts the next one. If even the emptied
	// buffer is too small, the piece is skipped and later ones still go in.
	if (!buffer->fits(v, n))
	{
		flush();
		buffer->map();
		if (!buffer->fits(v, n))
		{
			os::Printer::logf(ELL_ERROR, "Compile leaves out a draw of %u vertices and %u triangles: it does not fit a batch",
				v, n);
			return;
		}
	}
	const u8* sourceMap = CurrentAttributeMap && *CurrentAttributeMap ? (*CurrentAttributeMap)->getEntries()
																	 : defaultAttributeMap(*piece.first);
	// Byte cursors become element positions: 3200 bytes used at stride 32 give first vertex 100,
	// and 600 bytes of 2-byte indices give first triangle 100.
	const u32 firstVertex = buffer->VertexUsed / buffer->VertexStride;
	const u32 firstTriangle = buffer->IndexUsed / buffer->IndexSize / 3;
	BatchBaker->bake(piece.first, p, BatchedMaterialCopy, BatchedTechnique, sourceMap, buffer->VertexStreams,
		buffer->PrimitiveStream, BatchMaterial.get(), BatchBaker->getVertexAttributeMap()->getEntries(), this,
		p.VertexStart, p.VertexEnd, 0, n, firstVertex, firstTriangle, BatchDriverAllAttributes);
	// From that example, 24 vertices and 12 triangles move the cursors to 32 x 124 = 3968 and 2 x
	// 3 x 112 = 672. Strip triangles count as three indices too. The maximum keeps a cursor from
	// moving back.
	buffer->VertexUsed = std::max(buffer->VertexUsed, buffer->VertexStride * (firstVertex + v));
	buffer->IndexUsed = std::max(buffer->IndexUsed, buffer->IndexSize * 3 * (n + firstTriangle));
	if (SegmentCompileCallback)
	{
		// Done after the cursors have advanced, so the buffer's used sizes already include this
		// piece.
		fillCompileInfo(piece.first, &p);
		(*SegmentCompileCallback)(nullptr, nullptr, CompileInfo);
	}
}

// The buffer is cleared right after the callback, which must therefore take the contents during
// the call. An empty batch is not reported, but is still unmapped and cleared.
void CBatchDriver::flush()
{
	CAppendMeshBuffer* buffer = CurrentBatchBuffer;
	if (!buffer)
		return;
	buffer->unmap();
	if (EndOfBatchCallback && buffer->VertexUsed != 0)
		(*EndOfBatchCallback)(*buffer, BatchMaterial);
	buffer->clear();
}

} // namespace video
} // namespace pelune
