/*
 * Turns a mesh of many small segments into few draw calls. On registration the segments are culled
 * into per-batch lists, and solid batches and transparent segments are handed to the scene
 * manager; render then decodes what was handed over and copies the listed index ranges into one
 * buffer per draw. Solid lists last from registration to drawing, while transparent lists are
 * emptied at registration and filled again in drawing order. The lists must be sized for the
 * current batch count, so registration runs postCompile when the sizes differ. Tick stamps and
 * counts decide whether copied solid indices can be reused.
 */
#include "batch/CBatchSceneNode.h"

#include <algorithm>
#include <cstring>

#include "core/attributes/IAttributes.h"
#include "core/os.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "scene/SViewFrustum.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace scene
{

namespace
{

// Above every valid batch index, so it serves as a solid count not yet worked out, as no pending
// transparent batch, and as the request for the whole cache in invalidateVisibleIndexCache.
const u32 BatchNodeUnknown = 0xFFFFFFFFu;
const s32 BatchNodeOwnLayer = 0x7FFFFFFF;

// An overlap test rather than containment: the boxes pass when their ranges meet on all three
// axes. Touching counts, so X ranges 0..10 and 10..12 still pass.
bool batchNodeInsideBox(const core::aabbox3d<f32>& frustumBox, const core::aabbox3d<f32>& box)
{
	return frustumBox.MinEdge.X <= box.MaxEdge.X && frustumBox.MinEdge.Y <= box.MaxEdge.Y &&
		   frustumBox.MinEdge.Z <= box.MaxEdge.Z && frustumBox.MaxEdge.X >= box.MinEdge.X &&
		   frustumBox.MaxEdge.Y >= box.MinEdge.Y && frustumBox.MaxEdge.Z >= box.MinEdge.Z;
}

// Tests only the corner lying furthest against the normal; if that one is in front of the plane,
// the whole box is. With normal (1,0,0) and D -10, a box spanning X 12..15 gives 12 - 10 = 2 and
// is outside, while 8..15 gives -2 and stays.
bool batchNodeOutsidePlane(const core::plane3d<f32>& plane, const core::aabbox3d<f32>& box)
{
	const core::vector3d<f32> p(plane.Normal.X >= 0.0f ? box.MinEdge.X : box.MaxEdge.X,
		plane.Normal.Y >= 0.0f ? box.MinEdge.Y : box.MaxEdge.Y, plane.Normal.Z >= 0.0f ? box.MinEdge.Z : box.MaxEdge.Z);
	return plane.Normal.dotProduct(p) + plane.D > 0.0f;
}

bool batchNodeSegmentPasses(E_CULLING_TYPE mode, const SViewFrustum* frustum, const core::aabbox3d<f32>* box)
{
	// Sphere mode does no test per segment, so it lists the same segments as no culling.
	if (mode == EAC_OFF || mode == EAC_FRUSTUM_SPHERE)
		return true;
	// Without a frustum or a box there is nothing to test against, so the segment is kept rather
	// than lost from the picture.
	if (!frustum || !box)
		return true;
	if (mode == EAC_BOX)
		return batchNodeInsideBox(frustum->BoundingBox, *box);
	if (mode == EAC_FRUSTUM_BOX)
	{
		for (u32 i = 0; i < SViewFrustum::VF_PLANE_COUNT; ++i)
			if (batchNodeOutsidePlane(frustum->Planes[i], *box))
				return false;
		return true;
	}
	// listSegments lets only five modes through, so what arrives here is EAC_FRUSTUM_BOX_3. Three
	// planes are cheaper than the full set but may keep segments that the other planes would
	// reject.
	for (u32 i : {2u, 3u, 0u})
		if (batchNodeOutsidePlane(frustum->Planes[i], *box))
			return false;
	return true;
}

// Gives null when the batch lacks a material or an attribute map; otherwise the maps belong to the
// technique the material currently selects.
const boost::intrusive_ptr<video::CVertexAttributeMap>* batchNodePassMap(const CBatchMesh::SBatch& batch)
{
	const video::CMaterial* material = batch.Material.get();
	return material && batch.AttributeMap
			   ? batch.AttributeMap->getDriverMaps(material->getMaterialRenderer().get(), material->getTechnique())
			   : nullptr;
}

} // namespace

CBatchSceneNode::CBatchSceneNode(s32 id)
	: IMeshSceneNode(id, core::vector3d<f32>(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3d<f32>(1, 1, 1)),
	  BatchMesh(new CBatchMesh())
{
	initDefaults();
	setAutomaticCulling(EAC_FRUSTUM_BOX);
}

CBatchSceneNode::CBatchSceneNode(s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh, bool registerSolidBatchesOnce)
	: IMeshSceneNode(id, core::vector3d<f32>(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3d<f32>(1, 1, 1)),
	  BatchMesh(mesh)
{
	initDefaults();
	// Must follow initDefaults, which sets this flag to true and would overwrite the argument.
	RegisterSolidBatchesOnce = registerSolidBatchesOnce;
}

CBatchSceneNode::CBatchSceneNode(s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh, CSceneManager* manager)
	: IMeshSceneNode(id, core::vector3d<f32>(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3d<f32>(1, 1, 1)),
	  BatchMesh(mesh)
{
	initDefaults();
	setSceneManager(manager);
}

CBatchSceneNode::CBatchSceneNode(s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh)
	: IMeshSceneNode(id, core::vector3d<f32>(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3d<f32>(1, 1, 1)),
	  BatchMesh(mesh)
{
	initDefaults();
}

CBatchSceneNode::~CBatchSceneNode() = default;

void CBatchSceneNode::initDefaults()
{
	SegmentCulling = EAC_FRUSTUM_BOX;
	MaxSolidIndexCount = 0;
	MaxTransparentIndexCount = 0;
	// Left unknown so that postCompile can find the boundary itself when setup has not supplied it
	// from the sort.
	SolidBatchCount = BatchNodeUnknown;
	RegisterSolidBatchesOnce = true;
	HasVisibleIndexCache = true;
	PendingTransparentBatch = BatchNodeUnknown;
}

const core::aabbox3d<f32>& CBatchSceneNode::getBoundingBox() const
{
	return BatchMesh->getBoundingBox();
}

boost::intrusive_ptr<video::CMaterial> CBatchSceneNode::getMaterial(u32 index) const
{
	return BatchMesh->getMaterial(index);
}

u32 CBatchSceneNode::getMaterialCount() const
{
	return BatchMesh->getMeshBufferCount();
}

// Set-up

void CBatchSceneNode::setup(bool skipPostCompile, video::IVideoDriver* driver)
{
	// The sort result is both the number of solid batches and the index of the first transparent
	// one, which is why it also seeds the pending batch.
	SolidBatchCount = PendingTransparentBatch = BatchMesh->sort(driver);
	BatchMesh->updateBoundingBox();
	BatchMesh->initStaticSegmentBoundingBoxes();
	BatchMesh->init();
	if (!skipPostCompile)
		postCompile();
}

// Sizes everything that depends on the mesh's batches: visibility records, segment lists, index
// maxima and the cache. It has to run again after the batch count changes, because the other
// methods index these arrays by batch.
void CBatchSceneNode::postCompile()
{
	const u32 batchCount = BatchMesh->getBatchCount();
	if (SolidBatchCount == BatchNodeUnknown)
	{
		// Solid batches must come before transparent ones. The first transparent batch marks the
		// boundary, and without one every batch counts as solid.
		SolidBatchCount = batchCount;
		for (u32 i = 0; i < batchCount; ++i)
			if (CBatchMesh::isTransparent(BatchMesh->getBatch(i).Material.get()))
			{
				SolidBatchCount = i;
				break;
			}
		PendingTransparentBatch = SolidBatchCount;
	}
	// Records start dirty, so the first cached draw of a batch gathers its indices.
	Visibility.assign(batchCount, SBatchVisibility{0, 0, 0, 1, 0});
	u32 offset = 0;
	for (u32 i = 0; i < batchCount; ++i)
	{
		// All lists share one array, each batch owning one slot per segment. Segment counts 3, 5
		// and 2 give offsets 0, 3 and 8 and a total of 10 slots.
		Visibility[i].ListOffset = offset;
		offset += BatchMesh->getBatch(i).getSegmentCount();
	}
	SegmentLists.assign(offset, 0);
	MaxSolidIndexCount = 0;
	MaxTransparentIndexCount = 0;
	for (u32 i = 0; i < batchCount; ++i)
	{
		const CMeshBuffer* mb = BatchMesh->getBatch(i).MeshBuffer.get();
		const u32 count = mb ? mb->PrimitiveStream.IndexCount : 0;
		// The largest full index count of each kind is kept, because any selection of a batch's
		// segments then fits a scratch buffer of that size as long as their ranges do not overlap.
		u32& max = i < SolidBatchCount ? MaxSolidIndexCount : MaxTransparentIndexCount;
		max = std::max(max, count);
	}
	invalidateVisibleIndexCache(BatchNodeUnknown);
}

void CBatchSceneNode::setVisibleIndexCache(bool on)
{
	// Set before the call below, since invalidateVisibleIndexCache returns at once while the flag
	// is off.
	HasVisibleIndexCache = on;
	if (on && BatchMesh->getBatchCount() != 0)
		invalidateVisibleIndexCache(BatchNodeUnknown);
	else if (!on)
	{
		// With no headers left, renderSolidBatch gathers into a temporary buffer on every draw.
		CacheHeaders.clear();
		CacheStorage.clear();
	}
}

void CBatchSceneNode::invalidateVisibleIndexCache(u32 batch)
{
	if (!HasVisibleIndexCache)
		return;
	if (batch != BatchNodeUnknown)
	{
		// Marking one batch leaves its storage in place; its indices are gathered again at its
		// next cached draw.
		if (batch < Visibility.size())
			Visibility[batch].Dirty = 1;
		return;
	}
	if (SolidBatchCount == BatchNodeUnknown || SolidBatchCount == 0)
		return;
	CacheHeaders.clear();
	u32 offset = 0;
	for (u32 i = 0; i < SolidBatchCount && i < BatchMesh->getBatchCount(); ++i)
	{
		const CMeshBuffer* mb = BatchMesh->getBatch(i).MeshBuffer.get();
		const u32 capacity = mb ? mb->PrimitiveStream.IndexCount : 0;
		// Each solid batch gets room for its full index count in one shared array. Capacities 300
		// and 120 give offsets 0 and 300 and 420 entries in total. Offsets are stored instead of
		// pointers because the assign below may move the storage.
		CacheHeaders.push_back(SIndexCacheHeader{0, capacity, offset});
		offset += capacity;
		if (i < Visibility.size())
			Visibility[i].Dirty = 1;
	}
	CacheStorage.assign(offset, 0);
}

// Registration

u32 CBatchSceneNode::clearVisibleSegments()
{
	// Only the counts are reset. PreviousCount and the ticks must survive, as they are compared
	// with the new lists to find changes.
	for (SBatchVisibility& v : Visibility)
		v.VisibleCount = 0;
	return static_cast<u32>(Visibility.size());
}

void CBatchSceneNode::listSegment(u32 batch, CBatchMesh::SSegment& segment, u32 tick)
{
	SBatchVisibility& v = Visibility[batch];
	// A stamp that differs from the batch's last tick is taken to mean that the segment was not in
	// the previous list, so the cached indices no longer match. The comparison has to come before
	// the new stamp is written.
	if (v.BatchTick != segment.VisibleTick)
		v.Dirty = 1;
	segment.VisibleTick = tick;
	SegmentLists[v.ListOffset + v.VisibleCount++] = segment.Id;
}

void CBatchSceneNode::listSegments(u32 batch, E_CULLING_TYPE mode, const SViewFrustum* frustum, u32 tick)
{
	const CBatchMesh::SBatch& b = BatchMesh->getBatch(batch);
	if (mode != EAC_OFF && mode != EAC_BOX && mode != EAC_FRUSTUM_BOX && mode != EAC_FRUSTUM_SPHERE &&
		mode != EAC_FRUSTUM_BOX_3)
		return;
	// Every mode fills the list: the draw gathers from it whether or not the cache is on.
	for (u32 k = 0; k < b.getSegmentCount(); ++k)
	{
		CBatchMesh::SSegment& segment = BatchMesh->getSegmentRecord(b.FirstSegment + k);
		// The stamp also keeps a segment from being listed twice in one tick, which holds the list
		// within the batch's slots.
		if (segment.VisibleTick == tick || !isSegmentVisible(segment))
			continue;
		if (batchNodeSegmentPasses(mode, frustum, segment.Box))
			listSegment(batch, segment, tick);
	}
}

// Finishes the lists of a range of batches before drawing and returns how many segments they hold,
// so that the caller can skip registration at zero.
u32 CBatchSceneNode::updateInfo(u32 firstBatch, u32 endBatch)
{
	const u32 tick = os::Timer::getTickCount();
	u32 total = 0;
	for (u32 i = firstBatch; i < endBatch && i < Visibility.size(); ++i)
	{
		SBatchVisibility& v = Visibility[i];
		if (v.VisibleCount == 0)
			continue;
		v.BatchTick = tick;
		// Catches segments that left the view, which the stamps cannot show. If A, B and C were
		// drawn and now only A and B are listed, both stamps match but 2 differs from 3. If D
		// replaces C, the counts agree and D's old stamp marks the batch instead.
		if (v.VisibleCount != v.PreviousCount)
			v.Dirty = 1;
		total += v.VisibleCount;
	}
	return total;
}

void CBatchSceneNode::registerSolidBatches(u32 tick)
{
	for (u32 i = 0; i < SolidBatchCount && i < Visibility.size(); ++i)
	{
		SBatchVisibility& v = Visibility[i];
		// The index is passed plus one because a null value tells render to draw all solid
		// batches.
		if (v.VisibleCount != 0)
			SceneManager->registerNodeForRendering(this, BatchMesh->getBatch(i).Material,
				reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)), ESNRP_SOLID, nullptr, BatchNodeOwnLayer);
		v.BatchTick = tick;
		if (v.PreviousCount != v.VisibleCount)
			v.Dirty = 1;
	}
}

void CBatchSceneNode::registerTransparentBatches(u32 tick)
{
	for (u32 i = SolidBatchCount; i < Visibility.size(); ++i)
	{
		SBatchVisibility& v = Visibility[i];
		const CBatchMesh::SBatch& batch = BatchMesh->getBatch(i);
		for (u32 k = 0; k < v.VisibleCount; ++k)
		{
			const u32 id = SegmentLists[v.ListOffset + k];
			const CBatchMesh::SSegment& segment = BatchMesh->getSegment(id);
			core::aabbox3d<f32> box;
			// A segment without a stored box has one computed from its own vertex range, so that
			// its entry still has a centre.
			if (segment.Box)
				box = *segment.Box;
			else if (batch.MeshBuffer && batch.MeshBuffer->VertexStreams)
				batch.MeshBuffer->VertexStreams->computeBoundingBox(segment.VertexStart, segment.VertexEnd, box);
			const core::vector3d<f32> centre = box.getCenter();
			const u32 indexInBatch = BatchMesh->getSegmentInfo(id).IndexInBatch;
			// The batch goes in the low 16 bits and the segment's place plus one above them. Batch
			// 3 with place 4 gives 0x50003, which render splits back into 3 and 5 - 1. The added
			// one keeps the value at 0x10000 or more, apart from the solid range; the batch index
			// must fit in 16 bits.
			const uintptr_t data = i | (uintptr_t(indexInBatch + 1) << 16);
			SceneManager->registerNodeForRendering(this, batch.Material, reinterpret_cast<void*>(data), ESNRP_TRANSPARENT,
				&centre, segment.Layer);
		}
		v.BatchTick = tick;
		// The list is handed back empty because renderTransparentSegment fills it again in the
		// order in which the segments are drawn.
		v.VisibleCount = 0;
	}
}

bool CBatchSceneNode::onRegisterSceneNode()
{
	if (!isVisible() || !SceneManager)
		return true;
	preRegisterSceneNode();
	// Checked after the hook, so a batch count changed there is picked up before any list is
	// written.
	if (Visibility.size() != BatchMesh->getBatchCount())
		postCompile();
	// Done before the culling test, so a culled node does not keep the lists of an earlier frame.
	clearVisibleSegments();
	if (SceneManager->isCulled(this))
		return true;
	// Stays off when the scene manager's culling is disabled, and then every segment that reports
	// itself visible is listed.
	E_CULLING_TYPE mode = EAC_OFF;
	const bool culling = SceneManager->isCullingEnabled();
	if (culling)
	{
		mode = SegmentCulling;
		// Scene culling is off only while this node registers its entries; the saved value is put
		// back at the end.
		SceneManager->setCullingEnabled(false);
	}
	const ICameraSceneNode* camera = SceneManager->getActiveCamera();
	const SViewFrustum* frustum = camera ? camera->getViewFrustum() : nullptr;
	const u32 tick = os::Timer::getTickCount();
	for (u32 i = 0; i < Visibility.size(); ++i)
		listSegments(i, mode, frustum, tick);
	if (RegisterSolidBatchesOnce)
	{
		// One entry with null data stands for all solid batches, and it is left out when none of
		// their segments is listed.
		if (SolidBatchCount != 0 && updateInfo(0, SolidBatchCount) != 0)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_AUTOMATIC, nullptr, BatchNodeOwnLayer);
	}
	else
		registerSolidBatches(tick);
	registerTransparentBatches(tick);
	SceneManager->setCullingEnabled(culling);
	return true;
}

// Drawing

u32 CBatchSceneNode::computeMaxIndices(u32 batch) const
{
	if (batch >= Visibility.size())
		return 0;
	const SBatchVisibility& v = Visibility[batch];
	u32 count = 0;
	for (u32 k = 0; k < v.VisibleCount; ++k)
	{
		const CBatchMesh::SSegment& s = BatchMesh->getSegment(SegmentLists[v.ListOffset + k]);
		count += s.IndexEnd - s.IndexStart;
	}
	return count;
}

u32 CBatchSceneNode::updateIndices(u32 batch, video::IBuffer& destination, const video::IBuffer& source)
{
	if (batch >= Visibility.size())
		return 0;
	SBatchVisibility& v = Visibility[batch];
	u16* out = static_cast<u16*>(destination.map(video::EBMA_WRITE_CLIENT));
	const u16* in = static_cast<const u16*>(source.map(video::EBRMA_READ_CLIENT));
	u32 written = 0;
	// Indices are 16 bits wide, so the byte sizes are halved to count them.
	const u32 capacity = destination.getSize() / 2;
	const u32 available = source.getSize() / 2;
	for (u32 k = 0; out && in && k < v.VisibleCount; ++k)
	{
		const CBatchMesh::SSegment& s = BatchMesh->getSegment(SegmentLists[v.ListOffset + k]);
		// A range that is reversed, runs past the source or would overflow the destination is
		// skipped whole, and later segments are still tried.
		if (s.IndexEnd > available || s.IndexEnd < s.IndexStart || written + (s.IndexEnd - s.IndexStart) > capacity)
			continue;
		// Values are copied unchanged, since they still address the batch's full vertex streams,
		// which drawGathered binds.
		std::memcpy(out + written, in + s.IndexStart, (s.IndexEnd - s.IndexStart) * sizeof(u16));
		written += s.IndexEnd - s.IndexStart;
	}
	if (out)
		destination.unmap();
	if (in)
		source.unmap();
	v.Dirty = 0;
	return written;
}

// The count is passed by reference so it can live in the cache header: a gather stores it there,
// and a later draw without one reuses both count and memory.
void CBatchSceneNode::drawGathered(video::IVideoDriver* driver, u32 batch, u16* memory, u32 capacity, bool gather,
	u32& count)
{
	const CBatchMesh::SBatch& b = BatchMesh->getBatch(batch);
	if (!b.MeshBuffer || !b.Material)
		return;
	boost::intrusive_ptr<video::IBuffer> indices =
		driver->createBuffer(video::EBT_INDEX, video::EBU_CLIENT, capacity * 2, memory, false);
	if (!indices)
		return;
	if (gather)
		count = updateIndices(batch, *indices, *b.MeshBuffer->PrimitiveStream.IndexBuffer);
	const video::CPrimitiveStream& p = b.MeshBuffer->PrimitiveStream;
	const video::CPrimitiveStream stream(indices, 0, count, p.VertexStart, p.VertexEnd,
		static_cast<video::E_INDEX_TYPE>(p.IndexType), static_cast<video::E_PRIMITIVE_TYPE>(p.PrimitiveType));
	driver->setMaterial(b.Material, b.Material->getTechnique(), batchNodePassMap(b));
	driver->draw(b.MeshBuffer->VertexStreams, stream, nullptr);
}

void CBatchSceneNode::renderSolidBatch(video::IVideoDriver* driver, u32 batch)
{
	if (batch >= Visibility.size())
		return;
	SBatchVisibility& v = Visibility[batch];
	if (v.VisibleCount != 0 && BatchMesh->getBatch(batch).MeshBuffer)
	{
		if (HasVisibleIndexCache && batch < CacheHeaders.size())
		{
			SIndexCacheHeader& h = CacheHeaders[batch];
			if (h.Capacity != 0)
				drawGathered(driver, batch, CacheStorage.data() + h.Offset, h.Capacity, v.Dirty != 0, h.CachedIndexCount);
		}
		else
		{
			// The recorded maximum is preferred because it avoids summing the list again for each
			// draw.
			const u32 size = MaxSolidIndexCount ? MaxSolidIndexCount : computeMaxIndices(batch);
			if (size != 0)
			{
				std::vector<u16> scratch(size);
				u32 count = 0;
				drawGathered(driver, batch, scratch.data(), size, true, count);
			}
		}
	}
	// Recorded even when nothing was drawn, so a batch that comes back into view differs in count
	// and is gathered anew.
	v.PreviousCount = v.VisibleCount;
}

// Draws the segments collected so far for the pending batch in one call, then empties the list so
// that a new run can start. An index outside the batches means nothing is pending.
void CBatchSceneNode::flushTransparentBatch(video::IVideoDriver* driver)
{
	const u32 batch = PendingTransparentBatch;
	if (batch >= Visibility.size())
		return;
	SBatchVisibility& v = Visibility[batch];
	if (v.VisibleCount != 0)
	{
		const u32 size = MaxTransparentIndexCount ? MaxTransparentIndexCount : computeMaxIndices(batch);
		if (size != 0)
		{
			std::vector<u16> scratch(size);
			u32 count = 0;
			drawGathered(driver, batch, scratch.data(), size, true, count);
		}
	}
	v.VisibleCount = 0;
}

void CBatchSceneNode::renderTransparentSegment(video::IVideoDriver* driver, u32 batch, u32 indexInBatch)
{
	if (batch >= Visibility.size() || indexInBatch >= BatchMesh->getBatch(batch).getSegmentCount())
		return;
	SBatchVisibility& v = Visibility[batch];
	// An empty list means a new run begins, so the batch collected before it must be drawn first
	// to keep the drawing order.
	if (v.VisibleCount == 0)
	{
		flushTransparentBatch(driver);
		PendingTransparentBatch = batch;
	}
	CBatchMesh::SSegment& segment = BatchMesh->getSegmentRecord(BatchMesh->getBatch(batch).FirstSegment + indexInBatch);
	if (v.BatchTick != segment.VisibleTick)
		v.Dirty = 1;
	segment.VisibleTick = os::Timer::getTickCount();
	if (v.VisibleCount < BatchMesh->getBatch(batch).getSegmentCount())
		SegmentLists[v.ListOffset + v.VisibleCount++] = segment.Id;
	// Another node is drawn next, or none, so the run cannot wait any longer: holding it back
	// would put these segments behind that node's drawing.
	if (SceneManager->getNextRenderedNode() != this)
		flushTransparentBatch(driver);
}

void CBatchSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// Set before any branch, because a transparent call may draw segments collected by earlier
	// calls for this same node.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	video::SScopedDriverOption noBatching(driver, video::EVDO_BATCHING);
	const uintptr_t value = reinterpret_cast<uintptr_t>(data);
	if (value == 0)
	{
		for (u32 i = 0; i < SolidBatchCount && i < Visibility.size(); ++i)
			renderSolidBatch(driver, i);
	}
	else if (value < 0x10000)
		renderSolidBatch(driver, static_cast<u32>(value - 1));
	else
		renderTransparentSegment(driver, static_cast<u32>(value & 0xFFFF), static_cast<u32>((value >> 16) - 1));
}

void CBatchSceneNode::renderBatchBBoxes(video::IVideoDriver* driver, u32 batch)
{
	if (!driver || batch >= Visibility.size())
		return;
	if (boost::intrusive_ptr<video::CMaterial> material =
			driver->getMaterialRendererManager()->createMaterialInstance(static_cast<video::E_MATERIAL_TYPE>(0)))
		driver->setMaterial(material, 0);
	const SBatchVisibility& v = Visibility[batch];
	// Shows only what is listed at the moment, so a transparent batch has boxes only between its
	// first collected segment and its flush.
	for (u32 k = 0; k < v.VisibleCount; ++k)
		if (const core::aabbox3d<f32>* box = BatchMesh->getSegment(SegmentLists[v.ListOffset + k]).Box)
			driver->draw3DBox(*box, video::SColor(0xFF00FF00));
}

// Attributes

void CBatchSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	IMeshSceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	out->addEnum("SegmentAutomaticCulling", getCullingTypePosition(SegmentCulling), AutomaticCullingNames, false);
	out->addBool("RegisterSolidBatchesOnce", RegisterSolidBatchesOnce, false);
	out->addBool("HasVisibleIndexCache", HasVisibleIndexCache, false);
	out->addInt("Max index count (solid)", static_cast<s32>(MaxSolidIndexCount), true);
	out->addInt("Max index count (transparent)", static_cast<s32>(MaxTransparentIndexCount), true);
	out->addInt("Solid batch count", static_cast<s32>(SolidBatchCount), true);
}

void CBatchSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	IMeshSceneNode::deserializeAttributes(in, options);
	if (!in)
		return;
	// Attributes that are absent leave the current settings alone.
	if (in->existsAttribute("SegmentAutomaticCulling"))
		SegmentCulling = getCullingTypeAt(in->getEnum("SegmentAutomaticCulling", AutomaticCullingNames));
	if (in->existsAttribute("RegisterSolidBatchesOnce"))
		RegisterSolidBatchesOnce = in->getBool("RegisterSolidBatchesOnce");
	if (in->existsAttribute("HasVisibleIndexCache"))
	{
		const bool cache = in->getBool("HasVisibleIndexCache");
		// Goes through the setter so that storage is built or freed along with the flag, and only
		// on a change, since a rebuild throws away the gathered indices.
		if (cache != HasVisibleIndexCache)
			setVisibleIndexCache(cache);
	}
}

} // namespace scene
} // namespace pelune
