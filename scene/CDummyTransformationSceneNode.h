/*
 * Declares a node that draws nothing and keeps its own relative matrix beside the transformation
 * of its base.
 */
#ifndef PELUNE_SCENE_CDUMMYTRANSFORMATIONSCENENODE_H
#define PELUNE_SCENE_CDUMMYTRANSFORMATIONSCENENODE_H

#include "scene/IDummyTransformationSceneNode.h"

namespace pelune
{
namespace scene
{

class CDummyTransformationSceneNode : public IDummyTransformationSceneNode
{
public:
	explicit CDummyTransformationSceneNode(s32 id = -1);

	void render(void* data) override { (void)data; }
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_DUMMY_TRANSFORMATION; }
	ISceneNode* clone() override;

	// The reference is writable, and a change made through it reaches the stored matrix alone.
	// Position, rotation and scale are updated only by setRelativeTransformationMatrix.
	core::CMatrix4<f32>& getRelativeTransformationMatrix() override { return RelativeTransformationMatrix; }
	void setRelativeTransformationMatrix(const core::CMatrix4<f32>& m) override;

private:
	core::CMatrix4<f32> RelativeTransformationMatrix;
	core::aabbox3d<f32> Box;
};

} // namespace scene
} // namespace pelune

#endif
