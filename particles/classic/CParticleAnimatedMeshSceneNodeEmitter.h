#ifndef PELUNE_SCENE_CPARTICLEANIMATEDMESHSCENENODEEMITTER_H
#define PELUNE_SCENE_CPARTICLEANIMATEDMESHSCENENODEEMITTER_H

#include <boost/intrusive_ptr.hpp>

#include "particles/classic/IParticleAnimatedMeshSceneNodeEmitter.h"
#include "particles/classic/SParticleMeshCount.h"
#include "particles/classic/TParticleEmitter.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IAnimatedMeshSceneNode.h"
#include "scene/TWeakSceneNode.h"

namespace pelune
{
namespace scene
{

//! Keeps an animated mesh node's mesh and frame-0 mesh counted; emits nothing. The node
//! itself is named, not held: a particle node under it would otherwise keep it alive, and
//! once it is gone the emitter names no node.
class CParticleAnimatedMeshSceneNodeEmitter : public TParticleEmitter<IParticleAnimatedMeshSceneNodeEmitter>
{
public:
	CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
		const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees);

	//! The node for a cloned emitter: the copy of node being made when node is being cloned
	//! (the particle node lies under it); else a clone of node added under node's parent,
	//! which owns it; node itself when it has no parent or cannot be cloned.
	static IAnimatedMeshSceneNode* cloneNode(IAnimatedMeshSceneNode* node);

	s32 emitt(u32, u32, SParticle*&, u32) override { return 0; }
	void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) override;
	void setUseNormalDirection(bool use) override { UseNormalDirection = use; }
	void setNormalDirectionModifier(f32 modifier) override { NormalDirectionModifier = modifier; }
	void setEveryMeshVertex(bool every) override { EveryMeshVertex = every; }
	IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const override { return Node.get(); }
	bool isUsingNormalDirection() const override { return UseNormalDirection; }
	f32 getNormalDirectionModifier() const override { return NormalDirectionModifier; }
	bool getEveryMeshVertex() const override { return EveryMeshVertex; }
	bool getUseNormalDirection() const override { return UseNormalDirection; }
	s32 getMBNumber() const override { return MBNumber; }
	const SParticleMeshCount& getVertexCounts() const { return Counts; }
	const boost::intrusive_ptr<IMesh>& getFrameMesh() const { return FrameMesh; }

private:
	TWeakSceneNode<IAnimatedMeshSceneNode> Node;
	boost::intrusive_ptr<IAnimatedMesh> NodeMesh;
	boost::intrusive_ptr<IMesh> FrameMesh;
	SParticleMeshCount Counts;
	s32 MBNumber;
	bool EveryMeshVertex;
	bool UseNormalDirection;
	f32 NormalDirectionModifier;
};

} // namespace scene
} // namespace pelune

#endif
