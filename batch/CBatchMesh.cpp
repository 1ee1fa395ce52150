/*
 * Builds and maintains a mesh whose segments are fixed-size byte records, consecutive per batch,
 * while a table maps each lasting segment id to its current place. Batches are opened with
 * addBatch, filled with addSegment and given geometry and material by setBuffer; setSegmentSource
 * marks the dynamic segments. sort has to follow these calls, because it uses materials, buffers
 * and sources to reorder batches, records and geometry, and then rewrites the table. The bounding
 * boxes rely on the static and dynamic split that sort leaves behind. updateSegmentContent can
 * afterwards bake a segment again inside its reserved range.
 */
#include "batch/CBatchMesh.h"

#include <algorithm>
#include <cstring>

#include "batch/BatchUtilities.h"
#include "core/Aabbox3dfPool.h"
#include "core/os.h"
#include "core/randomString.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/CVertexAttributeMap.h"
#include "video/driver/IBatchBaker.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace scene
{

namespace
{

const u32 BatchMeshNoTick = 0xFFFFFFFFu;

// Rounds up to a multiple of the alignment, so that records laid end to end each start aligned.
// With an alignment of 8, 5 extra bytes enlarge a record by 8.
u32 batchMeshRecordSize(u32 extraBytes)
{
	const u32 align = alignof(CBatchMesh::SSegment);
	return static_cast<u32>((sizeof(CBatchMesh::SSegment) + extraBytes + align - 1) / align * align);
}

} // namespace

CBatchMesh::CBatchMesh(u32 extraBytes)
	: DynamicBatchCount(0), BoundingBoxTick(BatchMeshNoTick), SegmentRecordSize(batchMeshRecordSize(extraBytes)),
	  StaticBoxDirty(true), SegmentUpdateListener(nullptr)
{
}

CBatchMesh::~CBatchMesh()
{
	clear();
}

boost::intrusive_ptr<CMeshBuffer> CBatchMesh::getMeshBuffer(u32 index) const
{
	return index < Batches.size() ? Batches[index].MeshBuffer : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CBatchMesh::getMaterial(u32 index) const
{
	return index < Batches.size() ? Batches[index].Material : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CBatchMesh::getMaterialVertexAttributeMap(u32 index) const
{
	return index < Batches.size() ? Batches[index].AttributeMap : nullptr;
}

// Stores both pointers as given, without the clone that setBuffer makes. The batch keeps its
// position, so a change between solid and blended reaches the batch order only with the next sort.
void CBatchMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (index >= Batches.size())
		return;
	Batches[index].Material = material;
	Batches[index].AttributeMap = map;
}

// Judges by the first pass of the material's current technique. A missing material or renderer, a
// technique out of range or one without passes counts as solid.
bool CBatchMesh::isTransparent(const video::CMaterial* material)
{
	const video::CMaterialRenderer* r = material ? material->getMaterialRenderer().get() : nullptr;
	const u8 t = material ? material->getTechnique() : 0;
	return r && t < r->getTechniqueCount() && r->getPassCount(t) && r->getTechniquePasses(t)->RenderState.BlendEnable;
}

// Building

u32 CBatchMesh::addBatch()
{
	SBatch batch;
	// An empty range behind the records so far. As addSegment appends to the last batch alone, the
	// records of each batch stay consecutive.
	batch.FirstSegment = batch.EndSegment = static_cast<u32>(SegmentTable.size());
	Batches.push_back(batch);
	return static_cast<u32>(Batches.size() - 1);
}

u32 CBatchMesh::addSegment(u32 vertexCount, u32 indexCount, s16 layer)
{
	if (Batches.empty())
	{
		os::Printer::log("A batch mesh segment needs a batch", ELL_ERROR);
		return InvalidSegment;
	}
	SBatch& batch = Batches.back();
	u32 vertexStart = 0;
	u32 indexStart = 0;
	if (batch.getSegmentCount() != 0)
	{
		const SSegment& last = *recordAt(batch.EndSegment - 1);
		vertexStart = last.VertexEnd;
		indexStart = last.IndexEnd;
	}
	// Summed in 64 bits so that a huge count cannot wrap past the test. With 65000 vertices in the
	// batch, 535 more still fit and 536 are refused.
	if (u64(vertexStart) + vertexCount > MaxBatchVertices)
	{
		os::Printer::logf(ELL_ERROR, "A segment of %u vertices does not fit its batch of 16-bit indices", vertexCount);
		return InvalidSegment;
	}
	// The id equals the position of the new record at the end of the array. sort may break that
	// match later, after which getSegment finds the record.
	const u32 id = static_cast<u32>(SegmentTable.size());
	SegmentTable.push_back(SSegmentInfo{static_cast<u32>(Batches.size() - 1), batch.EndSegment - batch.FirstSegment});
	++batch.EndSegment;
	// Growing the array can move it, so references to records taken earlier are invalid from here
	// on; last has done its work by now.
	SegmentRecords.resize(SegmentRecords.size() + SegmentRecordSize, 0);
	SSegment& record = *recordAt(id);
	record.Table = &SegmentTable;
	record.Id = id;
	record.Source = nullptr;
	record.Box = nullptr;
	record.IndexStart = indexStart;
	// End and limit start equal. A later bake may pull the end back, while the limit keeps the
	// size of the reserve.
	record.IndexEnd = record.IndexLimit = indexStart + indexCount;
	// No tick yet: the first registration, at whatever tick, lists the segment.
	record.VisibleTick = 0xFFFFFFFFu;
	record.Visible = 1;
	record.OwnsBox = 0;
	record.Layer = layer;
	record.VertexStart = static_cast<u16>(vertexStart);
	record.VertexEnd = record.VertexLimit = static_cast<u16>(vertexStart + vertexCount);
	return id;
}

void CBatchMesh::setBuffer(u32 batch, const boost::intrusive_ptr<CMeshBuffer>& meshBuffer,
	const boost::intrusive_ptr<video::CMaterial>& material)
{
	if (batch >= Batches.size())
		return;
	SBatch& b = Batches[batch];
	b.MeshBuffer = meshBuffer;
	b.Material = material ? material->clone(core::randomString(14).c_str()) : nullptr;
	// Without a material or a buffer there is no map, and updateSegmentContent then refuses to
	// bake into the batch.
	b.AttributeMap = b.Material && meshBuffer
		? video::CMaterialVertexAttributeMap::allocate(b.Material->getMaterialRenderer(),
			  boost::intrusive_ptr<const video::CVertexStreams>(meshBuffer->VertexStreams))
		: nullptr;
}

CBatchMesh::SSegment& CBatchMesh::getSegment(u32 segmentId)
{
	// Sorting moves records but not ids, so the position is looked up: a batch starting at record
	// 40 and an index of 3 give 43. The id is not checked, and the reference lasts only until
	// records are added, sorted or stripped.
	const SSegmentInfo& info = SegmentTable[segmentId];
	return *recordAt(Batches[info.Batch].FirstSegment + info.IndexInBatch);
}

void CBatchMesh::setRecordBox(SSegment& record, core::aabbox3d<f32>* box)
{
	// A pooled box goes back to its pool before it is replaced, unless the same box is set again.
	// Afterwards the record does not own its box; code that stores a pooled one sets OwnsBox
	// itself.
	if (record.OwnsBox && record.Box != box)
		memory::Aabbox3dfPool::free(record.Box);
	record.OwnsBox = 0;
	record.Box = box;
}

void CBatchMesh::setSegmentSource(u32 segmentId, CMeshBuffer* source, core::aabbox3d<f32>* box)
{
	if (segmentId >= SegmentTable.size())
		return;
	SSegment& record = getSegment(segmentId);
	setRecordBox(record, box);
	// The new reference is taken before the old one is dropped: setting the same source again
	// could otherwise destroy it in between.
	if (source)
		source->grab();
	if (record.Source)
		record.Source->drop();
	record.Source = source;
}

void CBatchMesh::releaseRecord(SSegment& record)
{
	setRecordBox(record, nullptr);
	if (record.Source)
	{
		// Cleared while the record still holds its reference, since the drop may destroy the
		// source. A source that lives on would otherwise keep a link to a segment that is gone.
		record.Source->BatchLink = CMeshBuffer::SBatchLink();
		record.Source->drop();
		record.Source = nullptr;
	}
}

// Set-up

u32 CBatchMesh::sortBatches(video::IVideoDriver*, std::vector<u32>& permutation)
{
	permutation.resize(Batches.size());
	for (u32 i = 0; i < permutation.size(); ++i)
		permutation[i] = i;
	u32 l = 0;
	u32 n = static_cast<u32>(Batches.size());
	while (l < n)
	{
		// Blended batches are swapped to the end, and l stays put so that the batch swapped in is
		// tested too. Blended, solid, solid gives the permutation 2, 1, 0 and the result 2;
		// permutation[i] is the former index of the batch now at i. The order within a group may
		// change.
		if (isTransparent(Batches[l].Material.get()))
		{
			std::swap(Batches[l], Batches[n - 1]);
			--n;
			std::swap(permutation[n], permutation[l]);
		}
		else
			++l;
	}
	return n;
}

void CBatchMesh::moveDynamicRecordsBack(SBatch& batch)
{
	const u32 count = batch.getSegmentCount();
	std::vector<u8> ordered;
	ordered.reserve(count * SegmentRecordSize);
	// The first pass gathers static records and the second dynamic ones, so each group keeps its
	// own order.
	for (int pass = 0; pass < 2; ++pass)
		for (u32 k = 0; k < count; ++k)
		{
			const u8* r = SegmentRecords.data() + (batch.FirstSegment + k) * SegmentRecordSize;
			const bool dynamic = reinterpret_cast<const SSegment*>(r)->Source != nullptr;
			if (dynamic == (pass == 1))
				ordered.insert(ordered.end(), r, r + SegmentRecordSize);
		}
	std::memcpy(SegmentRecords.data() + batch.FirstSegment * SegmentRecordSize, ordered.data(), ordered.size());
}

// Packs each segment's whole reserve, up to its limits, in record order. Take A (vertices 0 to
// 10), dynamic B (10 to 30) and C (30 to 60), now ordered A, C, B: C shifts by -20 to 10 to 40, so
// its index value 35 becomes 15, and B shifts by +30 to 40 to 60.
void CBatchMesh::compactBatchGeometry(SBatch& batch)
{
	CMeshBuffer* mb = batch.MeshBuffer.get();
	if (!mb || !mb->VertexStreams || mb->VertexStreams->getStreamCount() == 0 || !mb->PrimitiveStream.IndexBuffer)
		return;
	video::SVertexStream& first = mb->VertexStreams->getStreams()[0];
	const u32 stride = first.Stride;
	u8* vertices = first.Buffer ? static_cast<u8*>(first.Buffer->map(video::EBMA_READ_WRITE_CLIENT)) : nullptr;
	u8* indexBytes = static_cast<u8*>(mb->PrimitiveStream.IndexBuffer->map(video::EBMA_READ_WRITE_CLIENT));
	if (!vertices || !indexBytes)
	{
		if (vertices)
			first.Buffer->unmap();
		if (indexBytes)
			mb->PrimitiveStream.IndexBuffer->unmap();
		os::Printer::log("Batch geometry cannot be mapped: its segments keep their order", ELL_ERROR);
		return;
	}
	u16* indices = reinterpret_cast<u16*>(indexBytes + mb->PrimitiveStream.Offset);
	const u32 count = batch.getSegmentCount();
	u32 vertexTotal = 0;
	u32 indexTotal = 0;
	// After the reordering the last record need not reach furthest, so the totals are maxima over
	// the limits.
	for (u32 k = 0; k < count; ++k)
	{
		const SSegment& r = *recordAt(batch.FirstSegment + k);
		vertexTotal = std::max<u32>(vertexTotal, r.VertexLimit);
		indexTotal = std::max<u32>(indexTotal, r.IndexLimit);
	}
	// Built in separate arrays, since a segment moved in place could overwrite one that has yet to
	// be copied.
	std::vector<u8> newVertices(u64(vertexTotal) * stride);
	std::vector<u16> newIndices(indexTotal);
	u32 runVertex = 0;
	u32 runIndex = 0;
	for (u32 k = 0; k < count; ++k)
	{
		SSegment& r = *recordAt(batch.FirstSegment + k);
		const u32 vertexCount = r.VertexLimit - r.VertexStart;
		const u32 indexCount = r.IndexLimit - r.IndexStart;
		std::memcpy(newVertices.data() + u64(runVertex) * stride, vertices + u64(r.VertexStart) * stride,
			u64(vertexCount) * stride);
		const s32 shift = static_cast<s32>(runVertex) - static_cast<s32>(r.VertexStart);
		for (u32 i = 0; i < indexCount; ++i)
			newIndices[runIndex + i] = static_cast<u16>(indices[r.IndexStart + i] + shift);
		const s32 indexShift = static_cast<s32>(runIndex) - static_cast<s32>(r.IndexStart);
		r.VertexStart = static_cast<u16>(r.VertexStart + shift);
		r.VertexEnd = static_cast<u16>(r.VertexEnd + shift);
		r.VertexLimit = static_cast<u16>(r.VertexLimit + shift);
		r.IndexStart += indexShift;
		r.IndexEnd += indexShift;
		r.IndexLimit += indexShift;
		runVertex += vertexCount;
		runIndex += indexCount;
	}
	std::memcpy(vertices, newVertices.data(), newVertices.size());
	std::memcpy(indices, newIndices.data(), newIndices.size() * sizeof(u16));
	first.Buffer->unmap();
	mb->PrimitiveStream.IndexBuffer->unmap();
}

// Brings the table and the sources' links in line with the record positions, so it has to run
// after any reordering. A source learns its mesh and id here, not in setSegmentSource.
void CBatchMesh::rewriteTable(u32 batchIndex)
{
	const SBatch& batch = Batches[batchIndex];
	for (u32 k = 0; k < batch.getSegmentCount(); ++k)
	{
		SSegment& r = *recordAt(batch.FirstSegment + k);
		SegmentTable[r.Id] = SSegmentInfo{batchIndex, k};
		if (r.Source)
		{
			r.Source->BatchLink.Mesh = this;
			r.Source->BatchLink.Id = r.Id;
		}
	}
}

u32 CBatchMesh::sort(video::IVideoDriver* driver)
{
	DynamicBatchCount = 0;
	StaticBoxDirty = true;
	std::vector<u32> permutation;
	const u32 solid = sortBatches(driver, permutation);
	// Batches moved: their records move with them, so that each batch's records stay
	// consecutive in batch order.
	std::vector<u8> records;
	records.reserve(SegmentRecords.size());
	u32 next = 0;
	for (SBatch& batch : Batches)
	{
		const u8* from = SegmentRecords.data() + u64(batch.FirstSegment) * SegmentRecordSize;
		records.insert(records.end(), from, from + u64(batch.getSegmentCount()) * SegmentRecordSize);
		const u32 count = batch.getSegmentCount();
		batch.FirstSegment = next;
		batch.EndSegment = next + count;
		next += count;
	}
	SegmentRecords.swap(records);

	for (u32 i = 0; i < Batches.size(); ++i)
	{
		SBatch& batch = Batches[i];
		const u32 s = batch.getSegmentCount();
		u32 t = 0;
		for (u32 k = 0; k < s; ++k)
			if (!recordAt(batch.FirstSegment + k)->Source)
				++t;
		batch.StaticSegmentCount = t;
		// An empty batch counts as dynamic too. Reordering is needed only for a mix: without
		// static segments there is nothing to put in front.
		if (t < s || s == 0)
		{
			if (t > 0)
			{
				moveDynamicRecordsBack(batch);
				compactBatchGeometry(batch);
			}
			++DynamicBatchCount;
			if (batch.MeshBuffer)
				batch.MeshBuffer->IsDynamic = 1;
		}
		rewriteTable(i);
	}

	u32 staticCount = 0;
	for (const SBatch& batch : Batches)
		staticCount += batch.StaticSegmentCount;
	// Sized in full before any pointer is taken, because later growth would leave the records'
	// boxes dangling. The boxes hold default values until initStaticSegmentBoundingBoxes fills
	// them.
	StaticSegmentBoxes.assign(staticCount, core::aabbox3d<f32>());
	u32 k = 0;
	for (const SBatch& batch : Batches)
		for (u32 j = 0; j < batch.StaticSegmentCount; ++j)
			setRecordBox(*recordAt(batch.FirstSegment + j), &StaticSegmentBoxes[k++]);
	return solid;
}

core::aabbox3d<f32> CBatchMesh::computeRangeBox(const SBatch& batch, const SSegment& record) const
{
	core::aabbox3d<f32> box;
	if (batch.MeshBuffer && batch.MeshBuffer->VertexStreams)
		batch.MeshBuffer->VertexStreams->computeBoundingBox(record.VertexStart, record.VertexEnd, box);
	return box;
}

// StaticSegmentCount is 0 until sort or load sets it, so an earlier call does nothing. A record
// without a box gets a pooled one, which it then owns.
void CBatchMesh::initStaticSegmentBoundingBoxes()
{
	for (const SBatch& batch : Batches)
		for (u32 j = 0; j < batch.StaticSegmentCount; ++j)
		{
			SSegment& r = *recordAt(batch.FirstSegment + j);
			if (!r.Box)
			{
				r.Box = memory::Aabbox3dfPool::malloc();
				r.OwnsBox = r.Box ? 1 : 0;
			}
			if (r.Box)
				*r.Box = computeRangeBox(batch, r);
		}
}

void CBatchMesh::updateBoundingBox() const
{
	if (StaticBoxDirty)
	{
		for (u32 i = 0; i < Batches.size(); ++i)
		{
			const SBatch& batch = Batches[i];
			core::aabbox3d<f32> united;
			for (u32 j = 0; j < batch.StaticSegmentCount; ++j)
			{
				const core::aabbox3d<f32> box = computeRangeBox(batch, *recordAt(batch.FirstSegment + j));
				if (j == 0)
					united = box;
				else
					united.addInternalBox(box);
			}
			if (i == 0)
				StaticBoundingBox = united;
			else
				StaticBoundingBox.addInternalBox(united);
		}
		BoundingBox = StaticBoundingBox;
		BoundingBoxTick = os::Timer::getTickCount();
		StaticBoxDirty = false;
	}
	if (DynamicBatchCount == 0)
		return;
	bool first = DynamicBatchCount >= Batches.size();
	if (!first)
		BoundingBox = StaticBoundingBox;
	for (const SBatch& batch : Batches)
		for (u32 j = batch.StaticSegmentCount; j < batch.getSegmentCount(); ++j)
		{
			const SSegment& r = *recordAt(batch.FirstSegment + j);
			if (!r.Box)
				continue;
			if (first)
				BoundingBox = *r.Box;
			else
				BoundingBox.addInternalBox(*r.Box);
			first = false;
		}
	BoundingBoxTick = os::Timer::getTickCount();
}

const core::aabbox3d<f32>& CBatchMesh::getBoundingBox() const
{
	// With dynamic batches the union is rebuilt once the tick has changed, so a source's box that
	// changes after this call shows from the next tick on.
	if (StaticBoxDirty || (DynamicBatchCount != 0 && BoundingBoxTick != os::Timer::getTickCount()))
		updateBoundingBox();
	return BoundingBox;
}

void CBatchMesh::setBoundingBox(const core::aabbox3d<f32>& box)
{
	BoundingBox = box;
	BoundingBoxTick = os::Timer::getTickCount();
}

void CBatchMesh::getIndexRange(u32& start, u32& end, const SSegment& segment) const
{
	// Ends at IndexEnd, not IndexLimit, which leaves out the unused part of a segment's reserve.
	start = segment.IndexStart;
	end = segment.IndexEnd;
}

// Dynamic segments and the rest

bool CBatchMesh::updateSegmentContent(u32 segmentId, const CMeshBuffer& source, u32 bakeFlags, bool passThrough,
	const boost::intrusive_ptr<video::CMaterial>& sourceMaterial,
	const boost::intrusive_ptr<video::CVertexAttributeMap>& sourceMap, const video::IVideoDriver* driver)
{
	if (segmentId >= SegmentTable.size())
		return false;
	SSegment& r = getSegment(segmentId);
	SBatch& batch = Batches[SegmentTable[segmentId].Batch];
	const video::CPrimitiveStream& p = source.PrimitiveStream;
	const u32 vertexCount = p.VertexEnd > p.VertexStart ? p.VertexEnd - p.VertexStart : 0;
	const u32 indexCount = 3 * p.getPrimitiveCount();
	// With no bake flags the geometry stays as it is and only the listener is told.
	if (bakeFlags != 0)
	{
		// The segment's reserve ends where the next segment begins.
		if (u64(r.VertexStart) + vertexCount > r.VertexLimit || u64(r.IndexStart) + indexCount > r.IndexLimit)
		{
			os::Printer::logf(ELL_ERROR, "Segment %u cannot take %u vertices and %u indices: it reserved %u and %u",
				segmentId, vertexCount, indexCount, u32(r.VertexLimit - r.VertexStart), r.IndexLimit - r.IndexStart);
			return false;
		}
		video::CMaterial* material = sourceMaterial.get();
		const u8 technique = material ? material->getTechnique() : 0;
		const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
		video::IShader* shader = renderer && technique < renderer->getTechniqueCount() && renderer->getPassCount(technique)
			? renderer->getTechniquePasses(technique)[0].Shader.get()
			: nullptr;
		if (shader && !shader->getBatchBaker())
			shader->initBatchBaker(shader->getHashValue());
		video::IBatchBaker* baker = shader ? shader->getBatchBaker().get() : nullptr;
		const video::CMaterial* batchMaterial = batch.Material.get();
		const video::CMaterialRenderer* batchRenderer = batchMaterial ? batchMaterial->getMaterialRenderer().get() : nullptr;
		const u8 batchTechnique = batchMaterial ? batchMaterial->getTechnique() : 0;
		const boost::intrusive_ptr<video::CVertexAttributeMap>* batchMap =
			batch.AttributeMap && batchRenderer ? &batch.AttributeMap->get(batchTechnique, 0) : nullptr;
		if (!baker || !batch.MeshBuffer || !sourceMap || !batchMap || !*batchMap)
		{
			os::Printer::logf(ELL_ERROR, "Segment %u has no baker for its source", segmentId);
			return false;
		}
		// The target is given in vertices and triangles, so IndexStart has to be a multiple of 3.
		baker->bake(source.VertexStreams, p, material, technique, sourceMap->getEntries(), batch.MeshBuffer->VertexStreams,
			batch.MeshBuffer->PrimitiveStream, batchMaterial, (*batchMap)->getEntries(), driver, p.VertexStart,
			p.VertexEnd, 0, p.getPrimitiveCount(), r.VertexStart, r.IndexStart / 3, bakeFlags);
		// The end moves and the limit stays. With vertices 100 to 140 reserved, a source of 30
		// sets the end to 130, and a later one of 40 still fits.
		r.VertexEnd = static_cast<u16>(r.VertexStart + vertexCount);
		r.IndexEnd = r.IndexStart + indexCount;
	}
	if (SegmentUpdateListener)
		SegmentUpdateListener->onSegmentUpdated(this, segmentId, bakeFlags != 0, passThrough);
	return true;
}

void CBatchMesh::quantizeComponents(bool shortNormals, bool quantizePositions, video::IVideoDriver* driver)
{
	// A batch with dynamic segments keeps its buffer, into which updateSegmentContent still bakes.
	// A null result leaves the old buffer in place.
	for (SBatch& batch : Batches)
		if (batch.MeshBuffer && batch.StaticSegmentCount == batch.getSegmentCount())
			if (boost::intrusive_ptr<CMeshBuffer> q =
					core::createQuantizedBuffer(*batch.MeshBuffer, shortNormals, quantizePositions, driver))
				batch.MeshBuffer = q;
}

void CBatchMesh::strip()
{
	Batches.shrink_to_fit();
	SegmentTable.shrink_to_fit();
	// Records point at the table: a moved table is pointed at again.
	SegmentRecords.shrink_to_fit();
	for (u32 i = 0; i < SegmentTable.size(); ++i)
		recordAt(i)->Table = &SegmentTable;
}

void CBatchMesh::clear()
{
	// Records are raw bytes without destructors, so sources and pooled boxes have to be given back
	// before the bytes go.
	for (u32 i = 0; i < SegmentTable.size() && u64(i + 1) * SegmentRecordSize <= SegmentRecords.size(); ++i)
		releaseRecord(*recordAt(i));
	Batches.clear();
	SegmentRecords.clear();
	SegmentTable.clear();
}

// save and load call this pair for each record. A derived mesh has to read back exactly as many
// bytes as it wrote, or the next record starts at the wrong place.
void CBatchMesh::saveSegmentExtraData(std::vector<u8>&, const SSegment&, bool) const
{
}

u32 CBatchMesh::loadSegmentExtraData(const u8*, u32, SSegment&, bool)
{
	return 0;
}

} // namespace scene
} // namespace pelune
