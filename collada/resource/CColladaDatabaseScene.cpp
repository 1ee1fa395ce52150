/*
 * Builds scene node trees from the records of a COLLADA file: whole scenes, single nodes, and the
 * meshes, lights, cameras, coronas, particle systems and forces that nodes refer to. The static
 * forms load a file and set up a temporary database on it; the others look a record up by index,
 * id or instance and pass it to the form that takes the record. The factory creates the objects,
 * while the code here resolves urls, binds materials and registers results with the root node. New
 * nodes come back holding a creation reference, which is dropped once a parent has taken the node.
 */
#include <cstring>
#include <vector>

#include "collada/resource/CBillboardSceneNode.h"
#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CCoronasSceneNode.h"
#include "collada/resource/CDeflectorForceSceneNode.h"
#include "collada/resource/CGravityForceSceneNode.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/CParticleSystemSceneNode.h"
#include "collada/resource/CPeluneNewParticleSystemSceneNode.h"
#include "collada/resource/CResFileManager.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IMesh.h"
#include "collada/resource/SNodeWalk.h"
#include "collada/resource/ISkinnedMesh.h"
#include "collada/resource/CWindForceSceneNode.h"
#include "collada/resource/IAnimationServices.h"
#include "core/os.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{

namespace
{

//! A url without its leading "#".
const char* local(const char* url)
{
	if (!url)
		return nullptr;
	// The result points into the same string: "#lamp" gives "lamp", and "lamp" is returned
	// unchanged.
	return url[0] == '#' ? url + 1 : url;
}

//! Drops a node created for the caller once its new parent holds it.
void adopt(scene::ISceneNode* parent, scene::ISceneNode* child)
{
	if (!child)
		return;
	// The order matters: dropping first could destroy the child while the creation reference is
	// the only one it has. After this call the parent keeps the child alive.
	parent->addChild(child);
	child->drop();
}

//! The controllers being built on this path, so that a source naming one of them again
//! ends there instead of recursing for ever.
std::vector<const SController*>& controllersUnderWay()
{
	// One list serves every database, so a chain of controllers that passes through a second
	// database is still recognised. Entries are compared by address, not by id.
	static std::vector<const SController*> underWay;
	return underWay;
}

// Puts a controller on the list for the lifetime of this object. A mark that finds its controller
// already listed adds nothing and reports itself as not fresh.
class SControllerMark
{
public:
	explicit SControllerMark(const SController* c) : Fresh(true)
	{
		std::vector<const SController*>& underWay = controllersUnderWay();
		for (const SController* other : underWay)
			Fresh = Fresh && other != c;
		if (Fresh)
			underWay.push_back(c);
	}
	~SControllerMark()
	{
		// Marks are locals of nested calls and end in reverse order, so the last entry is the one
		// this mark pushed. A mark that is not fresh pushed nothing and must not pop, or it would
		// remove the entry of an outer call.
		if (Fresh)
			controllersUnderWay().pop_back();
	}
	bool isFresh() const { return Fresh; }

private:
	bool Fresh;
};

CResFile* loadFile(const char* path)
{
	// Without a resource manager the result is null, which buildScene and buildNode treat like a
	// failed load.
	return CResFileManager::Inst ? CResFileManager::Inst->load(path, false, nullptr) : nullptr;
}

CResFile* loadFile(io::IReadFile* file, bool inMemory)
{
	return CResFileManager::Inst && file ? CResFileManager::Inst->load(file, false, nullptr, inMemory) : nullptr;
}

} // namespace

