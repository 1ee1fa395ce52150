#ifndef PELUNE_SCENE_ISCENENODEFACTORY_H
#define PELUNE_SCENE_ISCENENODEFACTORY_H

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "scene/ESceneNodeTypes.h"

namespace pelune
{
namespace scene
{

class ISceneNode;

//! Makes scene nodes by type code or type name, as scene files and the game ask for them.
//! Folders above the scene graph register their own factories for their node types.
class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
	//! The new node under parent (which then holds it alone), or with its creation
	//! reference for the caller without a parent; null when the factory does not know the type.
	virtual ISceneNode* addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent) = 0;
	virtual ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) = 0;
	virtual u32 getCreatableSceneNodeTypeCount() const = 0;
	//! ESNT_UNKNOWN past the count.
	virtual E_SCENE_NODE_TYPE getCreateableSceneNodeType(u32 index) const = 0;
	//! Null past the count.
	virtual const char* getCreateableSceneNodeTypeName(u32 index) const = 0;
	//! Null when the factory does not list the type.
	virtual const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const = 0;
};

} // namespace scene
} // namespace pelune

#endif
