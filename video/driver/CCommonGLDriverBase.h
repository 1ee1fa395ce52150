/*
 * Keeps a CPU-side record of GL state, so that queries need no GL call and setters can skip
 * redundant ones. The getters read Cache, which the setters of a derived driver compare against
 * and update; buffer and texture bindings are recorded in Shadow and BoundTextures. These records
 * hold only while GL changes pass through the driver, so after foreign code or a new context the
 * state has to be sent again. The capability tables start empty and are left for derived start-up
 * code to fill.
 */
#ifndef PELUNE_VIDEO_CCOMMONGLDRIVERBASE_H
#define PELUNE_VIDEO_CCOMMONGLDRIVERBASE_H

#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "core/rect.h"
#include "video/driver/EGLExtensions.h"
#include "video/driver/GLCapabilities.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{

//! The GL state shared by every GL driver: the render-state cache with its getters, the
//! shadow of GL bindings, the transforms, the capability tables and the 2D quad.
class CCommonGLDriverBase : public IVideoDriver
{
public:
	//! The cached fixed-function state; every setter compares against it before calling GL.
	struct SRenderStateCache
	{
		// These starting values differ from those of a fresh GL context, which has depth testing
		// off, dithering on and a depth function of "less". The whole cache therefore has to be
		// sent once before an equal value can justify skipping a GL call.
		bool Blend = false;
		bool CullFace = false;
		bool DepthTest = true;
		bool Dither = false;
		bool PolygonOffsetFill = false;
		bool PolygonOffsetLine = false;
		bool PolygonOffsetPoint = false;
		bool SampleAlphaToCoverage = false;
		bool SampleCoverage = false;
		bool ScissorTest = false;
		bool StencilTest = false;
		bool DepthMask = true;
		bool SampleCoverageInvert = false;
		E_FACE_SIDE CullFaceSide = EFS_BACK;
		E_FACE_WINDING FrontFace = EFW_CCW;
		E_COMPARE_FUNC DepthFunc = ECF_LEQUAL;
		E_POLYGON_MODE PolygonModeFront = EPM_FILL;
		E_POLYGON_MODE PolygonModeBack = EPM_FILL;
		E_BLEND_EQUATION BlendEquation = EBE_ADD;
		bool ColorMask[4] = {true, true, true, true};
		// From here to the stencil operations, enum values are held as single bytes; the getters
		// cast them back to their enum types.
		u8 BlendSource = EBF_ONE;
		u8 BlendDestination = EBF_ZERO;
		u8 StencilFunc = ECF_ALWAYS;
		u8 StencilRef = 0;
		u8 StencilFuncMask = 0xFF;
		u8 StencilFail = ESO_KEEP;
		u8 StencilZFail = ESO_KEEP;
		u8 StencilZPass = ESO_KEEP;
		u8 StencilWriteMask = 0xFF;
		u8 ClearStencil = 0;
		SColor BlendColor = SColor(0);
		SColor ClearColor = SColor(255, 0, 0, 0);
		f32 ClearDepth = 1.f;
		f32 DepthNear = 0.f;
		f32 DepthFar = 1.f;
		f32 LineWidth = 1.f;
		f32 PointSize = 1.f;
		f32 PolygonOffsetFactor = 0.f;
		f32 PolygonOffsetUnits = 1.f;
		f32 SampleCoverageValue = 1.f;
		core::rect<s32> Scissor = core::rect<s32>(0, 0, 0, 0);
		// The orientation is stored next to the rectangle because fixUpScreenArea's result depends
		// on it: after a rotation, an unchanged rectangle can still need different GL coordinates.
		// The viewport below is paired in the same way.
		u32 ScissorOrientation = 0;
		core::rect<s32> Viewport = core::rect<s32>(0, 0, 0, 0);
		u32 ViewportOrientation = 0;
	};

