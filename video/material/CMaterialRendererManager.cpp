/*
 * Keeps the material renderers of one video driver in an id-indexed collection and builds the
 * built-in material types on demand. A request for a built-in type looks in BuiltInIds first; when
 * the slot is empty, the effect file is opened and all types still missing are built in one pass.
 * Each collection entry carries properties that tie it back to its built-in slot and hold a lazily
 * made shared material. The slot and the entry's BuiltInType must agree, so removal and renaming
 * both clear the slot.
 */
#include "video/material/CMaterialRendererManager.h"

#include "core/SIDedCollection.h"
#include "video/driver/IBatchBaker.h"
#include "core/ProcessBuffer.h"
#include "core/createUniqueName.h"
#include "core/os.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/CGLSLShaderManager.h"
#include "video/material/CNullShaderManager.h"
#include "video/material/IEffectSource.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{

// The map is a function-local static, built on the first call and shared by all managers in the
// process.
BakerMapType& getBakerMap()
{
	static BakerMapType bakers;
	return bakers;
}

namespace detail
{
namespace materialrenderermanager
{

// Clears the built-in slot only if it still holds this id, since the type may have been rebound to
// another renderer meanwhile. Entries whose BuiltInType is EMT_COUNT or above have no slot.
// Dropping SharedInstance gives up the entry's reference to its material.
void SProperties::onRemove(void* owner, u16 id)
{
	CMaterialRendererManager* manager = static_cast<CMaterialRendererManager*>(owner);
	if (manager && BuiltInType < EMT_COUNT && manager->BuiltInIds[BuiltInType] == id)
		manager->BuiltInIds[BuiltInType] = core::InvalidId16;
	SharedInstance = 0;
}

} // namespace materialrenderermanager
} // namespace detail

CMaterialRendererManager::CMaterialRendererManager(IVideoDriver* driver)
	: Renderers(this), Driver(driver), TechniqueMapNameTables{0, 0}, TechniqueMapCounts{0, 0},
	  TechniqueMapRowSize(0), TechniqueMapBuffer(0), ActiveTechniqueMap(0), Creation(0), ClashingId(core::InvalidId16)
{
	// InvalidId16 marks a type as not built yet, which is what createMaterialRenderer and
	// buildMissingTypes test for.
	for (u32 i = 0; i < EMT_COUNT; ++i)
		BuiltInIds[i] = core::InvalidId16;
}

CMaterialRendererManager::~CMaterialRendererManager()
{
	clearCreationState();
	freeTechniqueMaps();
	// Renderers and materials that outlive the manager must not reach the driver.
	for (const auto& entry : Renderers)
		if (CMaterialRenderer* renderer = Renderers.get(entry.second.Id).get())
			renderer->setDriver(0);
}

bool CMaterialRendererManager::rename(u16 id, const char* name, bool managed)
{
	// A renamed entry is no longer the renderer of its built-in type: the type is built again.
	const u16 type = Renderers.getProperties(id).BuiltInType;
	if (!Renderers.rename(id, name, managed))
		return false;
	// Reached only after a successful rename; a failed one leaves the slot bound.
	if (type < EMT_COUNT && BuiltInIds[type] == id)
		BuiltInIds[type] = core::InvalidId16;
	return true;
}

// A candidate name counts as taken when the collection already has an id for it. The result is a
// process buffer that the caller must release.
char* CMaterialRendererManager::createUniqueName(const char* base) const
{
	return core::detail::createUniqueName(base, MaxNameLength,
										  [this](const char* n) { return Renderers.getId(n) != core::InvalidId16; });
}

u16 CMaterialRendererManager::addMaterialRenderer(
	const char* name, const detail::material_renderer_manager::STechniqueList& techniques,
	u16 parameterCount, const SShaderParameterDef* const* parameterDefs, u32 valueBlockSize,
	const u16* parameterMaps)
{
	char* unique = createUniqueName(name ? name : "");
	if (!unique)
		return core::InvalidId16;
	// The renderer is constructed with its id before it is in the collection, so nothing may be
	// inserted between this call and the insert below.
	const u16 id = Renderers.getNextId();
	boost::intrusive_ptr<CMaterialRenderer> renderer = CMaterialRenderer::allocate(
		Driver, id, unique, techniques, parameterCount, parameterDefs, valueBlockSize, parameterMaps);
	// Released before the null check so that the failure path frees the buffer too.
	core::releaseProcessBuffer(unique);
	if (!renderer)
		return core::InvalidId16;
	// The key is the renderer's own copy of its name.
	return Renderers.insert(renderer->getName(), renderer);
}

u16 CMaterialRendererManager::createMaterialRenderer(E_MATERIAL_TYPE type)
{
	if (type >= EMT_COUNT)
		return core::InvalidId16;
	// EMT_TODO is never built from the effect file, so its slot is returned as it stands, even
	// when invalid.
	if (BuiltInIds[type] != core::InvalidId16 || type == EMT_TODO)
		return BuiltInIds[type];
	EffectSourceOpener opener = getEffectSourceOpener();
	if (!opener)
	{
		os::Printer::log("built-in material types: no effect source opener is registered", ELL_ERROR);
		return core::InvalidId16;
	}
	IEffectSource* source = opener(BuiltInEffectFile, nullptr);
	if (!source)
	{
		os::Printer::logf(ELL_ERROR, "built-in material types: cannot open %s", BuiltInEffectFile);
		return core::InvalidId16;
	}
	// Fills every empty slot it can, so later requests for other types need not open the file. A
	// type that could not be built keeps InvalidId16, and asking for it again opens the file
	// again.
	buildMissingTypes(*source);
	delete source;
	return BuiltInIds[type];
}