// --- whole scenes ---

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver) const
{
	// Builds all visual scenes into one root and finishes it afterwards. onPostLoad and
	// resolveURLs run once, after the last visual scene, so that they see the complete tree.
	const SCollada* root = getRoot();
	if (!root)
		return nullptr;
	CRootSceneNode* scene = Factory->createScene(*this);
	if (!scene)
		return nullptr;
	const SInstanceEntry* entries = getArray(root->Scene);
	for (s32 i = 0; entries && i < root->Scene.Count; ++i)
	{
		// The scene's list can hold other kinds of instance; only visual scenes contribute nodes
		// here.
		if (entries[i].Kind != EIK_VISUAL_SCENE)
			continue;
		// An entry stores its offset without a type, and Kind tells which record it leads to. The
		// offset is therefore retyped here, after Kind has been checked.
		const SInstanceUrl* instance = reinterpret_cast<const SInstanceUrl*>(File->getData().getArray(
			core::ROffset<SInstanceUrl>{entries[i].Instance.Value}, 1));
		// The return value is ignored on purpose: the root is already held in scene, and an id
		// that finds nothing just adds no nodes. With several visual scenes the root ends up with
		// the name of the last one built, since each sets it.
		if (instance)
			constructVisualScene(driver, local(getText(instance->Url)), scene);
	}
	scene->onPostLoad();
	scene->resolveURLs();
	return scene;
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, bool withAnimator) const
{
	CRootSceneNode* scene = constructScene(driver);
	// Animation is optional. If there are no animation services or no animator can be built, the
	// caller still gets the scene, only without movement.
	if (!scene || !withAnimator)
		return scene;
	const IAnimationServices* services = IAnimationServices::get();
	if (CSceneNodeAnimator* animator = services ? constructAnimator() : nullptr)
		services->addToScene(*scene, animator);
	return scene;
}

namespace
{

// Shared end of the static scene forms. A null factory falls back to DefaultFactory, whereas
// buildNode refuses one. The database lives only for this call, and the root it returns belongs to
// the caller.
CRootSceneNode* buildScene(video::IVideoDriver* driver, CResFile* file, bool withAnimator, CColladaFactory* factory)
{
	if (!file)
		return nullptr;
	// Declared before the database so that it is destroyed after it; locals go in reverse order.
	CResFileManager::SKeepLoaded keep(CResFileManager::Inst);
	CColladaDatabase database(file, factory ? factory : &CColladaDatabase::DefaultFactory);
	return database.constructScene(driver, withAnimator);
}

CRootSceneNode* buildNode(video::IVideoDriver* driver, CResFile* file, const char* id, CColladaFactory* factory)
{
	if (!file)
		return nullptr;
	// Checked before the database is made, because constructNode calls through the factory without
	// testing it.
	if (!factory)
	{
		os::Printer::log("A node is built without a factory", id, ELL_ERROR);
		return nullptr;
	}
	CResFileManager::SKeepLoaded keep(CResFileManager::Inst);
	CColladaDatabase database(file, factory);
	return database.constructNode(driver, id);
}

} // namespace

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, const char* path,
												 CColladaFactory* factory)
{
	return buildScene(driver, loadFile(path), true, factory);
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, const char* path, bool,
												 CColladaFactory* factory)
{
	// The path forms always attach the animator.
	return buildScene(driver, loadFile(path), true, factory);
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, io::IReadFile* file,
												 bool withAnimator, CColladaFactory* factory)
{
	return buildScene(driver, loadFile(file, false), withAnimator, factory);
}

CRootSceneNode* CColladaDatabase::constructScene(video::IVideoDriver* driver, io::IReadFile* file,
												 bool withAnimator, bool inMemory, CColladaFactory* factory)
{
	return buildScene(driver, loadFile(file, inMemory), withAnimator, factory);
}

// Adds the top nodes of a visual scene to the given root, or to a new one if root is null. It
// calls neither onPostLoad nor resolveURLs; constructScene does that once for all visual scenes
// together.
CRootSceneNode* CColladaDatabase::constructVisualScene(video::IVideoDriver* driver, const SVisualScene* scene,
													   CRootSceneNode* root) const
{
	if (!scene || !File)
		return nullptr;
	if (!root)
		root = Factory->createScene(*this);
	if (!root)
		return nullptr;
	root->setName(getText(scene->Name));
	const s32 count = scene->NodeCount;
	// The count is tested before the cast because a negative one would turn into a huge unsigned
	// number: -1 would ask for 4294967295 nodes.
	const SNode* nodes = count > 0 ? File->getData().getArray(scene->Nodes, static_cast<u32>(count)) : nullptr;
	// One walk is shared by all top nodes and handed down through the recursion, so the depth
	// limit covers the whole path from the top node to the current one.
	SNodeWalk walk(MaxNodeDepth);
	// A node that could not be built comes back null and adopt skips it, so its siblings are still
	// added.
	for (s32 i = 0; nodes && i < count; ++i)
		adopt(root, constructNode(driver, &nodes[i], root, walk));
	return root;
}

