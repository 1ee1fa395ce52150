/*
 * Draws scene subtrees once into a batch driver instead of the real one and turns the recorded
 * draws into static buffers and materials of a batch scene node. Registration fills the manager's
 * render lists, and rendering them makes the batch driver call two callbacks: one notes each
 * segment in the batch mesh, the other copies the filled append buffer when a batch closes. Both
 * share the index of the open batch, which ties segments to the buffers copied later. Only after
 * the last flush does finalize build the renderers and hand the buffers to the mesh, and the
 * node's setup follows that.
 */
#include "batch/CSceneCompiler.h"

#include <cstring>
#include <map>

#include "batch/BatchUtilities.h"
#include "batch/CBatchDriver.h"
#include "batch/CBatchMesh.h"
#include "batch/CBatchSceneNode.h"
#include "core/randomString.h"
#include "scene/CSceneManager.h"
#include "scene/IEndOfBatchCallback.h"
#include "scene/ISegmentCompileCallback.h"
#include "scene/ISplitSegmentChoiceCallback.h"
#include "video/driver/CAppendMeshBuffer.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/IVideoDriver.h"
#include "video/driver/SRenderPass.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace scene
{

namespace
{

// Stands for "no batch open" in the index that the two callbacks share.
const u32 CompileNoBatch = 0xFFFFFFFFu;

//! Opens a batch at the first segment after each flush and records every segment.
struct SDefaultSegmentCompileCallback : public ISegmentCompileCallback
{
	SDefaultSegmentCompileCallback(CBatchSceneNode* node, CSceneManager* manager, ISegmentCompileCallback* user)
		: BatchNode(node), Manager(manager), User(user), BatchIndex(CompileNoBatch)
	{
	}

	void operator()(CBatchMesh*, void*, const SCompileInfo& info) override
	{
		CBatchMesh& mesh = *BatchNode->getBatchMesh();
		if (BatchIndex == CompileNoBatch)
			BatchIndex = mesh.addBatch();
		const video::CPrimitiveStream& p = *info.PrimitiveStream;
		ISceneNode* drawn = Manager->getCurrentRenderedNode();
		const s32 layer = drawn ? drawn->getRenderingLayer() : 0;
		// Indices are counted as three per primitive, because closed batches are stored as
		// triangle lists.
		const u32 id = mesh.addSegment(p.VertexEnd - p.VertexStart, 3 * p.getPrimitiveCount(), static_cast<s16>(layer));
		// A segment the mesh refuses is skipped altogether, so the user's callback does not hear
		// of it.
		if (id == CBatchMesh::InvalidSegment)
			return;
		// Only a dynamic mesh buffer drawn by a known node gets a source. The mesh is handed the
		// address of the node's own box rather than a copy.
		if (info.MeshBuffer && info.MeshBuffer->IsDynamic && drawn)
			mesh.setSegmentSource(id, info.MeshBuffer.get(), const_cast<core::aabbox3d<f32>*>(&drawn->getBoundingBox()));
		if (User)
		{
			// The caller's info is const, so the manager is filled in on a copy. The second
			// argument carries the segment id as a number and must not be followed as a pointer.
			SCompileInfo copy = info;
			copy.SceneManager = Manager;
			(*User)(&mesh, reinterpret_cast<void*>(static_cast<uintptr_t>(id)), copy);
		}
	}

	CBatchSceneNode* BatchNode;
	CSceneManager* Manager;
	ISegmentCompileCallback* User;
	// Set when a segment opens a batch and put back to CompileNoBatch by the end-of-batch
	// callback, which also uses it as the key of the closed batch.
	u32 BatchIndex;
};

// What a closed batch needs until finalize: its own material clone, the render state of the first
// pass at closing time, and the copied geometry.
struct SBatchConfig
{
	boost::intrusive_ptr<video::CMaterial> Material;
	video::detail::renderpass::SRenderState PassRenderState;
	boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
};

//! Copies each closed batch into buffers of its own; finalize gives every batch a
//! one-pass renderer of its own.
struct SDefaultEndOfBatchCallback : public IEndOfBatchCallback
{
	SDefaultEndOfBatchCallback(CBatchSceneNode* node, SDefaultSegmentCompileCallback* segments,
		video::IVideoDriver* driver)
		: BatchNode(node), Segments(segments), Driver(driver)
	{
	}

	// Copies the first size bytes into a new static buffer, since the append buffer is filled
	// again for the next batch. If the source cannot be mapped, the copy holds zeros but keeps its
	// size, so the counts derived from it still fit.
	boost::intrusive_ptr<video::IBuffer> copyBuffer(video::E_BUFFER_TYPE type, const video::IBuffer& source, u32 size)
	{
		u8* data = new u8[size];
		const void* from = source.map(video::EBRMA_READ_CLIENT);
		if (from)
		{
			std::memcpy(data, from, size);
			source.unmap();
		}
		else
			std::memset(data, 0, size);
		return Driver->createBuffer(type, video::EBU_STATIC, size, data, true);
	}

	void operator()(const video::CAppendMeshBuffer& buffer, const boost::intrusive_ptr<video::CMaterial>& material) override
	{
		// Without a recorded segment or a material there is nothing to store. The index is still
		// reset, so the next segment opens a fresh batch instead of joining this one.
		if (Segments->BatchIndex == CompileNoBatch || !material)
		{
			Segments->BatchIndex = CompileNoBatch;
			return;
		}
		boost::intrusive_ptr<video::IBuffer> vertices = copyBuffer(video::EBT_VERTEX, *buffer.VertexBuffer, buffer.VertexUsed);
		boost::intrusive_ptr<video::IBuffer> indices = copyBuffer(video::EBT_INDEX, *buffer.IndexBuffer, buffer.IndexUsed);
		boost::intrusive_ptr<CMeshBuffer> mb(new CMeshBuffer());
		mb->VertexStreams = buffer.allocateConfiguredVertexStreams(vertices);
		// VertexUsed and IndexUsed are bytes: 3200 bytes at a stride of 32 are 100 vertices, and
		// 600 bytes of 2-byte indices are 300 indices.
		const u32 vertexCount = buffer.VertexUsed / buffer.VertexStride;
		mb->VertexStreams->setVertexCount(vertexCount);
		mb->PrimitiveStream = video::CPrimitiveStream(indices, 0, buffer.IndexUsed / buffer.IndexSize, 0, vertexCount,
			video::EIT_16BIT, video::EPT_TRIANGLES);
		SBatchConfig& config = Configs[Segments->BatchIndex];
		config.Material = material->clone(core::randomString(14).c_str());
		const video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
		const u8 technique = material->getTechnique();
		// Technique and pass are checked before pass 0 is read; otherwise the config keeps a
		// default render state, and finalize skips a batch whose technique has no pass.
		if (technique < renderer.getTechniqueCount() && renderer.getPassCount(technique))
			config.PassRenderState = renderer.getTechniquePasses(technique)[0].RenderState;
		config.MeshBuffer = mb;
		Segments->BatchIndex = CompileNoBatch;
	}

	// Goes through the closed batches in ascending index order, builds a renderer from the first
	// pass's shader and the saved state, and moves the parameters to an instance of it. A batch
	// for which a step fails is skipped and gets no buffer in the mesh. Call it once, after the
	// last flush.
	void finalize()
	{
		video::CMaterialRendererManager* manager = Driver->getMaterialRendererManager();
		for (auto& entry : Configs)
		{
			SBatchConfig& config = entry.second;
			const video::CMaterialRenderer& r = *config.Material->getMaterialRenderer();
			const u8 t = config.Material->getTechnique();
			if (t >= r.getTechniqueCount() || r.getPassCount(t) == 0)
				continue;
			const u16 id = video::buildBatchRenderer(*manager, r.getTechniquePasses(t)[0].Shader, config.PassRenderState,
				r.getBindedLightCount(t, 0));
			if (id == core::InvalidId16)
				continue;
			boost::intrusive_ptr<video::CMaterial> instance = manager->getMaterialInstance(id, false);
			if (!instance)
				continue;
			core::copyMaterialParameters(*instance, *config.Material);
			BatchNode->getBatchMesh()->setBuffer(entry.first, config.MeshBuffer, instance);
		}
	}

	CBatchSceneNode* BatchNode;
	SDefaultSegmentCompileCallback* Segments;
	video::IVideoDriver* Driver;
	std::map<u32, SBatchConfig> Configs;
};

// Walks depth first with a stack of its own, so deep trees do not use up the call stack. A node
// that is invisible or declines registration cuts off its whole subtree.
void compileRegisterWalk(ISceneNode* start)
{
	if (!start)
		return;
	std::vector<ISceneNode*> pending(1, start);
	std::vector<ISceneNode*> children;
	while (!pending.empty())
	{
		ISceneNode* node = pending.back();
		pending.pop_back();
		if (!node->isVisible() || !node->onRegisterSceneNode())
			continue;
		children.clear();
		for (ISceneNode* child : node->getChildren())
			children.push_back(child);
		// Pushed in reverse so that the first child is popped first: children A, B, C go on as C,
		// B, A, and A's subtree is finished before B registers.
		pending.insert(pending.end(), children.rbegin(), children.rend());
	}
}

} // namespace

CSceneCompiler::CSceneCompiler(CSceneManager* manager) : Manager(manager), BatchDriver(nullptr)
{
	video::IVideoDriver* driver = manager->getRealVideoDriver();
	// Without a driver BatchDriver stays null, and the compile methods check for that before using
	// it.
	if (!driver)
		return;
	u32 vertexCapacity = 0;
	u32 indexCapacity = 0;
	video::getDeviceBatchBufferSizes(driver->getDevice(), vertexCapacity, indexCapacity);
	BatchDriver = new video::CBatchDriver(vertexCapacity, indexCapacity, driver);
}

CSceneCompiler::~CSceneCompiler()
{
	if (BatchDriver)
		BatchDriver->drop();
}

void CSceneCompiler::registerSceneNodes(ISceneNode* start)
{
	compileRegisterWalk(start);
}

void CSceneCompiler::registerSceneNodes(const NodeArray& starts)
{
	for (ISceneNode* start : starts)
		compileRegisterWalk(start);
}

CBatchSceneNode* CSceneCompiler::compileNodes(const NodeArray& nodes, CBatchSceneNode* batchNode, bool deferPostCompile,
	ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback)
{
	// Made before the driver check, so a caller that passed null gets a node back even when
	// nothing can be compiled.
	if (!batchNode)
		batchNode = new CBatchSceneNode(-1);
	video::IVideoDriver* realDriver = Manager->getRealVideoDriver();
	if (!BatchDriver || !realDriver)
		return batchNode;
	// Both callbacks are locals that the batch driver points to, so no draw may reach it through
	// them once this method has returned.
	SDefaultSegmentCompileCallback segments(batchNode, Manager, segmentCallback);
	SDefaultEndOfBatchCallback batches(batchNode, &segments, realDriver);
	BatchDriver->setCallbacks(&batches, &segments, splitCallback);
	// The append buffer is made on the first compile and used again while the driver still has
	// one. The false makes the pointer adopt the new object's first reference instead of adding
	// another.
	if (!BatchDriver->getCurrentBatchBuffer())
		BatchDriver->setAppendBuffer(boost::intrusive_ptr<video::CAppendMeshBuffer>(
			new video::CAppendMeshBuffer(BatchDriver->getVertexCapacity(), BatchDriver->getIndexCapacity(), BatchDriver,
				video::EBU_DYNAMIC, 0xFFFFFFFFu),
			false));
	Manager->drawInit(BatchDriver);
	// Only the call that switched the flag on switches it off, so a compile inside another one
	// does not end the outer one early.
	const bool setHere = !Manager->isCompiling();
	Manager->setCompiling(true);
	// Whatever the camera sees, the whole subtree is recorded.
	const bool culling = Manager->isCullingEnabled();
	Manager->setCullingEnabled(false);
	registerSceneNodes(nodes);
	Manager->setCullingEnabled(culling);
	// Mesh nodes read the flag while they draw into the batch driver too.
	Manager->renderLists(BatchDriver);
	// The last batch is still in the append buffer here. It must reach the end-of-batch callback
	// before finalize goes through the configs.
	BatchDriver->flush();
	if (setHere)
		Manager->setCompiling(false);
	batches.finalize();
	batchNode->setup(deferPostCompile, realDriver);
	// Drawing left the batch driver in place as the manager's current one, so the real driver is
	// put back before normal rendering goes on.
	Manager->setCurrentDriver(realDriver);
	BatchDriver->releaseCompileState();
	return batchNode;
}

CBatchSceneNode* CSceneCompiler::compile(const NodeArray& nodes, CBatchSceneNode* batchNode, bool deferPostCompile,
	ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback, core::vector3d<f32> cellSize)
{
	if (BatchDriver)
		BatchDriver->setGridCellSize(cellSize);
	return compileNodes(nodes, batchNode, deferPostCompile, segmentCallback, splitCallback);
}

CBatchSceneNode* CSceneCompiler::compile(const NodeArray& nodes, CBatchSceneNode* batchNode, bool deferPostCompile,
	ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback, u32 segmentSize)
{
	if (BatchDriver)
		BatchDriver->setSegmentByteBudget(segmentSize);
	return compileNodes(nodes, batchNode, deferPostCompile, segmentCallback, splitCallback);
}

CBatchSceneNode* CSceneCompiler::compile(ISceneNode* node, CBatchSceneNode* batchNode, bool deferPostCompile,
	ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback, core::vector3d<f32> cellSize)
{
	// Wraps the node in a list of one; a null node is ignored by the registration walk.
	return compile(NodeArray(1, node), batchNode, deferPostCompile, segmentCallback, splitCallback, cellSize);
}

CBatchSceneNode* CSceneCompiler::compile(ISceneNode* node, CBatchSceneNode* batchNode, bool deferPostCompile,
	ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback, u32 segmentSize)
{
	return compile(NodeArray(1, node), batchNode, deferPostCompile, segmentCallback, splitCallback, segmentSize);
}

} // namespace scene
} // namespace pelune
