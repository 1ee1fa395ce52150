/*
 * Ties an emitter to an animated mesh node and keeps the vertex counts of that node's frame-0
 * mesh. The constructor goes through setAnimatedMeshSceneNode, so node, meshes and counts are
 * filled in one place.
 */
#include "particles/CParticleAnimatedMeshSceneNodeEmitter.h"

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

boost::intrusive_ptr<IAnimatedMeshSceneNode> CParticleAnimatedMeshSceneNodeEmitter::cloneNode(
	IAnimatedMeshSceneNode* node)
{
	if (!node)
		return nullptr;
	// The false adopts the reference clone() returned instead of adding a second one, which would
	// keep the copy alive for good.
	boost::intrusive_ptr<IAnimatedMeshSceneNode> copy(static_cast<IAnimatedMeshSceneNode*>(node->clone()), false);
	if (!copy)
		return node;
	if (ISceneNode* parent = node->getParent())
		parent->addChild(copy.get());
	return copy;
}

void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
	Node = node;
	// Each pointer comes from the one before, so a null node clears both meshes, and the counts
	// are retaken to match.
	NodeMesh = node ? node->getMesh() : nullptr;
	FrameMesh = NodeMesh ? NodeMesh->getMesh(0, 255, -1, -1) : nullptr;
	Counts.count(FrameMesh.get());
}

} // namespace scene
} // namespace pelune