CRootSceneNode* CColladaDatabase::constructVisualScene(video::IVideoDriver* driver, int i, CRootSceneNode* root) const
{
	return constructVisualScene(driver, getVisualScene(i), root);
}

CRootSceneNode* CColladaDatabase::constructVisualScene(video::IVideoDriver* driver, const char* id,
													   CRootSceneNode* root) const
{
	return constructVisualScene(driver, getVisualScene(id), root);
}

// --- nodes ---

scene::ISceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const SNode* node,
												   CRootSceneNode* root) const
{
	// Starts a walk of its own, so the depth is counted from this node and not from where it sits
	// in the file.
	SNodeWalk walk(MaxNodeDepth);
	return constructNode(driver, node, root, walk);
}

// Builds a node together with everything below it: first the node itself, then the objects it
// instances, then its child nodes by recursion. The caller receives the creation reference and
// normally passes the result to adopt.
scene::ISceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const SNode* node,
												   CRootSceneNode* root, SNodeWalk& walk) const
{
	// enter stands last so that a null node is never entered. Once it succeeds, each way out of
	// this method has to call leave; when it refuses, leave must not be called.
	if (!node || !File || !walk.enter(node, getText(node->Id)))
		return nullptr;
	scene::ISceneNode* built = nullptr;
	if (!node->Billboard.isNull())
		built = Factory->createBillboard(*this, node);
	else
		built = Factory->createNode(*this, node);
	if (!built)
	{
		// Undoes the enter above. Without it the walk would still count this node while its
		// siblings are being built.
		walk.leave();
		return nullptr;
	}

	// Instanced objects are attached before child nodes, so they come first in the order in which
	// children are added.
	const SInstanceEntry* entries = getArray(node->Instances);
	for (s32 i = 0; entries && i < node->Instances.Count; ++i)
		constructInstance(driver, *node, entries[i], built, root);

	built->setName(getText(node->Name));
	built->setPosition(core::vector3d<f32>(node->Translation[0], node->Translation[1], node->Translation[2]));
	built->setRotation(core::quaternion(node->Rotation[0], node->Rotation[1], node->Rotation[2], node->Rotation[3]));
	built->setScale(core::vector3d<f32>(node->Scale[0], node->Scale[1], node->Scale[2]));
	built->setVisible(node->Visible != 0);

	// Children get the same walk but hang below built, while root stays the scene's root
	// throughout, since lights, cameras and meshes register there at whatever depth they occur.
	const SNode* children = getArray(node->Children);
	for (s32 i = 0; children && i < node->Children.Count; ++i)
		adopt(built, constructNode(driver, &children[i], root, walk));
	walk.leave();
	return built;
}

namespace
{

// Reads the record behind an entry as a T. Nothing checks that T fits, so the caller must choose
// it from the entry's Kind. The result can be null and is tested at each use.
template <class T>
const T* instanceAs(const CResFile& file, const SInstanceEntry& entry)
{
	return file.getData().getArray(core::ROffset<T>{entry.Instance.Value}, 1);
}

void placeMeshNode(scene::ISceneNode* parent, scene::ISceneNode* child, s32 layer, bool cull)
{
	if (!child)
		return;
	// The node is set up before adopt, which gives up the creation reference. With cull false the
	// node keeps the culling mode it was created with.
	child->setRenderingLayer(layer);
	if (cull)
		child->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
	adopt(parent, child);
}

} // namespace

