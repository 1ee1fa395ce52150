#ifndef PELUNE_SCENE_CPARTICLESCENENODEFACTORY_H
#define PELUNE_SCENE_CPARTICLESCENENODEFACTORY_H

#include "scene/ISceneNodeFactory.h"

namespace pelune
{
namespace scene
{

class CSceneManager;

//! Makes the classic particle node by its type, "particleSystem", for scene files and the game.
class CParticleSceneNodeFactory : public ISceneNodeFactory
{
public:
	ISceneNode* addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent) override;
	ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) override;
	u32 getCreatableSceneNodeTypeCount() const override { return 1; }
	E_SCENE_NODE_TYPE getCreateableSceneNodeType(u32 index) const override;
	const char* getCreateableSceneNodeTypeName(u32 index) const override;
	const char* getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const override;

	//! Lets every scene manager made from now on offer the particle node.
	static void registerWithSceneManagers();
};

} // namespace scene
} // namespace pelune

#endif
