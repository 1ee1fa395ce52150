#ifndef PELUNE_COLLADA_CSKINNEDMESHSCENENODE_H
#define PELUNE_COLLADA_CSKINNEDMESHSCENENODE_H

#include "collada/resource/CMeshSceneNode.h"

namespace pelune
{
namespace collada
{

//! "daes": shows a skinned mesh, whose box is already in world space.
class CSkinnedMeshSceneNode : public CMeshSceneNode
{
public:
	CSkinnedMeshSceneNode(IMesh* mesh, const SNode* node, s32 id, const core::vector3d<f32>& position,
						  const core::quaternion& rotation, const core::vector3d<f32>& scale);

	scene::E_SCENE_NODE_TYPE getType() const override;
	const core::aabbox3d<f32>& getTransformedBoundingBox() const override { return getBoundingBox(); }
	void setIsSkinningEnabled(bool enabled);
};

} // namespace collada
} // namespace pelune

#endif
