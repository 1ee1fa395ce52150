/*
 * Builds a model's default scene nodes and meshes with plain new, one virtual method per kind, so
 * an override replaces a single step. The mesh builders check their record first, answer null for
 * one they cannot use, and call grab() on the caller's behalf before returning. The node builders
 * take a finished mesh and return the node as constructed, without a further grab().
 */
#include "collada/resource/CColladaFactory.h"

#include "collada/resource/CMesh.h"
#include "collada/resource/CMeshSceneNode.h"
#include "collada/resource/CModularSkinnedMesh.h"
#include "collada/resource/CModularSkinnedMeshSceneNode.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CMorphingMesh.h"
#include "collada/resource/CSkinnedMesh.h"
#include "collada/resource/CSkinnedMeshSceneNode.h"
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

scene::ISceneNode* CColladaFactory::createSkinNode(const CColladaDatabase&, IMesh* mesh, void*)
{
	return new CSkinnedMeshSceneNode(mesh, nullptr, -1, core::vector3d<f32>(0.0f, 0.0f, 0.0f), core::quaternion(),
									 core::vector3d<f32>(1.0f, 1.0f, 1.0f));
}

// The node needs the concrete modular type, so a null mesh or any other kind of IMesh yields null
// here, while createMeshNode and createSkinNode wrap whatever mesh they get.
scene::ISceneNode* CColladaFactory::createModularSkinNode(const CColladaDatabase&, IMesh* mesh, void*)
{
	CModularSkinnedMesh* modular = dynamic_cast<CModularSkinnedMesh*>(mesh);
	return modular ? new CModularSkinnedMeshSceneNode(modular) : nullptr;
}

IMesh* CColladaFactory::createGeometry(const CColladaDatabase& database, video::IVideoDriver* driver,
									   const SGeometry* geometry)
{
	if (!geometry)
		return nullptr;
	// These virtual hooks run first because CMesh takes their answers as constructor arguments.
	// Overriding one changes the buffer settings without replacing createGeometry, and from here
	// they are never given a null geometry.
	const SBufferConfig vertexConfig = getVertexBufferConfig(database, geometry);
	const SBufferConfig indexConfig = getIndexBufferConfig(database, geometry);
	const bool share = isSharingMeshBuffers(database, geometry);
	IMesh* mesh = new CMesh(database, driver, *geometry, vertexConfig, indexConfig, share);
	mesh->grab();
	return mesh;
}

IMesh* CColladaFactory::createSkin(const CColladaDatabase& database, video::IVideoDriver* driver,
								   const SController* controller, CRootSceneNode* root)
{
	// Kind must be tested before Data is resolved: the same offset is read as an SSkin here and as
	// an SMorph in createMorph. A skin record that resolves to null also ends in a null mesh.
	if (!controller || controller->Kind != ECK_SKIN || !database.get(core::ROffset<SSkin>{controller->Data.Value}))
		return nullptr;
	IMesh* mesh = new CSkinnedMesh(database, driver, *controller, root);
	mesh->grab();
	return mesh;
}

IMesh* CColladaFactory::createModularSkin(const CColladaDatabase& database, const SInstanceModularSkin* skin,
										  CRootSceneNode* root)
{
	if (!skin)
		return nullptr;
	// The signature carries no driver, so it comes from the global file manager. Without a manager
	// the mesh is still built, with a null driver.
	video::IVideoDriver* driver = CResFileManager::Inst ? CResFileManager::Inst->getVideoDriver() : nullptr;
	IMesh* mesh = new CModularSkinnedMesh(database, *skin, root, -1, true, driver);
	mesh->grab();
	return mesh;
}

IMesh* CColladaFactory::createMorph(const CColladaDatabase& database, video::IVideoDriver* driver,
									const SController* controller, CRootSceneNode* root)
{
	// Mirrors createSkin: a skin controller stops at the Kind test, so its data is never read as
	// an SMorph.
	if (!controller || controller->Kind != ECK_MORPH || !database.get(core::ROffset<SMorph>{controller->Data.Value}))
		return nullptr;
	IMesh* mesh = new CMorphingMesh(database, driver, *controller, root);
	mesh->grab();
	return mesh;
}

} // namespace collada
} // namespace pelune
