/*
 * Supplies the default way to make renderers, materials and vertex attribute maps for a COLLADA
 * database. A material first finds or builds the renderer of its effect, and renderers are shared
 * by name through the driver's manager. Attribute maps say how vertex streams feed each pass of
 * each technique; they are kept in slots of the file so that a binding is worked out once. The
 * remaining methods give default answers on buffers and look up lights in the running scene.
 */
#include "collada/resource/CColladaFactory.h"

#include <cstring>

#include "collada/resource/CColladaDatabase.h"
#include "collada/resource/CMaterialRendererFromEffect.h"
#include "collada/resource/CRootSceneNode.h"
#include "collada/resource/IMesh.h"
#include "collada/resource/SEffectList.h"
#include "core/IDevice.h"
#include "core/IReferenceCounted.h"
#include "core/ProcessBuffer.h"
#include "core/os.h"
#include "scene/CMeshBuffer.h"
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

// Adds nothing by default. It is called after the material's own effect has been put into the
// list, so anything added here follows that one.
void CColladaFactory::getAdditionalEffects(const CColladaDatabase&, const SEffect*, SEffectList&)
{
}

// The result is the name under which a renderer is looked up and registered, so effects given
// equal names share one renderer. Here the id alone decides; the file name is not used.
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
	// 0xFFFF is the manager's answer for an unknown name. Any other value is a renderer made
	// earlier, and it is reused without reading the effect again.
	if (existing != 0xFFFF)
		return manager->get(existing);
	// Stays in force until the function returns, so it covers both the effect list and the
	// building of the renderer.
	core::SScopedEnableProcessBufferHeapExcess excess(true);
	SEffectList list;
	list.add(database, effect);
	getAdditionalEffects(database, effect, list);
	// The qualifier is needed: without it the name would be looked up in this class first and the
	// free function would stay hidden.
	return collada::createMaterialRenderer(database, driver, name.c_str(), list, root);
}

boost::intrusive_ptr<video::CMaterial> CColladaFactory::createMaterial(const CColladaDatabase& database,
																	   video::IVideoDriver* driver,
																	   const SMaterial* material, CRootSceneNode* root)
{
	if (!material || !database.getFile())
		return nullptr;
	// A material the root already holds under this id is handed out again, so nodes using the same
	// id share one object.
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
	// The first character of the url is skipped, so "#brick" gives the id "brick". The test for an
	// empty url comes first, since stepping over its end mark would leave the string.
	boost::intrusive_ptr<video::CMaterialRenderer> renderer = createMaterialRenderer(
		effectDatabase, driver, effect, url && *url ? url + 1 : "", effectFile, root);
	return renderer ? collada::createMaterial(database, driver, renderer, material, root) : nullptr;
}

