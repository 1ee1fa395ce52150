#ifndef PELUNE_VIDEO_CMATERIALRENDERERMANAGER_H
#define PELUNE_VIDEO_CMATERIALRENDERERMANAGER_H

#include <map>

#include <boost/intrusive_ptr.hpp>

#include "core/SIDedCollection.h"
#include "core/Types.h"
#include "video/driver/EMaterialTypes.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{

class IVideoDriver;
class IBatchBaker;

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
	// stand-in until the material renderer builder is built
	u16 addMaterialRenderer(const char* name,
							const detail::material_renderer_manager::STechniqueList& techniques,
							u16 parameterCount, const SShaderParameterDef* const* parameterDefs,
							u32 valueBlockSize, const u16* parameterMaps);

	//! Id of the renderer built for a type, 0xFFFF while none.
	u16 getBuiltInId(E_MATERIAL_TYPE type) const { return type < EMT_COUNT ? BuiltInIds[type] : 0xFFFF; }
	//! Builds the renderer of a built-in type when needed; 0xFFFF when it cannot be built.
	u16 createMaterialRenderer(E_MATERIAL_TYPE type);
	//! Records id as the renderer of a built-in type.
	void setBuiltInId(E_MATERIAL_TYPE type, u16 id);

	//! The renderer's shared material, reset to the defaults on request; null for a free id.
	boost::intrusive_ptr<CMaterial> getMaterialInstance(u16 id, bool reset);
	//! A new material of a built-in type; null when the type has no renderer.
	boost::intrusive_ptr<CMaterial> createMaterialInstance(E_MATERIAL_TYPE type);
	void clearUnusedInstance(u16 id);
	void clearUnusedInstances();
	void removeAllBatchBaker();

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

	CollectionType Renderers;
	IVideoDriver* Driver;
	u16 BuiltInIds[EMT_COUNT];
};

} // namespace video
} // namespace pelune

#endif
