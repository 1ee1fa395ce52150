// The scene's compile step: a subtree drawn once into a batch driver becomes the batches of
// a batch scene node.
#pragma once

#include <vector>

#include "core/Types.h"
#include "core/vector3d.h"

namespace pelune
{
namespace video
{
class CBatchDriver;
} // namespace video

namespace scene
{
class CBatchSceneNode;
class CSceneManager;
class ISceneNode;
class ISegmentCompileCallback;
class ISplitSegmentChoiceCallback;

//! Compiles the subtrees of one scene manager; owns the batch driver they are drawn into
//! (sized for the manager's device). The manager outlives it.
class CSceneCompiler
{
public:
	typedef std::vector<ISceneNode*> NodeArray;

	explicit CSceneCompiler(CSceneManager* manager);
	~CSceneCompiler();
	CSceneCompiler(const CSceneCompiler&) = delete;
	CSceneCompiler& operator=(const CSceneCompiler&) = delete;

	//! Null when the manager has no driver.
	video::CBatchDriver* getBatchDriver() const { return BatchDriver; }

	//! The registration walk without culling: visible nodes register, children follow when
	//! onRegisterSceneNode says so.
	static void registerSceneNodes(ISceneNode* start);
	static void registerSceneNodes(const NodeArray& starts);

	//! Draws the subtrees once into the batch driver and turns what it records into the
	//! batches of batchNode (a new CBatchSceneNode(-1), one reference for the caller, when
	//! null). These cut large draws by a spatial grid of cellSize.
	CBatchSceneNode* compile(const NodeArray& nodes, CBatchSceneNode* batchNode, bool deferPostCompile,
		ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback,
		core::vector3d<f32> cellSize);
	//! The same, cutting draws into clusters of about segmentSize vertex bytes.
	CBatchSceneNode* compile(const NodeArray& nodes, CBatchSceneNode* batchNode, bool deferPostCompile,
		ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback, u32 segmentSize);
	CBatchSceneNode* compile(ISceneNode* node, CBatchSceneNode* batchNode, bool deferPostCompile,
		ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback,
		core::vector3d<f32> cellSize);
	CBatchSceneNode* compile(ISceneNode* node, CBatchSceneNode* batchNode, bool deferPostCompile,
		ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback, u32 segmentSize);

private:
	CBatchSceneNode* compileNodes(const NodeArray& nodes, CBatchSceneNode* batchNode, bool deferPostCompile,
		ISegmentCompileCallback* segmentCallback, ISplitSegmentChoiceCallback* splitCallback);

	CSceneManager* Manager;
	video::CBatchDriver* BatchDriver;
};

} // namespace scene
} // namespace pelune
