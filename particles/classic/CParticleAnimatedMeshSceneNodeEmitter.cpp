/*
 * Ties an emitter to an animated mesh node and finds the node that a cloned emitter should use.
 * The constructor goes through the setter, so the mesh, the frame mesh and the vertex counts are
 * derived in one place and change together.
 */
#include "particles/classic/CParticleAnimatedMeshSceneNodeEmitter.h"

#include "scene/IAnimatedMeshSceneNode.h"

namespace pelune
{
namespace scene
{

CParticleAnimatedMeshSceneNodeEmitter::CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node,
	bool useNormalDirection, const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber,
	bool everyMeshVertex, u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees)
	: TParticleEmitter(direction, minPerSecond, maxPerSecond, minStartColor, maxStartColor, minLifeTime, maxLifeTime,
		  maxAngleDegrees),
	  MBNumber(mbNumber), EveryMeshVertex(everyMeshVertex), UseNormalDirection(useNormalDirection),
	  NormalDirectionModifier(normalDirectionModifier)
{
	setAnimatedMeshSceneNode(node);
}

IAnimatedMeshSceneNode* CParticleAnimatedMeshSceneNodeEmitter::cloneNode(IAnimatedMeshSceneNode* node)
{
	if (!node)
		return nullptr;
	// Cloning again what is being cloned would never end.
	if (ISceneNode* copy = ISceneNode::getCloneInProgress(node))
		return static_cast<IAnimatedMeshSceneNode*>(copy);
	// Without a parent there would be no owner for a copy, so the original is returned.
	ISceneNode* parent = node->getParent();
	if (!parent)
		return node;
	auto* copy = static_cast<IAnimatedMeshSceneNode*>(node->clone());
	if (!copy)
		return node;
	// The parent must take the copy before the reference from clone is dropped, or the copy could
	// be destroyed first.
	parent->addChild(copy);
	copy->drop();
	return copy;
}

void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
	Node.reset(node);
	// A null node, or one without a mesh, leaves both meshes null.
	NodeMesh = node ? node->getMesh() : nullptr;
	FrameMesh = NodeMesh ? NodeMesh->getMesh(0, 255, -1, -1) : nullptr;
	Counts.count(FrameMesh.get());
}

} // namespace scene
} // namespace pelune