// Builds what one entry of a node refers to and attaches it below parent. A record that cannot be
// read, or an object that cannot be built, leaves the parent without that child, and the remaining
// entries are still handled.
void CColladaDatabase::constructInstance(video::IVideoDriver* driver, const SNode& node, const SInstanceEntry& entry,
										 scene::ISceneNode* parent, CRootSceneNode* root) const
{
	// The factory takes user properties as a plain void pointer, so the const of the file data is
	// cast away here. The pointer still leads into the file's data.
	void* properties = const_cast<SUserProperties*>(get(node.UserProperties));
	switch (entry.Kind)
	{
	case EIK_CAMERA:
		if (const SInstanceUrl* instance = instanceAs<SInstanceUrl>(*File, entry))
			adopt(parent, constructCamera(local(getText(instance->Url)), root));
		break;
	case EIK_LIGHT:
		if (const SInstanceUrl* instance = instanceAs<SInstanceUrl>(*File, entry))
			adopt(parent, constructLight(local(getText(instance->Url)), root));
		break;
	case EIK_GEOMETRY:
		if (const SInstanceGeometry* instance = instanceAs<SInstanceGeometry>(*File, entry))
		{
			// The local pointer holds the mesh while its node is being created and releases its
			// own reference at the end of the case.
			boost::intrusive_ptr<IMesh> mesh = constructGeometry(driver, instance, root);
			if (mesh)
				placeMeshNode(parent, Factory->createMeshNode(*this, mesh.get(), properties),
							  instance->RenderingLayer, false);
		}
		break;
	case EIK_CONTROLLER:
		if (const SInstanceController* instance = instanceAs<SInstanceController>(*File, entry))
		{
			boost::intrusive_ptr<IMesh> mesh = constructController(driver, instance, root, true);
			if (!mesh)
				break;
			// The type of the finished mesh decides, not the kind of controller. A morph
			// controller that yields an unskinned mesh thus gets an ordinary mesh node, though
			// still with culling switched on.
			const bool skinned = mesh->getType() == EMT_SKINNED || mesh->getType() == EMT_MODULAR_SKINNED;
			placeMeshNode(parent,
						  skinned ? Factory->createSkinNode(*this, mesh.get(), properties)
								  : Factory->createMeshNode(*this, mesh.get(), properties),
						  instance->RenderingLayer, true);
		}
		break;
	case EIK_CORONAS:
		if (const SInstanceCoronas* instance = instanceAs<SInstanceCoronas>(*File, entry))
			adopt(parent, constructCoronas(instance, driver, root));
		break;
	case EIK_MODULAR_SKIN:
		if (const SInstanceModularSkin* instance = instanceAs<SInstanceModularSkin>(*File, entry))
		{
			boost::intrusive_ptr<IMesh> mesh = constructModularSkin(instance, root);
			if (mesh)
				placeMeshNode(parent, Factory->createModularSkinNode(*this, mesh.get(), properties),
							  instance->RenderingLayer, true);
		}
		break;
	// Emitters and forces are sorted out in there. A kind that is not known there either adds
	// nothing.
	default:
		constructParticleInstance(driver, entry, parent, root);
		break;
	}
}

// Wraps a single node in a root of its own, which the node's lights, cameras and skins need to
// register with. If the node cannot be built, the result is an empty root and not null.
CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const SNode* node) const
{
	if (!node || !File)
		return nullptr;
	CRootSceneNode* root = Factory->createScene(*this);
	if (!root)
		return nullptr;
	adopt(root, constructNode(driver, node, root));
	root->onPostLoad();
	return root;
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const char* id) const
{
	return constructNode(driver, getNode(id));
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, const char* path, const char* id,
												CColladaFactory* factory)
{
	return buildNode(driver, loadFile(path), id, factory);
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, io::IReadFile* file, const char* id,
												CColladaFactory* factory)
{
	return buildNode(driver, loadFile(file, false), id, factory);
}

CRootSceneNode* CColladaDatabase::constructNode(video::IVideoDriver* driver, io::IReadFile* file, const char* id,
												bool inMemory, CColladaFactory* factory)
{
	return buildNode(driver, loadFile(file, inMemory), id, factory);
}

