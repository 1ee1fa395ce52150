#ifndef PELUNE_VIDEO_CMATERIALRENDERERMANAGER_H
#define PELUNE_VIDEO_CMATERIALRENDERERMANAGER_H

#include <map>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/SIDedCollection.h"
#include "core/Types.h"
#include "video/driver/EMaterialTypes.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/material/IMaterialTechniqueMapsReader.h"

namespace pelune
{
namespace io
{
class IReadFile;
}
namespace video
{

class IVideoDriver;
class IBatchBaker;
class IEffectSource;

//! Batch bakers by key; each raw pointer owns one reference.
typedef std::map<u32, IBatchBaker*> BakerMapType;
BakerMapType& getBakerMap();

namespace detail
{
namespace materialrenderermanager
{

struct SProperties
{
	SProperties() : TechniqueMapOffset(-1), BuiltInType(EMT_COUNT) {}

	//! Forgets the built-in id of the entry's type, so the type is built again on request.
	void onRemove(void* owner, u16 id);

	boost::intrusive_ptr<CMaterial> SharedInstance;
	s32 TechniqueMapOffset;
	u16 BuiltInType;
};

} // namespace materialrenderermanager
} // namespace detail

//! Every material renderer of one driver, by 16-bit id and unique name, with a shared
//! material instance per renderer.
class CMaterialRendererManager
{
public:
	typedef core::detail::SIDedCollection<boost::intrusive_ptr<CMaterialRenderer>, u16, true,
										  detail::materialrenderermanager::SProperties>
		CollectionType;

	static const u32 MaxNameLength = 1015;

	explicit CMaterialRendererManager(IVideoDriver* driver);
	~CMaterialRendererManager();

	CMaterialRendererManager(const CMaterialRendererManager&) = delete;
	CMaterialRendererManager& operator=(const CMaterialRendererManager&) = delete;

	IVideoDriver* getVideoDriver() const { return Driver; }

	// Registry.
	//! Null for an id that names no renderer.
	const boost::intrusive_ptr<CMaterialRenderer>& get(u16 id) const { return Renderers.get(id); }
	u16 getId(const char* name) const { return Renderers.getId(name); }
	u32 size() const { return Renderers.size(); }
	bool remove(u16 id, bool force = false) { return Renderers.remove(id, force); }
	u32 removeAll(bool force = false) { return Renderers.removeAll(force); }
	u32 removeUnused() { return Renderers.removeAll(false); }
	bool rename(u16 id, const char* name, bool managed = false);
	CollectionType::const_iterator begin() const { return Renderers.begin(); }
	CollectionType::const_iterator end() const { return Renderers.end(); }
	detail::materialrenderermanager::SProperties& getProperties(u16 id) { return Renderers.getProperties(id); }

	//! Builds and registers a renderer under a unique name made from name; 0xFFFF on failure.
	u16 addMaterialRenderer(const char* name,
							const detail::material_renderer_manager::STechniqueList& techniques,
							u16 parameterCount, const SShaderParameterDef* const* parameterDefs,
							u32 valueBlockSize, const u16* parameterMaps);

	// Builder: begin a renderer, then per technique begin it, add passes and end it, bind
	// parameters to the finished techniques, and end the renderer. Every step logs what is
	// wrong and answers false or null; the state survives a failed step.
	struct SCreationState;
	//! Handle of a finished technique or a parameter under construction.
	typedef void* STemporaryID;

	bool beginMaterialRenderer(const char* name, bool exact);
	bool beginTechnique(const char* name, bool exact);
	bool addRenderPass(const boost::intrusive_ptr<IShader>& shader, const detail::renderpass::SRenderState& renderState,
					   const detail::material::SRenderState* materialRenderState = 0);
	bool addRenderPass(u16 shaderId, const detail::renderpass::SRenderState& renderState,
					   const detail::material::SRenderState* materialRenderState = 0);
	bool addRenderPass(const char* shaderName, const detail::renderpass::SRenderState& renderState,
					   const detail::material::SRenderState* materialRenderState = 0);
	//! 255, 255 and all bits set: deduced from the shader parameters bound to it.
	STemporaryID addParameterInternal(const char* name, u16 type, u8 valueType, u32 arraySize,
									  bool logDuplicate = true);
	STemporaryID getParameterIDInternal(const char* name) const;
	const SShaderParameterDef* getParameterDef(STemporaryID parameter) const;
	//! Name and pass count of a finished technique.
	bool getTechnique(STemporaryID technique, core::SSharedString& name, u8& passCount) const;
	STemporaryID getTechniqueID(const char* name) const;
	bool isCreatingTechnique(const char* message) const;
	bool bindParameter(STemporaryID parameter, u16 type, STemporaryID technique, u8 pass, u16 shaderParameter,
					   E_SHADER_STAGE stage);
	bool bindGlobalParameter(u16 globalId, u16 type, STemporaryID technique, u8 pass, u16 shaderParameter,
							 E_SHADER_STAGE stage);
	bool bindGlobalParameter(u16 globalId, STemporaryID technique, u8 pass, u16 shaderParameter,
							 E_SHADER_STAGE stage);
	//! Binds a parameter of the last finished technique by rule; the updated material light count.
	u16 autoAddAndBindParameter(u8 pass, u16 shaderParameter, E_SHADER_STAGE stage, u16 materialLightsSoFar,
								u16 materialLightCount);
	STemporaryID endTechnique(bool autoBind, u16 materialLightCount);
	//! The registered renderer's id (the existing one after a name clash), 0xFFFF on failure.
	u16 endMaterialRenderer();
	bool createPinkWireFrameRenderPass();
	STemporaryID createPinkWireFrameTechnique(const char* name);
	boost::intrusive_ptr<CMaterialRenderer> createPinkWireFrameMaterialRenderer(const char* name);
	void clearCreationState();
	bool isCreatingRenderer() const { return Creation != 0; }

