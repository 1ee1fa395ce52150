#include "collada/resource/CColladaFactory.h"

namespace pelune
{
namespace collada
{

// stand-in until model scene nodes are built
CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase&)
{
	return nullptr;
}

// stand-in until model scene nodes are built
CSceneNode* CColladaFactory::createNode(const CColladaDatabase&, const SNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&, IMesh*, void*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&, IMesh*, void*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
scene::ISceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase&, IMesh*, void*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
IMesh* CColladaFactory::createGeometry(const CColladaDatabase&, video::IVideoDriver*, const SGeometry*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
IMesh* CColladaFactory::createSkin(const CColladaDatabase&, video::IVideoDriver*, const SController*,
								   CRootSceneNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
IMesh* CColladaFactory::createModularSkin(const CColladaDatabase&, const SInstanceModularSkin*, CRootSceneNode*)
{
	return nullptr;
}

// stand-in until model scene nodes are built
IMesh* CColladaFactory::createMorph(const CColladaDatabase&, video::IVideoDriver*, const SController*,
									CRootSceneNode*)
{
	return nullptr;
}

} // namespace collada
} // namespace pelune