// --- geometries and controllers ---

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver,
																const SGeometry* geometry) const
{
	// A geometry flagged NotBuilt gives the same null as a missing one, so callers cannot tell the
	// two apart.
	if (!geometry || geometry->NotBuilt != 0)
		return nullptr;
	// The false tells the pointer to take over the reference the factory created. Counting another
	// one here would keep the mesh alive for ever.
	return boost::intrusive_ptr<IMesh>(Factory->createGeometry(*this, driver, geometry), false);
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, int i) const
{
	return constructGeometry(driver, getGeometry(i));
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, const char* id) const
{
	return constructGeometry(driver, getGeometry(id));
}

// Fetches a geometry out of another file, which is looked up relative to this database's own. The
// second database uses the same factory, so the mesh is made the same way as a local one. It ends
// with this call, while the mesh lives on through its reference count.
boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver, const char* file,
																const char* id) const
{
	CResFile* other = CResFileManager::Inst && File ? CResFileManager::Inst->get(File, file, true) : nullptr;
	if (!other)
	{
		os::Printer::log("File not found", ELL_ERROR);
		os::Printer::log(file ? file : "", ELL_ERROR);
		return nullptr;
	}
	CResFileManager::SKeepLoaded keep(CResFileManager::Inst);
	CColladaDatabase database(other, Factory);
	boost::intrusive_ptr<IMesh> mesh = database.constructGeometry(driver, id);
	// Both failures are logged, but with different words: one means the file was not there, the
	// other that the file was found and the id gave no mesh.
	if (!mesh)
	{
		os::Printer::log("Geometry not found", ELL_ERROR);
		os::Printer::log(file ? file : "", ELL_ERROR);
		os::Printer::log(id ? id : "", ELL_ERROR);
	}
	return mesh;
}

// Finds the material a binding means. A binding that names a file is looked up by url in that
// file; otherwise its Material field refers to this database.
const SMaterial* CColladaDatabase::boundMaterial(const SInstanceMaterial& binding) const
{
	const char* file = getText(binding.File);
	if (file)
		return getMaterial(file, local(getText(binding.Url)));
	return getMaterial(binding.Material);
}

// Builds the mesh of an instance and gives it the materials bound there. Binding i belongs to mesh
// buffer i, so the order of the bindings in the file matters.
boost::intrusive_ptr<IMesh> CColladaDatabase::constructGeometry(video::IVideoDriver* driver,
																const SInstanceGeometry* instance,
																CRootSceneNode* root) const
{
	if (!instance || !File)
		return nullptr;
	const char* file = getText(instance->File);
	const char* url = local(getText(instance->Url));
	boost::intrusive_ptr<IMesh> mesh = file ? constructGeometry(driver, file, url) : constructGeometry(driver, url);
	if (!mesh)
		return nullptr;
	const SInstanceMaterial* bindings = getArray(instance->MaterialBindings);
	for (s32 i = 0; bindings && i < instance->MaterialBindings.Count; ++i)
	{
		// Materials are obtained through the root. Without a root each bound buffer is given a
		// null material, and the mesh is still returned.
		boost::intrusive_ptr<video::CMaterial> material =
			root ? root->getMaterial(boundMaterial(bindings[i]), driver) : nullptr;
		mesh->setMaterial(static_cast<u32>(i), material,
						  Factory->createMaterialVertexAttributeMap(*this, &bindings[i], mesh.get(), material,
																	static_cast<u32>(i), false));
	}
	return mesh;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver,
																  const SController* controller,
																  CRootSceneNode* root) const
{
	if (!controller)
		return nullptr;
	// The mark has to live until the skin or morph is finished, because building either one may
	// construct its source controller. If A is built from B and B from A, the list holds A and B
	// when A is asked for again; that inner call logs the loop and returns null. Once the outer
	// call has ended, A can be built again.
	SControllerMark mark(controller);
	if (!mark.isFresh())
	{
		os::Printer::log("Controller source leads back to itself", getText(controller->Id), ELL_ERROR);
		return nullptr;
	}
	if (controller->Kind == ECK_SKIN)
		return constructSkin(driver, controller, root);
	if (controller->Kind == ECK_MORPH)
		return constructMorph(driver, controller, root);
	return nullptr;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver, int i,
																  CRootSceneNode* root) const
{
	return constructController(driver, getController(i), root);
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver, const char* id,
																  CRootSceneNode* root) const
{
	return constructController(driver, getController(id), root);
}