	//! Id of the renderer built for a type, 0xFFFF while none.
	u16 getBuiltInId(E_MATERIAL_TYPE type) const { return type < EMT_COUNT ? BuiltInIds[type] : core::InvalidId16; }
	//! Builds the renderer of a built-in type when needed; 0xFFFF when it cannot be built.
	u16 createMaterialRenderer(E_MATERIAL_TYPE type);
	//! Records id as the renderer of a built-in type.
	void setBuiltInId(E_MATERIAL_TYPE type, u16 id);
	//! The model resource the built-in types are built from.
	static const char* const BuiltInEffectFile;

	//! The renderer's shared material, reset to the defaults on request; null for a free id.
	boost::intrusive_ptr<CMaterial> getMaterialInstance(u16 id, bool reset);
	//! A new material of a built-in type; null when the type has no renderer.
	boost::intrusive_ptr<CMaterial> createMaterialInstance(E_MATERIAL_TYPE type);
	void clearUnusedInstance(u16 id);
	void clearUnusedInstances();
	void removeAllBatchBaker();

	// Technique maps: rows that send each technique of each renderer to another one of the
	// same renderer, per map and material group; one map may be active at a time.
	class CMaterialTechniqueMapLoadState;
	//! Loads the maps of an XML file, replacing earlier ones; factory builds renderers named by
	//! URL (null: the default). False when the file cannot be read or is not such a file.
	bool loadMaterialTechniqueMaps(const char* path, void* factory = 0);
	bool loadMaterialTechniqueMaps(io::IReadFile* file, void* factory = 0);
	//! Id of a map or group name, -1 when not declared.
	s32 getNameID(const char* name, IMaterialTechniqueMapsReader::E_MAP_GROUP kind) const;
	//! Name of a map or group id of the loaded maps, null for none.
	const char* getTechniqueMapName(u32 id, IMaterialTechniqueMapsReader::E_MAP_GROUP kind) const;
	//! Makes a loaded map the one materials draw through; false for an unknown name.
	bool activateTechniqueMap(const char* name);
	void deactivateTechniqueMaps() { ActiveTechniqueMap = 0; }
	//! The row of a map and group, null when none exists.
	const u8* getTechniqueMapRow(u32 map, u32 group) const;
	u32 getTechniqueMapRowSize() const { return TechniqueMapRowSize; }
	//! The technique a material of the group draws for its base technique under the active map.
	u8 mapTechnique(const CMaterialRenderer& renderer, u8 group, u8 technique);

	//! A free renderer name from base (base, baseA, ..., baseZ, baseAA, ...), in a scratch
	//! block the caller releases; null when none fits.
	char* createUniqueName(const char* base) const;

	//! The program "Pink Bad Shader" of the pink wireframe fallback, from the shader manager
	//! of the driver's kind; null for a driver kind without one.
	boost::intrusive_ptr<IShader> createPinkWireFrameShader() const;
	static const char* const PinkVertexSource;
	static const char* const PinkFragmentSource;

private:
	friend struct detail::materialrenderermanager::SProperties;

	struct SBindTarget;
	bool findBindTarget(STemporaryID technique, u8 pass, SBindTarget& target) const;
	bool bindCore(const SShaderParameterDef& definition, u16 globalId, u16 type, const SBindTarget& target,
				  u16 shaderParameter, E_SHADER_STAGE stage);
	u16 autoBind(const SBindTarget& target, u16 shaderParameter, E_SHADER_STAGE stage, u16 lightsSoFar,
				 u16 materialLightCount);
	void buildMissingTypes(IEffectSource& source);
	void freeTechniqueMaps();
	void storeTechniqueMaps(const std::map<SMapGroupKey, std::vector<u8> >& rows);
	void deduceParameters();
	u16 makeRenderer();

	CollectionType Renderers;
	IVideoDriver* Driver;
	u16 BuiltInIds[EMT_COUNT];
	std::map<core::SSharedString, u32> TechniqueMapNames[2];
	const char* const* TechniqueMapNameTables[2];
	u32 TechniqueMapCounts[2];
	u32 TechniqueMapRowSize;
	u8* TechniqueMapBuffer;
	const u8* const* ActiveTechniqueMap;
	SCreationState* Creation;
	u16 ClashingId;
};

} // namespace video
} // namespace pelune

#endif
