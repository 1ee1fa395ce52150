/*
 * Scene node for a skinned mesh that is culled by testing its box against the view frustum and
 * passes the skinning switch on to the mesh.
 */
#include "collada/resource/CSkinnedMeshSceneNode.h"

#include "collada/resource/CSceneNode.h"
#include "collada/resource/ISkinnedMesh.h"

namespace pelune
{
namespace collada
{

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(IMesh* mesh, const SNode* node, s32 id,
											 const core::vector3d<f32>& position, const core::quaternion& rotation,
											 const core::vector3d<f32>& scale)
	: CMeshSceneNode(mesh, node, id, position, rotation, scale)
{
	setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

scene::E_SCENE_NODE_TYPE CSkinnedMeshSceneNode::getType() const { return ESNT_COLLADA_SKIN; }

void CSkinnedMeshSceneNode::setIsSkinningEnabled(bool enabled)
{
	// The cast gives null for a missing mesh or one of another kind, and the call then does
	// nothing.
	if (ISkinnedMesh* skinned = dynamic_cast<ISkinnedMesh*>(Mesh.get()))
		skinned->setIsSkinningEnabled(enabled);
}

} // namespace collada
} // namespace pelune
