#ifndef PELUNE_BATCH_CBATCHDRIVER_H
#define PELUNE_BATCH_CBATCHDRIVER_H

#include <vector>

#include "batch/STriangleRecord.h"
#include "core/vector3d.h"
#include "scene/SCompileInfo.h"
#include "video/driver/CNullDriver.h"

namespace pelune
{
namespace scene
{
class IEndOfBatchCallback;
class ISegmentCompileCallback;
class ISplitSegmentChoiceCallback;
} // namespace scene

namespace video
{

//! The recording driver of scene compilation: it renders nothing, and appends every draw,
//! cut into spatial clusters when it is large, into the compile append buffer through the
//! batch baker of the current material. After each piece the segment callback records a
//! segment; each flush hands the buffer's contents to the end-of-batch callback.
class CBatchDriver : public CNullDriver
{
public:
	//! Shares the real driver's managers and copies its features; batching is always on.
	CBatchDriver(u32 vertexBufferBytes, u32 indexBufferBytes, IVideoDriver* driver);
	~CBatchDriver() override;

	//! Records the draw; never draws.
	void draw(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
		CDriverBinding** binding, scene::IMeshBuffer* meshBuffer = 0) override;
	//! Closes the current batch.
	void flush() override;

	u32 getVertexCapacity() const { return VertexBufferBytes; }
	u32 getIndexCapacity() const { return IndexBufferBytes; }

	void setCallbacks(scene::IEndOfBatchCallback* endOfBatch, scene::ISegmentCompileCallback* segment,
		scene::ISplitSegmentChoiceCallback* split);
	//! Grid mode: draws are cut by cells of this size; (0, 0, 0) keeps them whole.
	void setGridCellSize(const core::vector3d<f32>& cellSize);
	//! Kd-tree mode: draws are cut into clusters of about this many vertex bytes; 0 keeps them whole.
	void setSegmentByteBudget(u32 bytes);
	bool usesKdTree() const { return UseKdTree; }

	//! Makes buffer the one append buffer (held) that draws go into.
	void setAppendBuffer(const boost::intrusive_ptr<CAppendMeshBuffer>& buffer);
	//! Drops the append buffers, the baker and the batch state after a compile.
	void releaseCompileState();

	//! Whether the streams share one stride and fit in it; smallest offset of the set.
	static bool isVertexStreamHomolaced(const CVertexStreams& streams, s32& minOffset);

private:
	typedef std::pair<boost::intrusive_ptr<CVertexStreams>, CPrimitiveStream> SPiece;

	void fillCompileInfo(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream* primitives);
	//! Whether the draw is a 16-bit triangle list with float positions in its first stream.
	static bool isClusterable(const CVertexStreams& streams, const CPrimitiveStream& primitives);
	//! False when the draw's buffers cannot be read.
	bool buildTriangles(const CVertexStreams& streams, const CPrimitiveStream& primitives,
		std::vector<STriangleRecord>& triangles, core::aabbox3d<f32>& box) const;
	void clusterDraw(const CVertexStreams& streams, const CPrimitiveStream& primitives, SClusterMap& clusters) const;
	//! Clusters whose pieces each fit an empty append buffer.
	void splitOversizedDraw(const CVertexStreams& streams, const CPrimitiveStream& primitives,
		SClusterMap& clusters) const;
	void buildPieces(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
		const SClusterMap& clusters, std::vector<SPiece>& pieces);
	SPiece buildClusterPiece(const boost::intrusive_ptr<CVertexStreams>& source, const CPrimitiveStream& primitives,
		const std::vector<u32>& triangles, bool interleaved, s32 minOffset);
	//! Whether a piece of this size fits an empty append buffer.
	bool fitsEmptyBuffer(u32 vertexCount, u32 primitiveCount) const;
	void appendPiece(const SPiece& piece);

	u32 VertexBufferBytes;
	u32 IndexBufferBytes;
	scene::IEndOfBatchCallback* EndOfBatchCallback;
	scene::ISegmentCompileCallback* SegmentCompileCallback;
	scene::ISplitSegmentChoiceCallback* SplitSegmentChoiceCallback;
	scene::SCompileInfo CompileInfo;
	core::vector3d<f32> GridCellSize;
	u32 SegmentByteBudget;
	bool UseKdTree;
};

} // namespace video
} // namespace pelune

#endif
