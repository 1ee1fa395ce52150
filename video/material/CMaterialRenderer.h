#ifndef PELUNE_VIDEO_CMATERIALRENDERER_H
#define PELUNE_VIDEO_CMATERIALRENDERER_H

#include <boost/intrusive_ptr.hpp>

#include "core/ISharedMemoryBlockHeader.h"
#include "core/SIDedCollection.h"
#include "core/SSharedString.h"
#include "core/Types.h"
#include "video/driver/SRenderPass.h"
#include "video/material/IShader.h"
#include "video/material/IMaterialParameters.h"
#include "video/material/SShaderParameterBinding.h"
#include "video/material/SShaderParameterDef.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{

class IVideoDriver;
class IShader;

namespace detail
{
namespace material_renderer_manager
{

//! What the builder hands to CMaterialRenderer::allocate.
struct SPassDesc
{
	renderpass::SRenderState RenderState;
	boost::intrusive_ptr<IShader> Shader;
};

struct STechniqueDesc
{
	const char* Name;
	u8 PassCount;
	const SPassDesc* Passes;
};

struct STechniqueList
{
	u8 TechniqueCount;
	const STechniqueDesc* Techniques;
};

} // namespace material_renderer_manager
} // namespace detail

//! How one family of materials is drawn: up to 8 named techniques of render passes, the
//! renderer's parameter definitions and their default values. One block, no virtuals.
class CMaterialRenderer
	: public detail::IMaterialParameters<CMaterialRenderer, core::ISharedMemoryBlockHeader<CMaterialRenderer> >
{
	typedef detail::IMaterialParameters<CMaterialRenderer, core::ISharedMemoryBlockHeader<CMaterialRenderer> >
		Parameters;

public:
	static const u16 GlobalFlag = 0x8000;
	//! A parameter map entry of a shader parameter nothing is bound to.
	static const u16 Unbound = core::InvalidId16;

	struct STechnique
	{
		core::SSharedString Name;
		u8 PassCount;
		SRenderPass* Passes;
	};

	//! Bindable parameters of a shader, stage 0 then stage 1 (its automatic ones excluded).
	static u32 getBindableParameterCount(const IShader* shader);

	//! parameterMaps: one entry per bindable parameter of every pass's shader, technique by
	//! technique; an entry is a parameter id or GlobalFlag plus a global parameter id.
	static boost::intrusive_ptr<CMaterialRenderer> allocate(
		IVideoDriver* driver, u16 id, const char* name,
		const detail::material_renderer_manager::STechniqueList& techniques, u16 parameterCount,
		const SShaderParameterDef* const* parameterDefs, u32 valueBlockSize, const u16* parameterMaps);

	IVideoDriver* getDriver() const { return Driver; }
	void setDriver(IVideoDriver* driver) { Driver = driver; }
	const char* getName() const { return Name; }
	u16 getId() const { return Id; }
	u16 getParameterCount() const { return ParameterCount; }
	u8 getTechniqueCount() const { return TechniqueCount; }
	u32 getValueBlockSize() const { return ValueBlockSize; }
	const STechnique& getTechnique(u8 technique) const { return Techniques[technique]; }
	u8 getPassCount(u8 technique) const
	{
		return technique < TechniqueCount ? Techniques[technique].PassCount : 0;
	}
	SRenderPass* getTechniquePasses(u8 technique) const
	{
		return technique < TechniqueCount ? Techniques[technique].Passes : 0;
	}
	//! All passes, technique after technique.
	SRenderPass* getPasses() const { return Passes; }
	u32 getTotalPassCount() const { return TotalPassCount; }
	//! Renderer-wide index of a pass.
	u32 getPassIndex(u8 technique, u8 pass) const
	{
		return static_cast<u32>(Techniques[technique].Passes - Passes) + pass;
	}
	//! The pass's parameter map (null when it binds nothing) and its length.
	const u16* getParameterMap(u8 technique, u8 pass) const;
	u16 getParameterMapSize(u8 technique, u8 pass) const;
	const u16* getParameterMap(const SRenderPass* pass) const;
	u16 getParameterMapSize(const SRenderPass* pass) const;
	u16 getOrdinaryBindingCount(const SRenderPass* pass) const;
	u16 getResourceBindingCount(const SRenderPass* pass) const;
	const SShaderParameterBinding* getBindings(const SRenderPass* pass) const;

	const SShaderParameterDef* getParameterDefs() const { return ParameterDefs; }
	const u8* getDefaultValues() const { return DefaultValues; }

	//! 255 when no technique has that name.
	u8 getTechniqueID(const char* name) const;
	u8 getTechniqueID(const core::SSharedString& name) const;
	u16 getParameterID(const char* name, u16 start = 0) const;
	u16 getParameterID(E_SHADER_PARAMETER_TYPE type, u16 start = 0) const;

	//! Replaces a pass's state when its bytes differ and marks the pass changed.
	void setRenderState(u8 technique, u8 pass, const detail::renderpass::SRenderState& state);
	//! Distinct renderer Light parameters the pass's map refers to.
	u8 getBindedLightCount(u8 technique, u8 pass) const;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = 0) const;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = 0);

	// Host interface of the typed parameter access.
	const SShaderParameterDef* getParameterDefInternal(u16 id) const
	{
		return id < ParameterCount ? &ParameterDefs[id] : 0;
	}
	u8* getParameterBlockInternal() { return DefaultValues; }
	const u8* getParameterBlockInternal() const { return DefaultValues; }
	void setDirtyInternal() {}
	static constexpr bool ParametersTrackChanges = false;
	template <class F>
	void forEachParameterIdInternal(F&& f) const
	{
		for (u16 i = 0; i < ParameterCount; ++i)
			f(i);
	}

private:
	friend class core::ISharedMemoryBlockHeader<CMaterialRenderer>;

	struct SPassExtra
	{
		u16* Map;
		SShaderParameterBinding* Bindings;
		u16 MapSize;
		u16 OrdinaryCount;
		u16 ResourceCount;
	};

	CMaterialRenderer() = default;
	~CMaterialRenderer();
	CMaterialRenderer(const CMaterialRenderer&) = delete;
	CMaterialRenderer& operator=(const CMaterialRenderer&) = delete;
	const SPassExtra& extra(const SRenderPass* pass) const
	{
		return PassExtras[pass - Passes];
	}

	IVideoDriver* Driver;
	const char* Name;
	u16 Id;
	u16 ParameterCount;
	u8 TechniqueCount;
	u32 ValueBlockSize;
	STechnique* Techniques;
	SRenderPass* Passes;
	SShaderParameterDef* ParameterDefs;
	u8* DefaultValues;
	SPassExtra* PassExtras;
	u32 TotalPassCount;
};

} // namespace video
} // namespace pelune

#endif
