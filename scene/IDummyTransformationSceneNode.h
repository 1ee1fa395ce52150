#ifndef PELUNE_SCENE_IDUMMYTRANSFORMATIONSCENENODE_H
#define PELUNE_SCENE_IDUMMYTRANSFORMATIONSCENENODE_H

#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

//! A node that keeps its own copy of the last matrix it was given.
class IDummyTransformationSceneNode : public ISceneNode
{
public:
	explicit IDummyTransformationSceneNode(s32 id) : ISceneNode(id) {}

	//! The node's own copy; changing it does not move the node.
	virtual core::CMatrix4<f32>& getRelativeTransformationMatrix() = 0;
	//! Places the node by m's translation, rotation and column lengths (a shear is dropped).
	virtual void setRelativeTransformationMatrix(const core::CMatrix4<f32>& m) = 0;
};

} // namespace scene
} // namespace pelune

#endif
