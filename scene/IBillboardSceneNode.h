#ifndef PELUNE_SCENE_IBILLBOARDSCENENODE_H
#define PELUNE_SCENE_IBILLBOARDSCENENODE_H

#include "scene/IBillboard.h"
#include "scene/ISceneNode.h"

namespace pelune
{
namespace scene
{

//! A scene node that is a billboard.
class IBillboardSceneNode : public IBillboard, public ISceneNode
{
public:
	IBillboardSceneNode(s32 id, const core::vector3d<f32>& position) : ISceneNode(id, position) {}
};

} // namespace scene
} // namespace pelune

#endif
