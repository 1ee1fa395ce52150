#ifndef PELUNE_SCENE_CEMPTYSCENENODE_H
#define PELUNE_SCENE_CEMPTYSCENENODE_H

#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

//! A grouping node that draws nothing and carries a transformation for its subtree.
class CEmptySceneNode : public ISceneNode
{
public:
	explicit CEmptySceneNode(s32 id = -1);

	void render(void* data) override { (void)data; }
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_EMPTY; }
	ISceneNode* clone() override;

protected:
	core::aabbox3d<f32> Box;
};

} // namespace scene
} // namespace pelune

#endif
