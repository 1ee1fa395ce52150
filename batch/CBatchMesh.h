#ifndef PELUNE_BATCH_CBATCHMESH_H
#define PELUNE_BATCH_CBATCHMESH_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "core/aabbox3d.h"
#include "scene/IMesh.h"

namespace pelune
{
namespace io
{
class IReadFile;
class IWriteFile;
} // namespace io

namespace video
{
class CMaterial;
class CMaterialVertexAttributeMap;
class CVertexAttributeMap;
class IVideoDriver;
} // namespace video

namespace scene
{

class CMeshBuffer;
class CBatchMesh;
class IBatchMaterialArchive;

//! Told when a dynamic segment's content was baked again.
class ISegmentUpdateListener
{
public:
	virtual ~ISegmentUpdateListener() {}
	virtual void onSegmentUpdated(CBatchMesh* mesh, u32 segmentId, bool baked, bool passThrough) = 0;
};

//! A compiled static scene: batches, each one mesh buffer drawn with one material, and in
//! every batch the segments, each the contiguous vertex and index range of one captured
//! draw and the unit of culling. Static segments never change; dynamic ones keep their
//! source mesh buffer and can be baked again.
class CBatchMesh : public IMesh
{
public:
	//! Where a segment id currently sits.
	struct SSegmentInfo
	{
		u32 Batch;
		u32 IndexInBatch;
	};

	//! The fixed part of a segment record; a derived mesh's extra data follows it.
	struct SSegment
	{
		const std::vector<SSegmentInfo>* Table;
		u32 Id;
		//! Dynamic segments: the mesh buffer that produced it (one reference); null when static.
		CMeshBuffer* Source;
		core::aabbox3d<f32>* Box;
		u32 IndexStart;
		u32 IndexEnd;
		u32 IndexLimit;
		u32 VisibleTick;
		u8 Visible;
		u8 OwnsBox;
		s16 Layer;
		u16 VertexStart;
		u16 VertexEnd;
		u16 VertexLimit;
	};

	struct SBatch
	{
		boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
		boost::intrusive_ptr<video::CMaterial> Material;
		boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
		u32 FirstSegment = 0;
		u32 EndSegment = 0;
		u32 StaticSegmentCount = 0;

		u32 getSegmentCount() const { return EndSegment - FirstSegment; }
	};

	//! Vertices a batch may hold: all of its indices are 16-bit.
	static const u32 MaxBatchVertices = 65535;
	//! Returned by addSegment for a segment that would not fit its batch.
	static const u32 InvalidSegment = 0xFFFFFFFFu;

	//! Records of sizeof(SSegment) plus extraBytes (rounded to the record alignment).
	explicit CBatchMesh(u32 extraBytes = 0);

	// IMesh
	boost::intrusive_ptr<IMesh> clone() const override { return nullptr; }
	u32 getMeshBufferCount() const override { return static_cast<u32>(Batches.size()); }
	boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	//! Recomputed when the static box is stale, or once per tick while dynamic segments exist.
	const core::aabbox3d<f32>& getBoundingBox() const override;
	//! Holds for the rest of the tick.
	void setBoundingBox(const core::aabbox3d<f32>& box) override;

	// Building
	u32 addBatch();
	//! Appends a segment to the last batch; InvalidSegment (with a log line) without a batch
	//! or when the batch would pass MaxBatchVertices.
	u32 addSegment(u32 vertexCount, u32 indexCount, s16 layer);
	//! The batch's geometry, a clone of material under a random name and the attribute map
	//! of the clone's renderer over the buffer's streams.
	void setBuffer(u32 batch, const boost::intrusive_ptr<CMeshBuffer>& meshBuffer,
		const boost::intrusive_ptr<video::CMaterial>& material);
	//! Makes a segment dynamic: it keeps box (not owned) and a reference to source.
	void setSegmentSource(u32 segmentId, CMeshBuffer* source, core::aabbox3d<f32>* box);

	// Set-up
	//! Solid batches first; static records before dynamic ones with the geometry compacted
	//! to match. Returns the number of solid batches.
	u32 sort(video::IVideoDriver* driver);
	u32 sortBatches(video::IVideoDriver* driver, std::vector<u32>& permutation);
	void updateBoundingBox() const;
	void initStaticSegmentBoundingBoxes();
	virtual void init() {}

