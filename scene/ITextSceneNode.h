#ifndef PELUNE_SCENE_ITEXTSCENENODE_H
#define PELUNE_SCENE_ITEXTSCENENODE_H

#include "scene/ISceneNode.h"
#include "scene/IText.h"

namespace pelune
{
namespace scene
{

//! A scene node that carries a line of text.
class ITextSceneNode : public IText, public ISceneNode
{
public:
	ITextSceneNode(s32 id, const core::vector3d<f32>& position) : ISceneNode(id, position) {}
};

} // namespace scene
} // namespace pelune

#endif
