#ifndef PELUNE_SCENE_IMESHSCENENODE_H
#define PELUNE_SCENE_IMESHSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/IMesh.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

//! Base of the nodes that draw a mesh.
class IMeshSceneNode : public ISceneNode
{
public:
	IMeshSceneNode(s32 id, const core::vector3d<f32>& position, const core::quaternion& rotation,
		const core::vector3d<f32>& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	//! Keeps the shadow-caster bit itself, then passes the switch on to the children.
	void setNodeHierarchyAsShadowCaster(bool caster) override;

	virtual void setMesh(const boost::intrusive_ptr<IMesh>& mesh) = 0;
	virtual boost::intrusive_ptr<IMesh> getMesh() const = 0;
};

} // namespace scene
} // namespace pelune

#endif
