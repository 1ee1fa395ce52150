/*
 * Keeps the shared objects of one built scene in lists and ties them together in two late passes.
 * While nodes are being constructed, materials and images are looked up by id and built through
 * the database when missing, while lights, cameras, skins, morphs and particle systems register
 * themselves as plain pointers. References that need the finished scene are queued: onPostLoad
 * attaches skins, camera targets and particle systems, and resolveURLs sets the lights of material
 * parameters. Materials and images are held by counted references; the other lists own nothing, so
 * their entries must be removed or detached before either side goes.
 */
#include "collada/resource/CRootSceneNode.h"

#include <algorithm>
#include <cstring>

#include "collada/resource/CCameraSceneNode.h"
#include "collada/resource/CImage.h"
#include "collada/resource/CLightSceneNode.h"
#include "collada/resource/CResFile.h"
#include "collada/resource/IParticleSystemSceneNode.h"
#include "collada/resource/CMorphingMesh.h"
#include "collada/resource/ISkinnedMesh.h"
#include "core/attributes/IAttributes.h"
#include "core/equalsIgnoreCase.h"
#include "core/os.h"
#include "video/driver/CLight.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace collada
{

namespace
{
namespace rootnode {

// A null on either side is no match, so an object without an id is not found even by a null id.
bool sameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Drops one entry at most and ignores an item that is not listed. An item registered twice
// therefore stays listed after one removal.
template <class L, class T>
void eraseFirst(L& list, T* item)
{
	auto it = std::find(list.begin(), list.end(), item);
	if (it != list.end())
		list.erase(it);
}

} // namespace rootnode

} // namespace

CRootSceneNode::CRootSceneNode(const CColladaDatabase& database) : CSceneNode(database, nullptr), PostLoaded(false)
{
	setAutomaticCulling(scene::EAC_OFF);
}

CRootSceneNode::~CRootSceneNode()
{
	// Morphs outliving the tree must not come back to this root; the list is read while
	// every listed mesh is still held by its node.
	for (IMesh* mesh : MorphingMeshes)
		if (CMorphingMesh* morph = dynamic_cast<CMorphingMesh*>(mesh))
			morph->setRoot(nullptr);
	// The children go while the registry lists are still intact, because lights, cameras and
	// particle systems take themselves out of them as they are destroyed. What the lists hold
	// afterwards is kept alive by someone else and gets its root pointer cut below.
	removeAll();
	URLLinks.clear();
	IFLAnimations.clear();
	// Whatever outlives the tree must not come back to this root.
	for (CLightSceneNode* light : Lights)
		light->setRoot(nullptr);
	Lights.clear();
	Images.clear();
	Materials.clear();
	for (CCameraSceneNode* camera : Cameras)
		camera->setRoot(nullptr);
	Cameras.clear();
	MorphingMeshes.clear();
	Skins.clear();
	for (IParticleSystemSceneNode* system : ParticleSystems)
		system->detachRoot();
	ParticleSystems.clear();
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	scene::ISceneNode::serializeAttributes(out, options);
	if (!out)
		return;
	const char* source = getUID();
	out->addString("Source", source ? source : "");
}

void CRootSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	scene::ISceneNode::deserializeAttributes(in, options);
}

void CRootSceneNode::onAnimate(u32 timeMs) { scene::ISceneNode::onAnimate(timeMs); }

