#ifndef PELUNE_SCENE_ISCENENODEANIMATORFACTORY_H
#define PELUNE_SCENE_ISCENENODEANIMATORFACTORY_H

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "scene/ISceneNodeAnimator.h"

namespace pelune
{
namespace scene
{

class ISceneNode;

//! Makes animators by type value or type name.
class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
	//! The new animator, added to target when there is one; always with a reference for
	//! the caller. Null when the factory does not know the type.
	virtual ISceneNodeAnimator* createSceneNodeAnimator(E_SCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) = 0;
	virtual ISceneNodeAnimator* createSceneNodeAnimator(const char* typeName, ISceneNode* target) = 0;
	virtual u32 getCreatableSceneNodeAnimatorTypeCount() const = 0;
	//! ESNAT_UNKNOWN past the count.
	virtual E_SCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 index) const = 0;
	//! Null past the count.
	virtual const char* getCreateableSceneNodeAnimatorTypeName(u32 index) const = 0;
	virtual const char* getCreateableSceneNodeAnimatorTypeName(E_SCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
