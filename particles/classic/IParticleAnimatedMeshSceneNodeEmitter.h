/*
 * Abstract settings interface for an emitter bound to an animated mesh node. The settings are pure
 * virtual, so the implementing class decides how they are kept; only the type number is answered
 * here.
 */
#ifndef PELUNE_SCENE_IPARTICLEANIMATEDMESHSCENENODEEMITTER_H
#define PELUNE_SCENE_IPARTICLEANIMATEDMESHSCENENODEEMITTER_H

#include "particles/classic/IParticleEmitter.h"

namespace pelune
{
namespace scene
{

// A forward declaration is enough, since the node is only passed by pointer here.
class IAnimatedMeshSceneNode;

//! Holds an animated mesh node's frame-0 mesh and its vertex bookkeeping; emits nothing.
class IParticleAnimatedMeshSceneNodeEmitter : public IParticleEmitter
{
public:
	virtual void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) = 0;
	virtual void setUseNormalDirection(bool use) = 0;
	virtual void setNormalDirectionModifier(f32 modifier) = 0;
	virtual void setEveryMeshVertex(bool every) = 0;
	virtual IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const = 0;
	virtual bool isUsingNormalDirection() const = 0;
	virtual f32 getNormalDirectionModifier() const = 0;
	virtual bool getEveryMeshVertex() const = 0;
	// A separate pure virtual from isUsingNormalDirection, so a concrete class must override both.
	virtual bool getUseNormalDirection() const = 0;
	virtual s32 getMBNumber() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
};

} // namespace scene
} // namespace pelune

#endif
