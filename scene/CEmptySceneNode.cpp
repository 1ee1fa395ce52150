/*
 * Sets up a node with culling off and clones it with its id, base members and box.
 */
#include "scene/CEmptySceneNode.h"

namespace pelune
{
namespace scene
{

CEmptySceneNode::CEmptySceneNode(s32 id) : ISceneNode(id)
{
	setAutomaticCulling(EAC_OFF);
}

ISceneNode* CEmptySceneNode::clone()
{
	CEmptySceneNode* node = new CEmptySceneNode(getID());
	node->cloneMembers(this);
	node->Box = Box;
	return node;
}

} // namespace scene
} // namespace pelune
