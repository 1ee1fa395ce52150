#include "collada/resource/CColladaFactory.h"

#include "collada/resource/CMesh.h"
#include "collada/resource/CMeshSceneNode.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/CSceneNode.h"

namespace pelune
{
namespace collada
{

CRootSceneNode* CColladaFactory::createScene(const CColladaDatabase& database)
{
	return new CRootSceneNode(database);
}

CSceneNode* CColladaFactory::createNode(const CColladaDatabase& database, const SNode* node)
{
	return new CSceneNode(database, node);
}

scene::ISceneNode* CColladaFactory::createMeshNode(const CColladaDatabase&, IMesh* mesh, void*)
{
	return new CMeshSceneNode(mesh, nullptr, -1, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::quaternion(),
							  core::vector3d<f32>(1.0f, 1.0f, 1.0f));
}

// stand-in until skinned meshes are built
scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&, IMesh*, void*)
{
	return nullptr;
}

// stand-in until modular skinned meshes are built
scene::ISceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase&, IMesh*, void*)
{
	return nullptr;
}

IMesh* CColladaFactory::createGeometry(const CColladaDatabase& database, video::IVideoDriver* driver,
									   const SGeometry* geometry)
{
	if (!geometry)
		return nullptr;
	const SBufferConfig vertexConfig = getVertexBufferConfig(database, geometry);
	const SBufferConfig indexConfig = getIndexBufferConfig(database, geometry);
	const bool share = isSharingMeshBuffers(database, geometry);
	IMesh* mesh = new CMesh(database, driver, *geometry, vertexConfig, indexConfig, share);
	mesh->grab();
	return mesh;
}

// stand-in until skinned meshes are built
IMesh* CColladaFactory::createSkin(const CColladaDatabase&, video::IVideoDriver*, const SController*,
								   CRootSceneNode*)
{
	return nullptr;
}

// stand-in until modular skinned meshes are built
IMesh* CColladaFactory::createModularSkin(const CColladaDatabase&, const SInstanceModularSkin*, CRootSceneNode*)
{
	return nullptr;
}

// stand-in until morphing meshes are built
IMesh* CColladaFactory::createMorph(const CColladaDatabase&, video::IVideoDriver*, const SController*,
									CRootSceneNode*)
{
	return nullptr;
}

} // namespace collada
} // namespace pelune