	//! What the driver knows GL has bound.
	struct SCommonShadowState
	{
		// Zero is GL's name for no buffer, so the table starts out matching a new context.
		u32 Buffers[EBT_COUNT] = {0, 0, 0, 0, 0};
		u32 ActiveTexture = 0;
		// Four is GL's own initial unpack alignment, so the first upload that wants 4 needs no
		// call.
		u32 UnpackAlignment = 4;
		u32 EnabledArrays = 0;
		u32 Reserved[4] = {0, 0, 0, 0};
	};

	enum
	{
		// Fixes the size of the BoundTextures rows, so valid units there are 0 to 7. The unit
		// count used by getUploadUnit is a separate run-time value and must not exceed this for
		// that unit to be recorded.
		MaxTextureUnits = 8
	};

	CCommonGLDriverBase(IDevice* device, IShaderManager* shaderManager);

	E_PIXEL_FORMAT getColorFormat() const override { return ColorFormat; }
	const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const override;

	bool getBlendEnable() const override { return Cache.Blend; }
	SColor getBlendColor() const override { return Cache.BlendColor; }
	E_BLEND_EQUATION getBlendEquation() const override { return Cache.BlendEquation; }
	// Reports the factors through its reference arguments, from the cache and not from GL.
	void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const override;
	void getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const override;
	SColor getClearColor() const override { return Cache.ClearColor; }
	bool getCullFaceEnable() const override { return Cache.CullFace; }
	E_FACE_SIDE getCullFace() const override { return Cache.CullFaceSide; }
	E_FACE_WINDING getFrontFace() const override { return Cache.FrontFace; }
	bool getDepthTestEnable() const override { return Cache.DepthTest; }
	E_COMPARE_FUNC getDepthFunc() const override { return Cache.DepthFunc; }
	bool getDepthMask() const override { return Cache.DepthMask; }
	f32 getClearDepth() const override { return Cache.ClearDepth; }
	void getDepthRange(f32& zNear, f32& zFar) const override;
	bool getDitherEnable() const override { return Cache.Dither; }
	f32 getLineWidth() const override { return Cache.LineWidth; }
	f32 getPointSize() const override { return Cache.PointSize; }
	E_POLYGON_MODE getPolygonModeFront() const override { return Cache.PolygonModeFront; }
	E_POLYGON_MODE getPolygonModeBack() const override { return Cache.PolygonModeBack; }
	bool getPolygonOffsetFillEnable() const override { return Cache.PolygonOffsetFill; }
	bool getPolygonOffsetLineEnable() const override { return Cache.PolygonOffsetLine; }
	bool getPolygonOffsetPointEnable() const override { return Cache.PolygonOffsetPoint; }
	void getPolygonOffset(f32& factor, f32& units) const override;
	bool getSampleAlphaToCoverageEnable() const override { return Cache.SampleAlphaToCoverage; }
	bool getSampleCoverageEnable() const override { return Cache.SampleCoverage; }
	bool getSampleCoverageInvert() const override { return Cache.SampleCoverageInvert; }
	f32 getSampleCoverageValue() const override { return Cache.SampleCoverageValue; }
	bool getScissorEnable() const override { return Cache.ScissorTest; }
	const core::rect<s32>& getScissor() const override { return Cache.Scissor; }
	bool getStencilTestEnable() const override { return Cache.StencilTest; }
	E_COMPARE_FUNC getStencilFunc() const override { return static_cast<E_COMPARE_FUNC>(Cache.StencilFunc); }
	// The optional pointer is ignored in this getter and in the two other stencil getters that
	// take one, so a caller must not expect a value to be written through it.
	u8 getStencilFuncRef(bool* = 0) const override { return Cache.StencilRef; }
	u8 getStencilFuncMask(bool* = 0) const override { return Cache.StencilFuncMask; }
	E_STENCIL_OP getStencilOpFail() const override { return static_cast<E_STENCIL_OP>(Cache.StencilFail); }
	E_STENCIL_OP getStencilOpZFail() const override { return static_cast<E_STENCIL_OP>(Cache.StencilZFail); }
	E_STENCIL_OP getStencilOpZPass() const override { return static_cast<E_STENCIL_OP>(Cache.StencilZPass); }
	u8 getStencilMask(bool* = 0) const override { return Cache.StencilWriteMask; }
	u8 getClearStencil() const override { return Cache.ClearStencil; }
	void getRenderState(detail::driver::SRenderState& state) const override;

