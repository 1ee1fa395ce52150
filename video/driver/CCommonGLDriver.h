#ifndef PELUNE_VIDEO_CCOMMONGLDRIVER_H
#define PELUNE_VIDEO_CCOMMONGLDRIVER_H

#include <map>
#include <unordered_set>
#include <vector>

#include "video/driver/CCommonGLDriverBase.h"
#include "video/driver/SRenderState.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace video
{

class CMaterial;
class CMaterialRenderer;

//! Frame, clears, state application, textures, render targets, GPU buffers and context-loss
//! recovery of the OpenGL ES 2 driver. Every GL call goes through the table of GLEntryPoints.h.
class CCommonGLDriver : public CCommonGLDriverBase
{
public:
	class CBuffer;
	class CTexture;
	class CRenderBuffer;
	class CRenderTarget;
	class CFramebuffer;

	CCommonGLDriver(IDevice* device, IShaderManager* shaderManager);
	~CCommonGLDriver() override;

	//! The GL start-up; false when the GL implementation is not usable.
	bool initDriver();
	bool genericDriverInit(const core::dimension2d<s32>& screenSize);
	//! The programmable part of start-up, run again after a context loss.
	virtual bool driverInit(const core::dimension2d<s32>& screenSize) = 0;
	virtual bool doVersionCheck() = 0;
	//! Buffer swap step of the concrete driver.
	virtual bool swapBuffersImpl(s32 clearMask) = 0;

	//! The error test after GL calls: reports (and logs) a pending GL error.
	bool testGLError();
	bool testGlErrorParanoid();
	//! The same for a driver that may be absent (then false).
	static bool testGlErrorParanoid(CCommonGLDriver* driver) { return driver && driver->testGlErrorParanoid(); }
	//! Off in the shipped configuration: the error tests then report nothing and call no GL.
	static void setErrorChecks(bool on);
	static bool getErrorChecks();

	// --- frame ---
	bool beginScene() override;
	bool endScene() override;
	bool beginScene2D() override;
	bool endScene2D() override;
	void draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source, const SColor* colors,
						 const core::rect<s32>* clip) override;
	bool swapBuffers(s32 clearMask) override;
	void clearBuffers(s32 mask) override;
	boost::intrusive_ptr<CImage> createScreenShot() override;
	//! Copies the source rectangle of the current target into a 2D texture's level.
	bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>& texture,
								const core::position2d<s32>& destination, const core::rect<s32>& source,
								u8 level, u32 face, bool flag) override;

	// --- render-state cache ---
	void setBlendEnable(bool enable) override;
	void setBlendColor(SColor color) override;
	void setBlendEquation(E_BLEND_EQUATION equation) override;
	void setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination) override;
	void setColorMask(bool red, bool green, bool blue, bool alpha) override;
	void setClearColor(SColor color) override;
	void setCullFaceEnable(bool enable) override;
	void setCullFace(E_FACE_SIDE side) override;
	void setFrontFace(E_FACE_WINDING winding) override;
	void setDepthTestEnable(bool enable) override;
	void setDepthFunc(E_COMPARE_FUNC func) override;
	void setDepthMask(bool enable) override;
	void setClearDepth(f32 depth) override;
	void setDepthRange(f32 zNear, f32 zFar) override;
	void setDitherEnable(bool enable) override;
	void setLineWidth(f32 width) override;
	void setPointSize(f32 size) override;
	void setPolygonModeFront(E_POLYGON_MODE mode) override;
	void setPolygonModeBack(E_POLYGON_MODE mode) override;
	void setPolygonOffsetFillEnable(bool enable) override;
	void setPolygonOffsetLineEnable(bool) override {}
	void setPolygonOffsetPointEnable(bool) override {}
	void setPolygonOffset(f32 factor, f32 units) override;
	void setSampleAlphaToCoverageEnable(bool enable) override;
	void setSampleCoverageEnable(bool enable) override;
	void setSampleCoverageInvert(bool invert) override;
	void setSampleCoverageValue(f32 value) override;
	void setScissorEnable(bool enable) override;
	void setScissor(const core::rect<s32>& scissor) override;
	void setStencilTestEnable(bool enable) override;
	void setStencilFunc(E_COMPARE_FUNC func) override;
	void setStencilFuncRef(u8 ref) override;
	void setStencilFuncMask(u8 mask) override;
	void setStencilOpFail(E_STENCIL_OP op) override;
	void setStencilOpZFail(E_STENCIL_OP op) override;
	void setStencilOpZPass(E_STENCIL_OP op) override;
	void setStencilMask(u8 mask) override;
	void setClearStencil(u8 value) override;
	void setRenderState(const detail::driver::SRenderState& state) override;
	void setViewportImpl(const core::rect<s32>& viewport) override;

	//! Re-sends the whole cache to GL, for after foreign code or a new context touched GL.
	void restoreRenderState();
	//! Applies a pass's render state through the cache (no flush).
	void applyPassState(const detail::renderpass::SRenderState& state);
	//! Applies a material's pass unless the same single-pass technique is still committed.
	void applyRenderStates(CMaterial* material, u8 technique, u8 pass);

	// --- draws and materials (their programmable side is CProgrammableGLDriver's) ---
	u32 getMaximalPrimitiveCount() const override { return 0xFFFF; }
	void commitMaterialRenderer(CMaterialRenderer* renderer) override;

	// --- textures ---
	boost::intrusive_ptr<ITexture> createTextureImpl(const char* name, const STextureDesc& desc) override;
	//! Binds a texture (or clears the record with null) on a unit; false for a unit out of range.
	bool setTexture(u32 unit, ITexture* texture, E_TEXTURE_TYPE type);
	void setActiveTexture(u32 unit);
	bool disableTextures(u32 firstUnit);
	//! The unpack alignment through its cache.
	void setUnpackAlignment(u32 alignment);

	// --- render targets ---
	boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2d<s32>& size,
														   E_PIXEL_FORMAT format) override;
	boost::intrusive_ptr<IRenderTarget> createRenderTarget(const boost::intrusive_ptr<ITexture>& texture,
														   u32 level) override;
	boost::intrusive_ptr<IRenderTarget> createMultipleRenderTarget() override;
	//! Sets or clears the flip-Y flag, inverting the GL front face and re-setting the projection.
	void setFlipY(bool flip);

	// --- buffers ---
	boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data,
											   bool takeOwnership) override;
	//! Binds a GL buffer name through the bound-buffer table.
	void setBuffer(E_BUFFER_TYPE type, u32 name);
	//! Forgets a bound name (GL unbinds a deleted buffer by itself).
	void forgetBuffer(E_BUFFER_TYPE type, u32 name);

	// --- context-loss recovery ---
	bool ReinitDriver() override;
	bool reloadTexturesData() override;
	void reloadShaders(u16& position) override;
	void resetTexturesLoader() override;
	void registerBufferMap(u32 name, u32 target, u32 usage, u32 size, const void* data) override;
	void ReloadbufferMap() override;
	void unregisterBufferMap(u32 name) override;
	void clearBufferMap() override;
	//! Whether the registry records an upload under the GL name.
	bool hasBufferMapEntry(u32 name) const { return BufferMap.count(name) != 0; }
	//! After the GL context was lost: every buffer and texture drops its GL names without
	//! deleting them, and the bindings the driver recorded are forgotten.
	void forgetGLObjects();
	void registerRenderTarget(CRenderTarget* target) { OffscreenTargets.push_back(target); }
	void registerTexture(CTexture* texture) { LiveTextures.insert(texture); }
	void unregisterTexture(CTexture* texture) { LiveTextures.erase(texture); }
	void unregisterRenderTarget(CRenderTarget* target);
	void saveDriveState() {}
	void restoreDriveState() {}

