#ifndef PELUNE_SCENE_CSCENEMANAGERROOTNODE_H
#define PELUNE_SCENE_CSCENEMANAGERROOTNODE_H

#include "scene/CEmptySceneNode.h"

namespace pelune
{
namespace scene
{

//! "smgr": the root of a manager's tree; its attributes are the manager's.
class CSceneManagerRootNode : public CEmptySceneNode
{
public:
	static constexpr E_SCENE_NODE_TYPE Type = static_cast<E_SCENE_NODE_TYPE>(makeSceneNodeType('s', 'm', 'g', 'r'));

	CSceneManagerRootNode() : CEmptySceneNode(-1) {}

	E_SCENE_NODE_TYPE getType() const override { return Type; }
	ISceneNode* clone() override { return cloneRoot(); }
	//! A root of the same kind with clones of this one's children and animators.
	CSceneManagerRootNode* cloneRoot();
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
};

} // namespace scene
} // namespace pelune

#endif