	bool queryExtension(E_GL_EXTENSION e) const { return Extensions.has(e); }
	const SGLExtensionSet& getExtensions() const { return Extensions; }
	// Returns a reference that stays valid as long as the driver does; an out-of-range format
	// gives an all-unknown row instead of failing.
	const SGLFormatInfo& getGLFormat(E_PIXEL_FORMAT format) const;
	u32 getGLVersion() const { return GLVersion; }
	f32 getMaxAnisotropy() const { return MaxAnisotropy; }
	u8 getMaxColorAttachments() const { return MaxColorAttachments; }
	bool getFlipY() const { return FlipY; }
	// Read-only view of the live record: it changes with later bindings, so it is no snapshot.
	const SCommonShadowState& getShadowState() const { return Shadow; }
	//! The texture GL has bound on a unit for a type (null when none or out of range).
	ITexture* getBoundTexture(E_TEXTURE_TYPE type, u32 unit) const;
	//! The last unit, where uploads and parameter changes bind textures.
	u32 getUploadUnit() const { return TextureUnits - 1; }

	//! Turns an engine rectangle (origin top left) into GL window coordinates; false for an
	//! empty rectangle unless allowEmpty.
	bool fixUpScreenArea(const core::rect<s32>& rect, s32& x, s32& y, s32& width, s32& height, bool allowEmpty,
						 bool forceDevice) const;
	//! The pixel-exact orthographic projection of the current target's viewport.
	void set2DProjection();

protected:
	//! One 2D quad vertex.
	struct SQuadVertex
	{
		// The member order is a contract with the batch, checked by a static_assert in drawQuads:
		// 8 bytes of texture coordinates, 4 of colour at offset 8 and 12 of position at offset 12,
		// 24 in all.
		f32 U, V;
		SColor Color;
		f32 X, Y, Z;
	};

	//! Draws a screen rectangle as one triangle strip through the current material.
	void drawQuads(const core::rect<s32>& position, const core::rect<f32>& texCoords, const SColor* colors);

	bool BatchingWasOn;
	// Scratch space that each drawQuads call overwrites, so its contents describe only the latest
	// quad.
	SQuadVertex QuadVertices[4];
	// Writing a field without making the matching GL call leaves the two out of step, and a setter
	// that finds its value already cached would then skip the call that is needed.
	SRenderStateCache Cache;
	SCommonShadowState Shadow;
	E_PIXEL_FORMAT ColorFormat;
	// Indexed by transformation state; getTransform hands out references into this array.
	core::CMatrix4<f32> Matrices[ETS_COUNT];
	core::CMatrix4<f32> Saved2DProjection;
	core::CMatrix4<f32> Saved2DWorld;
	core::CMatrix4<f32> Saved2DView;
	// Indexed by type first, then by unit. These are plain pointers that keep no texture alive, so
	// an entry has to be cleared before its texture is destroyed.
	ITexture* BoundTextures[ETT_COUNT][MaxTextureUnits];
	// Change it through the derived driver's setFlipY, which also adjusts the front face and the
	// projection; writing the flag alone would leave those two behind.
	bool FlipY;
	// This limit, the GL version and the anisotropy limit are zero after construction, so they
	// mean nothing until start-up has set them.
	u8 MaxColorAttachments;
	u32 GLVersion;
	f32 MaxAnisotropy;
	// One row per engine pixel format, indexed directly by the enum value; getGLFormat does the
	// range check.
	SGLFormatInfo Formats[EPF_COUNT];
	SGLExtensionSet Extensions;
};


} // namespace video

} // namespace pelune

#endif