namespace
{

typedef boost::intrusive_ptr<const video::CVertexStreams> StreamsPtr;

//! The file releases its slots as reference-counted objects; the map is a shared block, so
//! the slot holds it through this.
class CCachedAttributeMap : public IReferenceCounted
{
public:
	explicit CCachedAttributeMap(const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) : Map(map) {}
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> Map;
};

//! The maps the binding list names, pass by pass.
void fillListedPasses(const CColladaDatabase& database, const SInstanceMaterial& instance, int list,
					  const video::CMaterialRenderer& renderer, const StreamsPtr& streams,
					  video::CMaterialVertexAttributeMap& map)
{
	const res::vector<SVertexInputList>& inputs = instance.Inputs[list];
	const SVertexInputList* entries = database.getArray(inputs);
	for (s32 e = 0; entries && e < inputs.Count; ++e)
	{
		const char* name = database.getText(entries[e].Technique);
		// 255 stands for no such technique. Entries with that result, or without readable passes,
		// are left to fillDefaultPasses.
		const u8 technique = name ? renderer.getTechniqueID(name) : 255;
		const SPassAttributes* passes = database.getArray(res::vector<SPassAttributes>{entries[e].PassCount,
																					  entries[e].Passes});
		if (technique == 255 || !passes)
			continue;
		// Bounded by both counts: the file may list more passes than the technique has, or fewer.
		for (s32 k = 0; k < entries[e].PassCount && k < renderer.getPassCount(technique); ++k)
		{
			const u32 pairs = passes[k].AttributeCount;
			// Each pair takes two bytes, so 5 pairs need a table of 10. The limit keeps the
			// product at 131070 or less; a larger count gets no table and is rejected below.
			const u8* table = pairs <= 0xFFFF ? database.getFile()->getData().getArray(passes[k].Table, pairs * 2) : nullptr;
			// No table is fine for zero pairs, which gives an empty map. With pairs it is an
			// error, and the pass stays unset, so fillDefaultPasses gives it the shared map.
			if (!table && pairs)
			{
				os::Printer::logf(ELL_ERROR, "%s/%s: attribute table out of the file", renderer.getName(), name);
				continue;
			}
			map.set(technique, static_cast<u8>(k),
					new video::CVertexAttributeMap(streams, pairs, table, false));
		}
	}
}

//! Passes no list names share one map that feeds attributes by their semantics.
void fillDefaultPasses(const video::CMaterialRenderer& renderer, const StreamsPtr& streams,
					   video::CMaterialVertexAttributeMap& map)
{
	video::CMaterialVertexAttributeMap::MapPtr shared;
	for (u8 t = 0; t < renderer.getTechniqueCount(); ++t)
		for (u8 p = 0; p < renderer.getPassCount(t); ++p)
		{
			// Keeps what fillListedPasses has set, which is why that one must run first.
			if (map.get(t, p))
				continue;
			// Made only when the first gap turns up; if the lists cover every pass, no default map
			// is created.
			if (!shared)
				shared = new video::CVertexAttributeMap(streams);
			map.set(t, p, shared);
		}
}

} // namespace

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CColladaFactory::createMaterialVertexAttributeMap(
	const CColladaDatabase& database, const SInstanceMaterial* instance, IMesh* mesh,
	const boost::intrusive_ptr<video::CMaterial>& material, u32 bufferIndex, bool rebuild)
{
	if (!instance || !material || !database.getFile())
		return nullptr;
	CResFile* file = database.getFile();
	// The cast is unchecked, so nothing but a CCachedAttributeMap may be stored in this slot.
	const CCachedAttributeMap* cached = static_cast<const CCachedAttributeMap*>(file->getSlot(&instance->AttributeMap));
	// The cache belongs to the binding alone. On a hit the mesh, material and buffer index are not
	// looked at; rebuild asks for a new map.
	if (cached && !rebuild)
		return cached->Map;
	const boost::intrusive_ptr<video::CMaterialRenderer>& renderer = material->getMaterialRenderer();
	const int list = renderer && renderer->getDriver()
						 ? getVertexInputListIndex(renderer->getDriver()->getDriverType())
						 : -1;
	// A driver type without an input list gives no map, and leaving here keeps the slot untouched.
	if (list < 0)
		return nullptr;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> map = video::CMaterialVertexAttributeMap::allocate(renderer);
	// The slot shares the block that is filled further down, so storing it before it is filled is
	// enough. On a rebuild the slot keeps its earlier map, and only the caller receives the new
	// one.
	if (!cached)
	{
		file->setSlot(&instance->AttributeMap, new CCachedAttributeMap(map));
		const_cast<CColladaDatabase&>(database).linkInstanceMaterial(instance);
	}
	// A missing mesh or an index past its buffers gives null streams; the maps are still built,
	// without vertex data behind them.
	const boost::intrusive_ptr<scene::CMeshBuffer> buffer =
		mesh && bufferIndex < mesh->getMeshBufferCount() ? mesh->getMeshBuffer(bufferIndex) : nullptr;
	const StreamsPtr streams = buffer ? buffer->VertexStreams : nullptr;
	fillListedPasses(database, *instance, list, *renderer, streams, *map);
	fillDefaultPasses(*renderer, streams, *map);
	return map;
}

// Chooses which entry of a binding's Inputs applies to a driver. The type is a bit mask and the
// first matching group wins: 0x10 misses 0x7, hits 0x18 and gives 2. A type such as 0x80 matches
// no group and gives -1, which callers must test before using it as an index.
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
	// Walks from the renderer to the scene manager, and a missing link anywhere on the way ends in
	// null.
	video::IVideoDriver* driver = renderer ? renderer->getDriver() : nullptr;
	IDevice* device = driver ? driver->getDevice() : nullptr;
	scene::CSceneManager* scene = device ? device->getSceneManager() : nullptr;
	if (!scene || !url)
		return nullptr;
	// Only the part after the first "#" is the id: "lamps.dae#key" looks for "key". A url without
	// "#" is used whole.
	const char* hash = std::strchr(url, '#');
	scene::ISceneNode* node = scene->getSceneNodeFromUID(hash ? hash + 1 : url);
	// An id may belong to some other kind of node, so the type is checked before the node is
	// passed on as a light.
	return node && node->getType() == scene::ESNT_LIGHT ? node : nullptr;
}

} // namespace

scene::ISceneNode* CColladaFactory::getExternalLightSceneNode(const CColladaDatabase&,
															  const boost::intrusive_ptr<video::CMaterial>& material,
															  u16, u32, const char* url)
{
	// A null material is turned into a null renderer, which findLight answers with null.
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