	// Queries
	u32 getBatchCount() const { return static_cast<u32>(Batches.size()); }
	const SBatch& getBatch(u32 index) const { return Batches[index]; }
	u32 getSegmentCount() const { return static_cast<u32>(SegmentTable.size()); }
	u32 getSegmentRecordSize() const { return SegmentRecordSize; }
	u32 getDynamicBatchCount() const { return DynamicBatchCount; }
	const core::aabbox3d<f32>& getStaticBoundingBox() const { return StaticBoundingBox; }
	const SSegmentInfo& getSegmentInfo(u32 segmentId) const { return SegmentTable[segmentId]; }
	//! The record at a position of the record array.
	SSegment& getSegmentRecord(u32 position) { return *recordAt(position); }
	const SSegment& getSegmentRecord(u32 position) const { return *recordAt(position); }
	//! The record of a segment id.
	SSegment& getSegment(u32 segmentId);
	static bool isTransparent(const video::CMaterial* material);
	virtual void getIndexRange(u32& start, u32& end, const SSegment& segment) const;

	//! Bakes a dynamic segment again from its source, within the range reserved for it;
	//! false (with a log line) when the source does not fit.
	bool updateSegmentContent(u32 segmentId, const CMeshBuffer& source, u32 bakeFlags, bool passThrough,
		const boost::intrusive_ptr<video::CMaterial>& sourceMaterial,
		const boost::intrusive_ptr<video::CVertexAttributeMap>& sourceMap, const video::IVideoDriver* driver);
	void setSegmentUpdateListener(ISegmentUpdateListener* listener) { SegmentUpdateListener = listener; }
	//! Quantised buffers for the batches whose segments are all static.
	void quantizeComponents(bool shortNormals, bool quantizePositions, video::IVideoDriver* driver);
	void strip();
	void clear();

	// Baked batch files
	//! A stored zip of the set-up mesh and its batch materials (through the material
	//! archive, material i being batch i's). order 1 writes every value byte-swapped; 0 and
	//! 2 the machine's order. False (with a log line) when something cannot be written.
	virtual bool save(io::IWriteFile* file, video::IVideoDriver* driver, u32 order, bool reserved,
		bool writeStreamingInfo);
	//! Fills an empty mesh; false (with a log line, the mesh left empty) for a file that is
	//! not a complete, consistent baked batch file.
	virtual bool load(io::IReadFile* file, video::IVideoDriver* driver);
	//! Appends the extra data of a record (nothing here).
	virtual void saveSegmentExtraData(std::vector<u8>& out, const SSegment& segment, bool swap) const;
	//! Reads a record's extra data from the size bytes at data; the bytes taken, or
	//! InvalidSegment when they are not valid.
	virtual u32 loadSegmentExtraData(const u8* data, u32 size, SSegment& segment, bool swap);
	//! The store of batch materials that save and load use (null: the built-in one).
	static void setMaterialArchive(IBatchMaterialArchive* archive);
	static IBatchMaterialArchive* getMaterialArchive();

protected:
	~CBatchMesh() override;

private:
	SSegment* recordAt(u32 position) { return reinterpret_cast<SSegment*>(SegmentRecords.data() + position * SegmentRecordSize); }
	const SSegment* recordAt(u32 position) const
	{
		return reinterpret_cast<const SSegment*>(SegmentRecords.data() + position * SegmentRecordSize);
	}
	void setRecordBox(SSegment& record, core::aabbox3d<f32>* box);
	void releaseRecord(SSegment& record);
	void moveDynamicRecordsBack(SBatch& batch);
	//! Vertices and indices follow the records' new order, from vertex and index 0 on.
	void compactBatchGeometry(SBatch& batch);
	void rewriteTable(u32 batchIndex);
	core::aabbox3d<f32> computeRangeBox(const SBatch& batch, const SSegment& record) const;

	std::vector<u8> SegmentRecords;
	std::vector<SSegmentInfo> SegmentTable;
	std::vector<SBatch> Batches;
	std::vector<core::aabbox3d<f32> > StaticSegmentBoxes;
	mutable core::aabbox3d<f32> StaticBoundingBox;
	mutable core::aabbox3d<f32> BoundingBox;
	u32 DynamicBatchCount;
	mutable u32 BoundingBoxTick;
	u32 SegmentRecordSize;
	mutable bool StaticBoxDirty;
	ISegmentUpdateListener* SegmentUpdateListener;
};

} // namespace scene
} // namespace pelune

#endif
