/*
 * Sets the shadow-caster bit of a mesh node, then hands on to its children.
 */
#include "scene/IMeshSceneNode.h"

namespace pelune
{
namespace scene
{

void IMeshSceneNode::setNodeHierarchyAsShadowCaster(bool caster)
{
	if (caster)
		Flags |= ESNF_SHADOW_CASTER;
	else
		Flags &= ~ESNF_SHADOW_CASTER;
	ISceneNode::setNodeHierarchyAsShadowCaster(caster);
}

} // namespace scene
} // namespace pelune