// Works in three steps: set the materials, initialise the mesh, then make the attribute maps.
// Moving the maps before init would tie them to materials that init may still replace.
boost::intrusive_ptr<IMesh> CColladaDatabase::constructController(video::IVideoDriver* driver,
																  const SInstanceController* instance,
																  CRootSceneNode* root, bool initFlag) const
{
	if (!instance)
		return nullptr;
	boost::intrusive_ptr<IMesh> mesh = constructController(driver, local(getText(instance->Url)), root);
	if (!mesh)
		return nullptr;
	const SInstanceMaterial* bindings = getArray(instance->MaterialBindings);
	// Without bindings the count is 0 and both loops are skipped, but the mesh is still
	// initialised.
	const s32 count = bindings ? instance->MaterialBindings.Count : 0;
	// The null is the attribute map, which is left open until the second loop.
	for (s32 i = 0; i < count; ++i)
		mesh->setMaterial(static_cast<u32>(i), root ? root->getMaterial(boundMaterial(bindings[i]), driver) : nullptr,
						  nullptr);
	// A skinned mesh chooses its technique per buffer here, so the maps follow the
	// material it reports afterwards.
	mesh->init(driver, initFlag);
	for (s32 i = 0; i < count; ++i)
	{
		boost::intrusive_ptr<video::CMaterial> material = mesh->getMaterial(static_cast<u32>(i));
		mesh->setMaterial(static_cast<u32>(i), material,
						  Factory->createMaterialVertexAttributeMap(*this, &bindings[i], mesh.get(), material,
																	static_cast<u32>(i), false));
	}
	return mesh;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructSkin(video::IVideoDriver* driver,
															const SController* controller,
															CRootSceneNode* root) const
{
	// A root is required because a skin is attached to it. A controller instance therefore yields
	// nothing without a root, while a plain geometry does not need one.
	if (!controller || !root)
		return nullptr;
	boost::intrusive_ptr<IMesh> mesh(Factory->createSkin(*this, driver, controller, root), false);
	// The cast gives null both for a failed creation and for a mesh that is not skinned. In the
	// second case the mesh is returned without being attached.
	if (ISkinnedMesh* skin = dynamic_cast<ISkinnedMesh*>(mesh.get()))
		root->attachSkin(skin);
	return mesh;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructMorph(video::IVideoDriver* driver,
															 const SController* controller,
															 CRootSceneNode* root) const
{
	if (!controller || !root)
		return nullptr;
	// The factory's reference is taken over here as well. Only a morph that was really created is
	// made known to the root.
	boost::intrusive_ptr<IMesh> mesh(Factory->createMorph(*this, driver, controller, root), false);
	if (mesh)
		root->addMorphingMesh(mesh.get());
	return mesh;
}

boost::intrusive_ptr<IMesh> CColladaDatabase::constructModularSkin(const SInstanceModularSkin* skin,
																   CRootSceneNode* root) const
{
	if (!skin)
		return nullptr;
	return boost::intrusive_ptr<IMesh>(Factory->createModularSkin(*this, skin, root), false);
}

// --- lights, cameras and coronas ---

CLightSceneNode* CColladaDatabase::constructLight(const SLight* light, CRootSceneNode* root) const
{
	// The light goes to the root's list here and into the node tree later, when constructInstance
	// adopts it. Without a root no light is made at all.
	if (!light || !root)
		return nullptr;
	CLightSceneNode* node = Factory->createLight(*this, light);
	root->addLight(node);
	return node;
}

CLightSceneNode* CColladaDatabase::constructLight(int i, CRootSceneNode* root) const
{
	return constructLight(getLight(i), root);
}

CLightSceneNode* CColladaDatabase::constructLight(const char* id, CRootSceneNode* root) const
{
	return constructLight(getLight(id), root);
}

CCameraSceneNode* CColladaDatabase::constructCamera(const SCamera* camera, CRootSceneNode* root) const
{
	// Follows the same pattern as constructLight: the root learns of the camera here, and the
	// caller places it in the tree.
	if (!camera || !root)
		return nullptr;
	CCameraSceneNode* node = Factory->createCameraNode(*this, camera);
	root->addCamera(node);
	return node;
}

CCameraSceneNode* CColladaDatabase::constructCamera(int i, CRootSceneNode* root) const
{
	return constructCamera(getCamera(i), root);
}

CCameraSceneNode* CColladaDatabase::constructCamera(const char* id, CRootSceneNode* root) const
{
	return constructCamera(getCamera(id), root);
}

CCameraSceneNode* CColladaDatabase::constructCamera(const SInstanceCamera*, CRootSceneNode*) const { return nullptr; }

CCoronasSceneNode* CColladaDatabase::constructCoronas(const SCoronas* coronas, video::IVideoDriver* driver,
													  CRootSceneNode* root) const
{
	return coronas ? Factory->createCoronas(*this, driver, coronas, root) : nullptr;
}

CCoronasSceneNode* CColladaDatabase::constructCoronas(int i, video::IVideoDriver* driver, CRootSceneNode* root) const
{
	return constructCoronas(getCoronas(i), driver, root);
}

CCoronasSceneNode* CColladaDatabase::constructCoronas(const char* id, video::IVideoDriver* driver,
													  CRootSceneNode* root) const
{
	return constructCoronas(getCoronas(id), driver, root);
}

CCoronasSceneNode* CColladaDatabase::constructCoronas(const SInstanceCoronas* instance, video::IVideoDriver* driver,
													  CRootSceneNode* root) const
{
	if (!instance)
		return nullptr;
	CCoronasSceneNode* coronas = constructCoronas(local(getText(instance->Url)), driver, root);
	// The materials come from the root that the new node reports, not from the parameter. A node
	// that reports none is returned as it was created.
	CRootSceneNode* owner = coronas ? coronas->getRoot() : nullptr;
	if (!owner)
		return coronas;
	const SInstanceMaterial* bindings = getArray(instance->MaterialBindings);
	// setMaterial takes no index, so the bindings do not fill separate places; they are set one
	// after the other, in file order. A binding without a material is passed over.
	for (s32 i = 0; bindings && i < instance->MaterialBindings.Count; ++i)
		if (boost::intrusive_ptr<video::CMaterial> material =
				owner->getMaterial(getMaterial(bindings[i].Material), driver))
			coronas->setMaterial(material);
	return coronas;
}

// --- particle systems and forces ---

void CColladaDatabase::constructParticleInstance(video::IVideoDriver* driver, const SInstanceEntry& entry,
												 scene::ISceneNode* parent, CRootSceneNode* root) const
{
	// Handles emitters and forces. Both emitter kinds read the same instance record and share the
	// last steps; a force is attached at once and leaves early.
	IParticleSystemSceneNode* system = nullptr;
	s32 layer = 0;
	if (entry.Kind == EIK_EMITTER || entry.Kind == EIK_PNPS_EMITTER)
	{
		const SInstanceEmitter* instance = instanceAs<SInstanceEmitter>(*File, entry);
		if (!instance)
			return;
		layer = instance->RenderingLayer;
		if (entry.Kind == EIK_EMITTER)
			system = constructEmitter(instance, driver, root);
		else
			system = constructPNPSEmitter(instance, driver, root);
	}
	else if (entry.Kind == EIK_FORCE)
	{
		// A force gets neither a rendering layer nor a call to init.
		if (const SInstanceForce* instance = instanceAs<SInstanceForce>(*File, entry))
			adopt(parent, constructForce(instance, root));
		return;
	}
	if (!system)
		return;
	// The materials were already bound inside constructEmitter or constructPNPSEmitter, so init
	// sees a system with its materials and layer in place. The parent takes it over last, as adopt
	// gives up the creation reference.
	system->setRenderingLayer(layer);
	system->init();
	adopt(parent, system);
}

void CColladaDatabase::bindEmitterMaterials(IParticleSystemSceneNode* system, const SInstanceEmitter& instance,
											video::IVideoDriver* driver) const
{
	// Materials are registered with the root the system belongs to; without one nothing is bound.
	CRootSceneNode* root = system->getRoot();
	const SInstanceMaterial* bindings = getArray(instance.MaterialBindings);
	// A binding whose material cannot be made is skipped. If the second of three fails, the system
	// receives two materials, and the third binding supplies the second of them.
	for (s32 i = 0; root && bindings && i < instance.MaterialBindings.Count; ++i)
		if (boost::intrusive_ptr<video::CMaterial> material = root->addMaterial(boundMaterial(bindings[i]), driver))
			system->addMaterial(material);
}

CParticleSystemSceneNode* CColladaDatabase::constructEmitter(const SEmitter* emitter, video::IVideoDriver* driver,
															 const res::vector<res::String>* parameters,
															 CRootSceneNode* root) const
{
	return emitter ? Factory->createParticleSystem(*this, driver, emitter, parameters, root) : nullptr;
}

CParticleSystemSceneNode* CColladaDatabase::constructEmitter(const SInstanceEmitter* instance,
															 video::IVideoDriver* driver, CRootSceneNode* root) const
{
	if (!instance)
		return nullptr;
	// The emitter record is shared, while Parameters belong to this instance, so two instances of
	// one emitter can be created with different values.
	CParticleSystemSceneNode* system =
		constructEmitter(getEmitter(local(getText(instance->Url))), driver, &instance->Parameters, root);
	if (system)
		bindEmitterMaterials(system, *instance, driver);
	return system;
}

CPeluneNewParticleSystemSceneNode* CColladaDatabase::constructPNPSEmitter(const SPNPSEmitter* emitter,
																		  video::IVideoDriver* driver,
																		  const res::vector<res::String>* parameters,
																		  CRootSceneNode* root) const
{
	return emitter ? Factory->createPeluneNewParticleSystem(*this, driver, emitter, parameters, root) : nullptr;
}

CPeluneNewParticleSystemSceneNode* CColladaDatabase::constructPNPSEmitter(const SInstancePNPSEmitter* instance,
																		  video::IVideoDriver* driver,
																		  CRootSceneNode* root) const
{
	if (!instance)
		return nullptr;
	// Same steps as constructEmitter, with the emitter looked up among the PNPS records. An
	// unknown url gives a null record and so a null system.
	CPeluneNewParticleSystemSceneNode* system =
		constructPNPSEmitter(getPNPSEmitter(local(getText(instance->Url))), driver, &instance->Parameters, root);
	if (system)
		bindEmitterMaterials(system, *instance, driver);
	return system;
}

scene::ISceneNode* CColladaDatabase::constructForce(const SForce* force, CRootSceneNode*) const
{
	if (!force)
		return nullptr;
	// Kind 0 makes a gravity force, 1 a wind force and 2 a deflector. Another value gives null,
	// which adopt ignores.
	switch (force->Kind)
	{
	case 0:
		return Factory->createParticleSystemGravityForce(*this, force);
	case 1:
		return Factory->createParticleSystemWindForce(*this, force);
	case 2:
		return Factory->createParticleSystemDeflectorForce(*this, force);
	default:
		return nullptr;
	}
}

scene::ISceneNode* CColladaDatabase::constructForce(int i, CRootSceneNode* root) const
{
	return constructForce(getForce(i), root);
}

scene::ISceneNode* CColladaDatabase::constructForce(const char* id, CRootSceneNode* root) const
{
	return constructForce(getForce(id), root);
}

scene::ISceneNode* CColladaDatabase::constructForce(const SInstanceForce* instance, CRootSceneNode* root) const
{
	return instance ? constructForce(local(getText(instance->Url)), root) : nullptr;
}

} // namespace collada
} // namespace pelune
