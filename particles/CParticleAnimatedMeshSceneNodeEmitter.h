#ifndef PELUNE_SCENE_CPARTICLEANIMATEDMESHSCENENODEEMITTER_H
#define PELUNE_SCENE_CPARTICLEANIMATEDMESHSCENENODEEMITTER_H

#include <boost/intrusive_ptr.hpp>

#include "particles/IParticleAnimatedMeshSceneNodeEmitter.h"
#include "particles/SParticleMeshCount.h"
#include "particles/TParticleEmitter.h"
#include "scene/IAnimatedMesh.h"
#include "scene/IAnimatedMeshSceneNode.h"

namespace pelune
{
namespace scene
{

//! Keeps an animated mesh node, its mesh and its frame-0 mesh counted; emits nothing. The
//! node is held so that it outlives its removal from the scene for as long as the emitter
//! names it.
class CParticleAnimatedMeshSceneNodeEmitter : public TParticleEmitter<IParticleAnimatedMeshSceneNodeEmitter>
{
public:
	CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
		const core::vector3d<f32>& direction, f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
		u32 minPerSecond, u32 maxPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 minLifeTime, u32 maxLifeTime, s32 maxAngleDegrees);

	//! The node for a cloned emitter: a clone of node, added under node's parent when it has
	//! one; node itself when it cannot be cloned.
	static boost::intrusive_ptr<IAnimatedMeshSceneNode> cloneNode(IAnimatedMeshSceneNode* node);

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
	boost::intrusive_ptr<IAnimatedMeshSceneNode> Node;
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
