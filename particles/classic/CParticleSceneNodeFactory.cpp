/*
 * Creates particle nodes by type value or by type name, and offers its maker function to the scene
 * managers. The name overload checks the name and then goes through the type overload, so there is
 * one place of creation.
 */
#include "particles/classic/CParticleSceneNodeFactory.h"

#include <cstring>

#include "particles/classic/CParticleSystemSceneNode.h"
#include "scene/CSceneManager.h"

namespace pelune
{
namespace scene
{

namespace
{

// Shared by the name check and both name getters, so they cannot disagree.
const char* const ParticleFactoryTypeName = "particleSystem";

ISceneNodeFactory* makeParticleSceneNodeFactory(CSceneManager*)
{
	return new CParticleSceneNodeFactory();
}

} // namespace

ISceneNode* CParticleSceneNodeFactory::addSceneNode(E_SCENE_NODE_TYPE type, ISceneNode* parent)
{
	if (type != ESNT_PARTICLE_SYSTEM)
		return nullptr;
	// The emitter and affectors come from the node's attributes (or the caller).
	ISceneNode* node = new CParticleSystemSceneNode(false, -1, core::vector3d<f32>(), core::vector3d<f32>(),
		core::vector3d<f32>(1.0f, 1.0f, 1.0f));
	// With a parent, the creation reference is dropped and the parent keeps the node alive;
	// without one, the caller owns that reference.
	if (parent)
	{
		parent->addChild(node);
		node->drop();
	}
	return node;
}

ISceneNode* CParticleSceneNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent)
{
	// Null is ruled out first because strcmp needs a real string.
	if (!typeName || std::strcmp(typeName, ParticleFactoryTypeName) != 0)
		return nullptr;
	return addSceneNode(ESNT_PARTICLE_SYSTEM, parent);
}

E_SCENE_NODE_TYPE CParticleSceneNodeFactory::getCreateableSceneNodeType(u32 index) const
{
	// Index 0 is the sole valid one, matching the count of 1.
	return index == 0 ? ESNT_PARTICLE_SYSTEM : ESNT_UNKNOWN;
}

const char* CParticleSceneNodeFactory::getCreateableSceneNodeTypeName(u32 index) const
{
	return index == 0 ? ParticleFactoryTypeName : nullptr;
}

const char* CParticleSceneNodeFactory::getCreateableSceneNodeTypeName(E_SCENE_NODE_TYPE type) const
{
	return type == ESNT_PARTICLE_SYSTEM ? ParticleFactoryTypeName : nullptr;
}

void CParticleSceneNodeFactory::registerWithSceneManagers()
{
	CSceneManager::addSceneNodeFactoryMaker(makeParticleSceneNodeFactory);
}

} // namespace scene
} // namespace pelune
