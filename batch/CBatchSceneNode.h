#ifndef PELUNE_BATCH_CBATCHSCENENODE_H
#define PELUNE_BATCH_CBATCHSCENENODE_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "batch/CBatchMesh.h"
#include "scene/IMeshSceneNode.h"

namespace pelune
{
namespace video
{
class IBuffer;
class IVideoDriver;
} // namespace video

namespace scene
{

struct SViewFrustum;

//! Draws a batch mesh: culls its segments one by one against the camera, registers the
//! solid batches and the transparent segments, and draws each batch's visible segments
//! with one call, keeping the gathered indices of solid batches while they stay valid.
class CBatchSceneNode : public IMeshSceneNode
{
public:
	//! A new empty mesh; the node's own culling is frustum_box.
	explicit CBatchSceneNode(s32 id);
	CBatchSceneNode(s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh, bool registerSolidBatchesOnce);
	CBatchSceneNode(s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh, CSceneManager* manager);
	CBatchSceneNode(s32 id, const boost::intrusive_ptr<CBatchMesh>& mesh);
	~CBatchSceneNode() override;

	//! "SegmentAutomaticCulling" (by name), "RegisterSolidBatchesOnce", "HasVisibleIndexCache"
	//! and three counts that are not read back.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	bool onRegisterSceneNode() override;
	//! data 0: every solid batch; below 0x10000: solid batch data - 1; else the segment
	//! (data >> 16) - 1 of batch data & 0xFFFF as a transparent segment.
	void render(void* data) override;
	const core::aabbox3d<f32>& getBoundingBox() const override;
	const core::aabbox3d<f32>& getTransformedBoundingBox() const override { return getBoundingBox(); }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override;
	E_SCENE_NODE_TYPE getType() const override { return NodeType; }
	//! The mesh stays: a batch node draws the mesh it was made with.
	void setMesh(const boost::intrusive_ptr<IMesh>&) override {}
	boost::intrusive_ptr<IMesh> getMesh() const override { return BatchMesh; }
	const boost::intrusive_ptr<CBatchMesh>& getBatchMesh() const { return BatchMesh; }

	//! Sorts and sets up the mesh; then postCompile unless skipPostCompile.
	virtual void setup(bool skipPostCompile, video::IVideoDriver* driver);
	//! Builds the visibility lists and the index cache for the mesh's batches.
	virtual void postCompile();
	virtual void preRegisterSceneNode() {}
	virtual bool isSegmentVisible(const CBatchMesh::SSegment& segment) const { return segment.Visible != 0; }
	//! Copies the listed segments' indices of batch into destination; returns their count.
	virtual u32 updateIndices(u32 batch, video::IBuffer& destination, const video::IBuffer& source);

	void setSegmentCulling(E_CULLING_TYPE mode) { SegmentCulling = mode; }
	E_CULLING_TYPE getSegmentCulling() const { return SegmentCulling; }
	void setRegisterSolidBatchesOnce(bool once) { RegisterSolidBatchesOnce = once; }
	void setVisibleIndexCache(bool on);
	bool hasVisibleIndexCache() const { return HasVisibleIndexCache; }
	//! Marks one batch's gathered indices stale; 0xFFFFFFFF rebuilds the whole cache.
	void invalidateVisibleIndexCache(u32 batch);
	u32 computeMaxIndices(u32 batch) const;
	u32 clearVisibleSegments();
	u32 updateInfo(u32 firstBatch, u32 endBatch);
	void renderSolidBatch(video::IVideoDriver* driver, u32 batch);
	void flushTransparentBatch(video::IVideoDriver* driver);
	void renderTransparentSegment(video::IVideoDriver* driver, u32 batch, u32 indexInBatch);
	void renderBatchBBoxes(video::IVideoDriver* driver, u32 batch);

	u32 getSolidBatchCount() const { return SolidBatchCount; }
	//! Segments listed for drawing in a batch (record positions of the mesh).
	u32 getVisibleCount(u32 batch) const { return batch < Visibility.size() ? Visibility[batch].VisibleCount : 0; }
	bool isBatchDirty(u32 batch) const { return batch < Visibility.size() && Visibility[batch].Dirty; }

	static const E_SCENE_NODE_TYPE NodeType = static_cast<E_SCENE_NODE_TYPE>(0x6E736162);

private:
	//! Per batch; the lists of record positions live in a second array.
	struct SBatchVisibility
	{
		u32 VisibleCount;
		u32 PreviousCount;
		u32 BatchTick;
		u32 Dirty;
		u32 ListOffset;
	};
	struct SIndexCacheHeader
	{
		u32 CachedIndexCount;
		u32 Capacity;
		u32 Offset;
	};

	void initDefaults();
	void listSegments(u32 batch, E_CULLING_TYPE mode, const SViewFrustum* frustum, u32 tick);
	void listSegment(u32 batch, CBatchMesh::SSegment& segment, u32 tick);
	void registerSolidBatches(u32 tick);
	void registerTransparentBatches(u32 tick);
	//! Gathers the batch's listed indices into memory and draws them.
	void drawGathered(video::IVideoDriver* driver, u32 batch, u16* memory, u32 capacity, bool gather, u32& count);

	boost::intrusive_ptr<CBatchMesh> BatchMesh;
	E_CULLING_TYPE SegmentCulling;
	u32 MaxSolidIndexCount;
	u32 MaxTransparentIndexCount;
	u32 SolidBatchCount;
	bool RegisterSolidBatchesOnce;
	boost::intrusive_ptr<video::IBuffer> TransparentIndexBuffer;
	bool HasVisibleIndexCache;
	std::vector<SIndexCacheHeader> CacheHeaders;
	std::vector<u16> CacheStorage;
	std::vector<SBatchVisibility> Visibility;
	std::vector<u32> SegmentLists;
	u32 PendingTransparentBatch;
};

} // namespace scene
} // namespace pelune

#endif
