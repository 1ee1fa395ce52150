#ifndef PELUNE_VIDEO_CPROGRAMMABLEGLDRIVER_H
#define PELUNE_VIDEO_CPROGRAMMABLEGLDRIVER_H

#include "video/driver/CCommonGLDriver.h"
#include "video/material/CGLSLShaderHandler.h"
#include "video/material/SShaderParameterBinding.h"

namespace pelune
{
namespace video
{

class CGlobalMaterialParameterManager;
struct SShaderParameterDef;

//! The shader-based level of the GL driver: draw submission, program and parameter commitment,
//! the shader transforms with their derived matrices, the shadow-state restore and the
//! programmable part of start-up.
class CProgrammableGLDriver : public CCommonGLDriver, public CGLSLShaderHandler
{
public:
	explicit CProgrammableGLDriver(IDevice* device);

	E_DRIVER_TYPE getDriverType() const override { return static_cast<E_DRIVER_TYPE>(120); }
	void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& matrix) override;
	void restoreShadowState() override;
	u32 getMaxUserClipPlanes() const override { return 6; }
	u32 queryMaxLightCount() const { return 8; }
	u32 getShaderLanguageVersion() const { return ShadingLanguageVersion; }
	u32 getMaxVertexAttributes() const { return MaxVertexAttributes; }

	bool driverInit(const core::dimension2d<s32>& screenSize) override;
	bool doVersionCheck() override { return CGLSLShaderHandler::doVersionCheck(GLVersion); }
	bool swapBuffersImpl(s32 clearMask) override;
	void onSet3DMode() {}

	//! The shaders' copy of a transform: the projection converted to GL depth and orientation.
	const core::CMatrix4<f32>& getTransformForShader(E_TRANSFORMATION_STATE state) const
	{
		return ShaderTransforms[state];
	}
	//! Depth 0 .. 1 to GL's -1 .. 1, flipped for off-screen targets, turned for the orientation.
	void fixUpProjectionMatrix(core::CMatrix4<f32>& matrix) const;
	u32 getShaderTransformDirtyMask() const { return ShaderTransformDirty; }
	//! Slot 0 to 21 of the shader transforms (view, world, projection, then the derived
	//! matrices in the order of their parameter types), recomputed first when stale.
	const core::CMatrix4<f32>& getShaderMatrix(u32 slot);

	// --- draws ---
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
				 CDriverBinding** binding) override;
	//! Binds the vertex arrays a shader reads; attributes without data get their constant.
	void setupArrays(const IShader* shader, const CVertexStreams& streams, const u8* attributeMap);
	void setMissingAttribute(u16 glIndex, E_VERTEX_ATTRIBUTE attribute);
	//! The GL index type of an engine index type, 0 when this GL cannot draw it.
	u32 getGLIndexType(u32 indexType) const;

	// --- programs and parameters ---
	void commitCurrentMaterial() override;
	void commitShader(IShader* shader);
	void commitCurrentMaterialDirectParameters(u8 pass);
	void commitCurrentMaterialIndirectParameters(u8 pass, const CVertexStreams& streams, const u8* attributeMap);
	void commitCurrentMaterialAutomaticParameters(const IShader* shader, const CVertexStreams& streams,
												  const u8* attributeMap);
	void commitLightParameter(const IShader* shader, const CLight* light, const SShaderParameterDef& def);
	void onMaterialDestroyed(CMaterial* material) override;
	void onShaderDestroyed(IShader* shader) override;

private:
	//! Uploads the bindings [first, last) from the value block of a material or of the global
	//! parameters. unit is the next free texture unit of the pass and moves on with each sampler.
	template <class Source>
	void commitCurrentMaterialParametersAux(const IShader* shader, const Source& source,
											const SShaderParameterBinding* first,
											const SShaderParameterBinding* last, u32& unit);
	//! Binds the first count textures of the value block on units from unit on.
	void commitSampler(const SShaderParameterDef& def, u8 valueType, const u8* value, u32 count, u32& unit);
	//! Makes pass p of the current technique ready: state, program and its direct bindings.
	void preparePass(u8 pass);
	//! The attribute map of a pass: the material's when it has one, else one built from the streams.
	const u8* passAttributeMap(u8 pass, const CVertexStreams& streams);
	bool drawPrimitives(const CPrimitiveStream& primitives, const u8* indexBase);
	void bindBufferForDraw(IBuffer* buffer, const u8*& base);
	void updateShaderMatrix(u32 slot);

	u32 MaxVertexAttributes;
	core::CMatrix4<f32> ShaderTransforms[22];
	//! One bit per derived matrix that must be recomputed before a shader reads it.
	u32 ShaderTransformDirty;
	//! Texture units taken by the direct bindings of the pass committed last; the per-draw
	//! bindings continue from there so that they never rebind a unit the pass already uses.
	u32 DirectTextureUnits;
};

} // namespace video
} // namespace pelune

#endif
