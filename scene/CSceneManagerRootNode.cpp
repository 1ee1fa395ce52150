/*
 * Clones the root of a scene tree and passes its attribute reading and writing on to the scene
 * manager, so the root's block in a scene file carries the manager's settings; without a manager
 * both do nothing.
 */
#include "scene/CSceneManagerRootNode.h"

#include "scene/CSceneManager.h"

namespace pelune
{
namespace scene
{

CSceneManagerRootNode* CSceneManagerRootNode::cloneRoot()
{
	CSceneManagerRootNode* node = new CSceneManagerRootNode();
	node->cloneMembers(this);
	node->Box = Box;
	return node;
}

void CSceneManagerRootNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (SceneManager)
		SceneManager->serializeAttributes(out, options);
}

void CSceneManagerRootNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (SceneManager)
		SceneManager->deserializeAttributes(in, options);
}

} // namespace scene
} // namespace pelune
