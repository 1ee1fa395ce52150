#ifndef PELUNE_SCENE_ISCENENODEFACTORY_H
#define PELUNE_SCENE_ISCENENODEFACTORY_H

#include "core/IReferenceCounted.h"
#include "scene/ESceneNodeTypes.h"

namespace pelune
{
namespace scene
{

class ISceneNode;

//! Makes scene nodes by type name, as scene files and the game ask for them.
class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
	//! The new node under parent, or null when the factory does not know the type.
	virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) = 0;
	virtual const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