const char* CRootSceneNode::getUID() const
{
	const CResFile* file = Database.getFile();
	return file ? file->getName().c_str() : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::hasMaterial(const char* id) const
{
	for (const SMaterialInfo& info : Materials)
		if (rootnode::sameText(Database.getText(info.Record->Id), id))
			return info.Material;
	return nullptr;
}

// Does not look for an existing entry. With two entries of the same id, hasMaterial returns the
// earlier one. A failed construction is returned as null and leaves the list unchanged.
boost::intrusive_ptr<video::CMaterial> CRootSceneNode::addMaterial(const SMaterial* record,
																   video::IVideoDriver* driver)
{
	boost::intrusive_ptr<video::CMaterial> material = Database.constructMaterial(driver, record, this);
	if (material)
		Materials.push_back(SMaterialInfo{record, material});
	return material;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::addMaterial(const char* id, video::IVideoDriver* driver)
{
	// The search is restricted to material records, which the cast of the untyped result depends
	// on.
	u32 kinds = EDK_MATERIAL;
	const SMaterial* record = static_cast<const SMaterial*>(Database.find(id, kinds));
	return record ? addMaterial(record, driver) : nullptr;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(const SMaterial* record,
																   video::IVideoDriver* driver)
{
	// Checked first because the record's id is read next. With a null driver the call is a pure
	// lookup and builds nothing.
	if (!record)
		return nullptr;
	boost::intrusive_ptr<video::CMaterial> material = hasMaterial(Database.getText(record->Id));
	if (!material && driver)
		material = addMaterial(record, driver);
	return material;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(const char* id, video::IVideoDriver* driver)
{
	boost::intrusive_ptr<video::CMaterial> material = hasMaterial(id);
	if (!material && driver)
		material = addMaterial(id, driver);
	return material;
}

boost::intrusive_ptr<video::CMaterial> CRootSceneNode::getMaterial(u32 index) const
{
	// Counts the index down along the list: index 2 passes two entries and returns the third. An
	// index past the end runs out of entries and gives null.
	for (const SMaterialInfo& info : Materials)
		if (index-- == 0)
			return info.Material;
	return nullptr;
}

CImage* CRootSceneNode::getImage(const char* id)
{
	for (const boost::intrusive_ptr<CImage>& image : Images)
		if (rootnode::sameText(image->getId(), id))
			return image.get();
	CImage* image = Database.constructImage(id, this);
	if (!image)
		return nullptr;
	// The false adopts the reference that came with the constructed image instead of adding
	// another. The list then owns it, and callers get a borrowed pointer that lasts as long as the
	// list's entry.
	Images.push_back(boost::intrusive_ptr<CImage>(image, false));
	return image;
}

void CRootSceneNode::addLight(CLightSceneNode* light)
{
	if (!light)
		return;
	// The list entry and the light's root pointer belong together: the destructor uses the entry
	// to clear that pointer in a light that outlives the tree.
	Lights.push_back(light);
	light->setRoot(this);
}

void CRootSceneNode::removeLight(CLightSceneNode* light) { rootnode::eraseFirst(Lights, light); }

CLightSceneNode* CRootSceneNode::getLight(const char* uid) const
{
	for (CLightSceneNode* light : Lights)
		if (rootnode::sameText(light->getUID(), uid))
			return light;
	return nullptr;
}

void CRootSceneNode::addCamera(CCameraSceneNode* camera)
{
	if (!camera)
		return;
	Cameras.push_back(camera);
	camera->setRoot(this);
}

void CRootSceneNode::removeCamera(CCameraSceneNode* camera) { rootnode::eraseFirst(Cameras, camera); }

void CRootSceneNode::addMorphingMesh(IMesh* mesh)
{
	if (mesh)
		MorphingMeshes.push_back(mesh);
}

void CRootSceneNode::removeMorphingMesh(IMesh* mesh) { rootnode::eraseFirst(MorphingMeshes, mesh); }

IMesh* CRootSceneNode::getMorphingMesh(const char* name) const
{
	for (IMesh* mesh : MorphingMeshes)
		if (rootnode::sameText(mesh->getId(), name))
			return mesh;
	return nullptr;
}

void CRootSceneNode::addParticleSystem(IParticleSystemSceneNode* system)
{
	if (system)
		ParticleSystems.push_back(system);
}

void CRootSceneNode::removeParticleSystem(IParticleSystemSceneNode* system) { rootnode::eraseFirst(ParticleSystems, system); }

IParticleSystemSceneNode* CRootSceneNode::getParticleSystem(const char* uid) const
{
	for (IParticleSystemSceneNode* system : ParticleSystems)
	{
		// Both texts are checked here since the comparison is made only with two non-null strings.
		const char* own = system->getUID();
		if (own && uid && core::equalsIgnoreCase(own, uid))
			return system;
	}
	return nullptr;
}

void CRootSceneNode::attachSkin(ISkinnedMesh* mesh)
{
	if (!mesh)
		return;
	// The queue is emptied once, by onPostLoad, so a skin arriving later has to be attached here.
	// A queued skin is a plain pointer and must stay alive until then.
	if (PostLoaded)
		mesh->attach(this);
	else
		Skins.push_back(mesh);
}

void CRootSceneNode::addURLToResolve(const boost::intrusive_ptr<video::CMaterial>& material, u16 parameterId,
									 u32 arrayIndex, const char* url)
{
	// Stores the bare material and text pointers without taking a reference or a copy, so both
	// must outlive the queue entry. The leading flag records which type the untyped target has.
	URLLinks.push_back(SURLLink{false, url, material.get(), parameterId, arrayIndex});
}

void CRootSceneNode::addURLToResolve(const boost::intrusive_ptr<video::CMaterialRenderer>& renderer,
									 u16 parameterId, u32 arrayIndex, const char* url)
{
	URLLinks.push_back(SURLLink{true, url, renderer.get(), parameterId, arrayIndex});
}

void CRootSceneNode::addIFLAnimation(const SAnimation* animation,
									 const boost::intrusive_ptr<video::CMaterial>& material, u16 parameterId)
{
	// Several parameters can follow one animation; each entry holds a reference to its material
	// until the root is destroyed.
	IFLAnimations[animation].push_back(SMaterialParameterInfo{material, parameterId});
}

void CRootSceneNode::setIFLAnimationValue(const SAnimation* animation,
										  const boost::intrusive_ptr<video::ITexture>& texture)
{
	// An animation without entries yields an empty list, so no material is touched.
	for (SMaterialParameterInfo& info : IFLAnimations[animation])
		info.Material->setParameter(info.ParameterId, 0, texture);
}

void CRootSceneNode::attachCameraTargets()
{
	for (CCameraSceneNode* camera : Cameras)
	{
		const char* target = camera->getTargetUID();
		if (!target || !*target)
			continue;
		// The lookup takes the text after the first character: "#door" searches for "door".
		camera->setTargetNode(getSceneNodeFromUID(target + 1));
	}
}

void CRootSceneNode::onPostLoad()
{
	for (ISkinnedMesh* skin : Skins)
		skin->attach(this);
	Skins.clear();
	attachCameraTargets();
	for (IParticleSystemSceneNode* system : ParticleSystems)
		system->attach(this);
	// Transforms are brought up to date before the box is gathered, and the flag then marks the
	// transformed box as outdated because Box has changed.
	updateAbsolutePosition(true);
	computeBoundingBox(Box);
	Flags |= scene::ESNF_TRANSFORMED_BOX_STALE;
	// From here on attachSkin attaches directly instead of queuing.
	PostLoaded = true;
}

void CRootSceneNode::resolve(const SURLLink& link)
{
	scene::ISceneNode* node = nullptr;
	// "#lamp" is first sought as "lamp" among the registered lights. If that fails, or the text
	// has no '#', the factory gets the unshortened URL.
	if (link.URL && link.URL[0] == '#')
		node = getLight(link.URL + 1);
	if (!node)
	{
		CColladaFactory* factory = Database.getFactory();
		// The temporary counted pointer takes a reference and releases it when the statement ends,
		// so the target must already be held elsewhere or it would be destroyed here.
		node = link.IsRenderer
				   ? factory->getExternalLightSceneNode(
						 Database, boost::intrusive_ptr<video::CMaterialRenderer>(
									   static_cast<video::CMaterialRenderer*>(link.Target)),
						 link.ParameterId, link.ArrayIndex, link.URL)
				   : factory->getExternalLightSceneNode(
						 Database, boost::intrusive_ptr<video::CMaterial>(static_cast<video::CMaterial*>(link.Target)),
						 link.ParameterId, link.ArrayIndex, link.URL);
	}
	// A null node and a node of another type both end up null here and are logged; the parameter
	// is then left as it was.
	scene::CLightSceneNode* light = dynamic_cast<scene::CLightSceneNode*>(node);
	if (!light)
	{
		os::Printer::log("failed to resolve light parameter", ELL_ERROR);
		return;
	}
	if (link.IsRenderer)
		static_cast<video::CMaterialRenderer*>(link.Target)
			->setParameter(link.ParameterId, link.ArrayIndex, light->getLight());
	else
		static_cast<video::CMaterial*>(link.Target)->setParameter(link.ParameterId, link.ArrayIndex, light->getLight());
}

// Call this once the lights are registered. The queue is cleared whatever the outcome, so a failed
// link is not tried again by a later call.
void CRootSceneNode::resolveURLs()
{
	for (const SURLLink& link : URLLinks)
		resolve(link);
	URLLinks.clear();
}

} // namespace collada
} // namespace pelune
