#include "collada/resource/CColladaFactory.h"

#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CMaterialRendererFromEffect.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/SEffectList.h"
#include "core/IDevice.h"
#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterialRendererManager.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"

namespace pelune
{
namespace collada
{

void CColladaFactory::getAdditionalEffects(const CColladaDatabase&, const SEffect*, SEffectList&)
{
}

core::stringc CColladaFactory::getEffectName(const CColladaDatabase&, const char* effectId, const char*)
{
	return core::stringc(effectId ? effectId : "");
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(const CColladaDatabase&,
																					   video::IVideoDriver*,
																					   const SEffect*, CRootSceneNode*)
{
	return nullptr;
}

boost::intrusive_ptr<video::CMaterialRenderer> CColladaFactory::createMaterialRenderer(
	const CColladaDatabase& database, video::IVideoDriver* driver, const SEffect* effect, const char* effectId,
	const char* effectFile, CRootSceneNode* root)
{
	video::CMaterialRendererManager* manager = driver ? driver->getMaterialRendererManager() : nullptr;
	if (!manager)
		return nullptr;
	if (!effect)
	{
		os::Printer::log("Effect could not be loaded, using pink wireframe.", ELL_ERROR);
		return manager->createPinkWireFrameMaterialRenderer("Material PinkWireFrame");
	}
	const core::stringc name = getEffectName(database, effectId, effectFile);
	const u16 existing = manager->getId(name.c_str());
	if (existing != 0xFFFF)
		return manager->get(existing);
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	SEffectList list;
	list.add(database, effect);
	getAdditionalEffects(database, effect, list);
	return collada::createMaterialRenderer(database, driver, name.c_str(), list, root);
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterial(const CColladaDatabase& database,
																	   video::IVideoDriver* driver,
																	   const SMaterial* material, CRootSceneNode* root)
{
	if (!material || !database.getFile())
		return nullptr;
	if (root)
		if (boost::intrusive_ptr<video::CMaterial> held = root->hasMaterial(database.getText(material->Id)))
			return held;
	const SEffect* effect = static_cast<const SEffect*>(database.getFile()->getSlot(&material->Effect));
	const char* url = database.getText(material->EffectUrl);
	const char* effectFile = database.getText(material->EffectFile);
	// An effect of another file is read through a handle on that file.
	const CColladaDatabase effectDatabase = material->Effect < 0 && effectFile && *effectFile
												? CColladaDatabase(effectFile, database.getFactory())
												: database;
	boost::intrusive_ptr<video::CMaterialRenderer> renderer = createMaterialRenderer(
		effectDatabase, driver, effect, url && *url ? url + 1 : "", effectFile, root);
	return renderer ? collada::createMaterial(database, driver, renderer, material, root) : nullptr;
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CColladaFactory::createMaterialVertexAttributeMap(
	const CColladaDatabase& database, const SInstanceMaterial* instance, IMesh*,
	const boost::intrusive_ptr<video::CMaterial>& material, u32, bool rebuild)
{
	if (!instance || !material || !database.getFile())
		return nullptr;
	CResFile* file = database.getFile();
	video::CMaterialVertexAttributeMap* cached =
		static_cast<video::CMaterialVertexAttributeMap*>(file->getSlot(&instance->AttributeMap));
	if (cached && !rebuild)
		return cached;
	const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = material->getMaterialRenderer();
	if (!renderer || !renderer->getDriver() || getVertexInputListIndex(renderer->getDriver()->getDriverType()) < 0)
		return nullptr;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = video::CMaterialVertexAttributeMap::allocate(renderer);
	if (!cached)
	{
		intrusive_ptr_add_ref(map.get());
		file->setSlot(&instance->AttributeMap, map.get());
		const_cast<CColladaDatabase&>(database).linkInstanceMaterial(instance);
	}
	// stand-in until model meshes are built: the mesh buffer's streams fill the per-pass maps here.
	return map;
}

int CColladaFactory::getVertexInputListIndex(u32 driverType)
{
	if (driverType & 0x7)
		return 1;
	if (driverType & 0x18)
		return 2;
	if (driverType & 0x60)
		return 0;
	if (driverType & 0x300)
		return 3;
	return -1;
}

SBufferConfig CColladaFactory::getVertexBufferConfig(const CColladaDatabase&, const SGeometry*)
{
	return SBufferConfig{SBufferConfig::NoUsage, 0, 0};
}

SBufferConfig CColladaFactory::getIndexBufferConfig(const CColladaDatabase&, const SGeometry*)
{
	return SBufferConfig{SBufferConfig::NoUsage, 0, 0};
}

bool CColladaFactory::isSharingMeshBuffers(const CColladaDatabase&, const SGeometry*)
{
	return true;
}

namespace
{

scene::ISceneNode* findLight(const video::CMaterialRenderer* renderer, const char* url)
{
	video::IVideoDriver* driver = renderer ? renderer->getDriver() : nullptr;
	IDevice* device = driver ? driver->getDevice() : nullptr;
	scene::CSceneManager* scene = device ? device->getSceneManager() : nullptr;
	if (!scene || !url)
		return nullptr;
	const char* hash = std::strchr(url, '#');
	scene::ISceneNode* node = scene->getSceneNodeFromUID(hash ? hash + 1 : url);
	return node && node->getType() == scene::ESNT_LIGHT ? node : nullptr;
}

} // namespace

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
															  const boost::intrusive_ptr<video::CMaterial>& material,
															  u16, u32, const char* url)
{
	return findLight(material ? material->getMaterialRenderer().get() : nullptr, url);
}

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(
	const CColladaDatabase&, const boost::intrusive_ptr<video::CMaterialRenderer>& renderer, u16, u32,
	const char* url)
{
	return findLight(renderer.get(), url);
}

} // namespace collada
} // namespace pelune
