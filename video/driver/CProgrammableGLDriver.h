#ifndef PELUNE_VIDEO_CPROGRAMMABLEGLDRIVER_H
#define PELUNE_VIDEO_CPROGRAMMABLEGLDRIVER_H

#include "video/driver/CCommonGLDriver.h"
#include "video/material/CGLSLShaderHandler.h"

namespace pelune
{
namespace video
{

//! The shader-based level of the GL driver: transforms, the shadow-state restore and the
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

private:
	u32 MaxVertexAttributes;
	core::CMatrix4<f32> ShaderTransforms[ETS_COUNT];
	//! One bit per derived matrix that must be recomputed before a shader reads it.
	u32 ShaderTransformDirty;
};

} // namespace video
} // namespace pelune

#endif