void CMaterialRendererManager::buildMissingTypes(IEffectSource& source)
{
	const char* const* names = getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr));
	for (u32 t = 0; t < EMT_COUNT; ++t)
	{
		if (BuiltInIds[t] != core::InvalidId16 || t == EMT_TODO)
			continue;
		boost::intrusive_ptr<CMaterialRenderer> renderer = source.constructEffect(Driver, names[t]);
		if (renderer)
			setBuiltInId(static_cast<E_MATERIAL_TYPE>(t), renderer->getId());
	}
}

const char* const CMaterialRendererManager::BuiltInEffectFile = "./DefaultEffects.bdae";

void CMaterialRendererManager::setBuiltInId(E_MATERIAL_TYPE type, u16 id)
{
	if (type >= EMT_COUNT || !Renderers.isValid(id))
		return;
	BuiltInIds[type] = id;
	Renderers.getProperties(id).BuiltInType = static_cast<u16>(type);
}

boost::intrusive_ptr<CMaterial> CMaterialRendererManager::getMaterialInstance(u16 id, bool reset)
{
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Renderers.get(id);
	if (!renderer)
		return 0;
	detail::materialrenderermanager::SProperties& properties = Renderers.getProperties(id);
	// A newly allocated instance is not reset; the flag matters only when an existing one is
	// handed out again.
	if (!properties.SharedInstance)
		properties.SharedInstance = CMaterial::allocate(renderer, 0, 0);
	else if (reset)
		properties.SharedInstance->reset();
	return properties.SharedInstance;
}

// Allocates a separate material on each call, unlike getMaterialInstance, which shares one per
// renderer.
boost::intrusive_ptr<CMaterial> CMaterialRendererManager::createMaterialInstance(E_MATERIAL_TYPE type)
{
	const u16 id = createMaterialRenderer(type);
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Renderers.get(id);
	if (!renderer)
		return 0;
	return CMaterial::allocate(renderer, 0, 0);
}

void CMaterialRendererManager::clearUnusedInstance(u16 id)
{
	const boost::intrusive_ptr<CMaterialRenderer>& renderer = Renderers.get(id);
	if (!renderer)
		return;
	detail::materialrenderermanager::SProperties& properties = Renderers.getProperties(id);
	// The counts 2 and 1 mean that only the collection and the shared material hold the renderer,
	// and only the properties hold the material. One outside reference to either, such as a
	// renderer count of 3, keeps the instance.
	if (properties.SharedInstance && renderer->getReferenceCount() == 2 &&
		properties.SharedInstance->getReferenceCount() == 1)
		properties.SharedInstance = 0;
}

void CMaterialRendererManager::clearUnusedInstances()
{
	for (const auto& entry : Renderers)
		clearUnusedInstance(entry.second.Id);
}

void CMaterialRendererManager::removeAllBatchBaker()
{
	BakerMapType& bakers = getBakerMap();
	// The map holds plain pointers, so each baker is dropped before clear() discards the entries.
	// The shaders of this manager's renderers are then reset.
	for (auto& entry : bakers)
		if (entry.second)
			entry.second->drop();
	bakers.clear();
	for (const auto& entry : Renderers)
	{
		const CMaterialRenderer* renderer = Renderers.get(entry.second.Id).get();
		if (!renderer)
			continue;
		for (u32 p = 0; p < renderer->getTotalPassCount(); ++p)
			if (const IShader* shader = renderer->getPasses()[p].Shader.get())
				shader->resetBatchBaker();
	}
}

const char* const CMaterialRendererManager::PinkVertexSource =
	"attribute highp   vec4 Vertex;\n"
	"uniform   mediump mat4 WorldViewProjectionMatrix;\n"
	"void main(void)\n"
	"{\n"
	"    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
	"}\n";

const char* const CMaterialRendererManager::PinkFragmentSource = "void main(void)\n"
																 "{\n"
																 "    gl_FragColor = vec4(0.8, 0.3, 0.5, 1.0);\n"
																 "}\n";

boost::intrusive_ptr<IShader> CMaterialRendererManager::createPinkWireFrameShader() const
{
	if (!Driver || !Driver->getShaderManager())
		return nullptr;
	const u32 type = static_cast<u32>(Driver->getDriverType());
	IShaderManager* shaders = Driver->getShaderManager();
	// The driver type picks the candidate class and dynamic_cast confirms it; a mismatch ends in
	// the null return. For the GL test, type 0x8 passes because its low three bits are clear,
	// while 0x9 fails on bit 0.
	CNullShaderManager* null = type == EDT_NULL ? dynamic_cast<CNullShaderManager*>(shaders) : nullptr;
	if (null)
		return null->createShader("Pink Bad Shader");
	// The programmable GL drivers: none of the fixed-function bits, one of the shader bits.
	CGLSLShaderManager* glsl =
		(type & 0x7u) == 0 && (type & 0x18u) != 0 ? dynamic_cast<CGLSLShaderManager*>(shaders) : nullptr;
	if (glsl)
		return glsl->createShader("Pink Bad Shader", PinkVertexSource, "", PinkFragmentSource, "");
	return nullptr;
}

} // namespace video
} // namespace pelune
