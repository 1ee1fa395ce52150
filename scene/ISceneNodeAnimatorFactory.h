#ifndef PELUNE_SCENE_ISCENENODEANIMATORFACTORY_H
#define PELUNE_SCENE_ISCENENODEANIMATORFACTORY_H

#include "core/IReferenceCounted.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

//! Makes animators by type name.
class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
	virtual const char* getCreateableSceneNodeAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