protected:
	//! What the registry keeps of a buffer's upload: no copy of its bytes, which the buffer
	//! itself re-uploads from its client copy.
	struct SBufferInfo
	{
		u32 Name;
		u32 Target;
		u32 Usage;
		u32 Size;
	};

	void applyBlend(const detail::renderpass::SRenderState& s);
	void applyCullFace(const detail::renderpass::SRenderState& s);
	void applyDepthTest(const detail::renderpass::SRenderState& s);
	void applyPolygonOffset(const detail::renderpass::SRenderState& s);
	void applySampleCoverage(const detail::renderpass::SRenderState& s);
	void applyStencil(const detail::renderpass::SRenderState& s);
	void applyNonGrouped(const detail::renderpass::SRenderState& s);
	void enableCap(bool& cached, u32 cap, bool on);
	void scissorNoFlush(const core::rect<s32>& rect);
	u32 effectiveOrientation() const;
	u32 glFrontFace(E_FACE_WINDING winding) const;

	std::map<u32, SBufferInfo> BufferMap;
	u32 TexturesVisited;
	u32 TexturesAtReset;
	CTextureManager::CollectionType::const_iterator TextureReloadPosition;
	std::vector<CRenderTarget*> OffscreenTargets;
	std::unordered_set<CTexture*> LiveTextures;
	u8 PreviousTechnique;
	u8 PreviousPass;
};

} // namespace video
} // namespace pelune

#endif
