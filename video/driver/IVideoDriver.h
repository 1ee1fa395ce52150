#ifndef PELUNE_VIDEO_IVIDEODRIVER_H
#define PELUNE_VIDEO_IVIDEODRIVER_H

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/SIDedCollection.h"
#include "core/SColor.h"
#include "core/String.h"
#include "core/Types.h"
#include "core/dimension2d.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "video/driver/CFPSCounter.h"
#include "video/driver/EProcessBufferTypes.h"
#include "video/driver/ERenderStates.h"
#include "video/driver/EVertexAttributes.h"
#include "video/driver/IBuffer.h"
#include "video/texture/EPixelFormat.h"

namespace pelune
{

class IDevice;

namespace core
{
template <class T> class vector2d;
template <class T> class vector3d;
template <class T> class aabbox3d;
template <class T> class triangle3d;
template <class T> class CMatrix4;
} // namespace core

namespace scene
{
class IMeshBuffer;
} // namespace scene

namespace video
{

struct STextureDesc;
class ITexture;
class CImage;
class IRenderTarget;
class IRenderBuffer;
class IShader;
class IShaderManager;
class CLight;
class CMaterial;
class CMaterialRenderer;
class CMaterialRendererManager;
class CTextureManager;
class CGlobalMaterialParameterManager;
class CVertexStreams;
class CVertexAttributeMap;
class CPrimitiveStream;
class CDriverBinding;
class CAppendMeshBuffer;
class IBatchBaker;

namespace detail
{
namespace driver
{
struct SRenderState;
} // namespace driver
} // namespace detail

enum E_DRIVER_TYPE
{
	EDT_NULL = 0,
	EDT_OPENGLES2 = 8
};

enum E_TRANSFORMATION_STATE
{
	ETS_VIEW = 0,
	ETS_WORLD,
	ETS_PROJECTION,
	ETS_COUNT
};

enum E_ORIENTATION
{
	EOO_0 = 0,
	EOO_90,
	EOO_180,
	EOO_270,
	EOO_COUNT
};

//! "0", "90", "180", "270".
const char* const* getStringsInternal(E_ORIENTATION*);

//! Driver features, tested with queryFeature.
enum E_VIDEO_DRIVER_FEATURE
{
	EVDF_STENCIL_BUFFER = 3,
	EVDF_TEXTURE_NSQUARE = 4,
	EVDF_TEXTURE_NPOT = 5,
	EVDF_TEXTURE_2D = 6,
	EVDF_TEXTURE_3D = 7,
	EVDF_TEXTURE_CUBE_MAP = 8,
	EVDF_TEXTURE_RECTANGLE = 9,
	EVDF_COMMIT_TEXTURE = 24,
	EVDF_COUNT = 25
};

//! Bits of the driver options word.
enum E_VIDEO_DRIVER_OPTION
{
	EVDO_TEXTURE_MIPMAPS = 0x10,
	EVDO_BATCHING = 0x100,
	EVDO_KEEP_BATCH_OPEN = 0x200,
	EVDO_SHADER_HIGHP = 0x400,
	EVDO_SHADER_BIAS = 0x800,
	EVDO_SHADER_FORCE_BIAS = 0x1000,
	EVDO_FORCE_COMMIT_TEXTURE = 0x2000
};

//! The rendering back end: current material and render state, streams, render-target
//! stack and orientation, lights, batching and frame statistics.
class IVideoDriver : public IReferenceCounted
{
public:
	//! The screen framebuffer (the bottom of the render-target stack); see IFramebuffer.h.
	class IFramebuffer;

	class ICompileData
	{
	public:
		virtual ~ICompileData() {}
		virtual void compile() = 0;
	};

	//! Internal flags.
	enum E_INTERNAL_FLAG
	{
		EIF_FRAMEBUFFER_SCREEN_SET = 0x1,
		EIF_SUBMITTING_DRAW = 0x2,
		EIF_PUSHING_RENDER_TARGET = 0x4,
		EIF_CONFIGURE_BATCH_BUFFER = 0x8,
		EIF_OWNS_MATERIAL_RENDERER_MANAGER = 0x100,
		EIF_OWNS_TEXTURE_MANAGER = 0x200,
		EIF_OWNS_GLOBAL_PARAMETER_MANAGER = 0x400
	};

	//! Every manager and the light may be null; missing ones are created and owned.
	IVideoDriver(IDevice* device, IShaderManager* shaderManager,
				 CMaterialRendererManager* materialRendererManager, CTextureManager* textureManager,
				 CGlobalMaterialParameterManager* globalParameterManager,
				 const boost::intrusive_ptr<CLight>& defaultLight);
	virtual ~IVideoDriver();

	// --- frame cycle ---
	virtual bool beginScene();
	virtual bool endScene();
	virtual bool beginScene2D() = 0;
	virtual bool endScene2D() = 0;

	// --- immediate drawing ---
	virtual void draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
							SColor color);
	virtual void draw3DLines(const core::vector3d<f32>* positions, const u16* indices,
							 const SColor* colors, u32 vertexCount, u32 lineCount);
	virtual void draw3DTriangle(const core::triangle3d<f32>& triangle, SColor color);
	virtual void draw3DBox(const core::aabbox3d<f32>& box, SColor color);
	virtual void draw2DLine(const core::position2d<s32>& from, const core::position2d<s32>& to,
							SColor color);
	virtual void draw2DLines(const core::position2d<s32>* points, const u16* indices,
							 const SColor* colors, u32 vertexCount, u32 lineCount);
	//! A quad over the whole viewport in clip space (colours at (-1,-1), (-1,1), (1,-1), (1,1));
	//! the three transforms are the identity while it is drawn and restored afterwards.
	void drawFullScreenQuad(const SColor colors[4]);
	//! colors: upper left, lower left, lower right, upper right (or null); clip may be null.
	virtual void draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source,
								 const SColor* colors, const core::rect<s32>* clip) = 0;

	// --- context-loss recovery ---
	virtual bool ReinitDriver() = 0;
	virtual bool reloadTexturesData() = 0;
	//! position is the shader id the caller walks from; moved on by the driver.
	virtual void reloadShaders(u16& position) = 0;
	virtual void resetTexturesLoader() = 0;
	virtual void registerBufferMap(u32 a, u32 b, u32 c, u32 d, const void* data) = 0;
	virtual void ReloadbufferMap() = 0;
	virtual void unregisterBufferMap(u32 id) = 0;
	virtual void clearBufferMap() = 0;

	// --- drawing ---
	virtual void draw(const boost::intrusive_ptr<CVertexStreams>& streams,
					  const CPrimitiveStream& primitives, CDriverBinding** binding,
					  scene::IMeshBuffer* meshBuffer = 0);
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	virtual u32 getMaximalPrimitiveCount() const;
	virtual bool checkDriverReset();
	virtual E_PIXEL_FORMAT getColorFormat() const = 0;
	virtual void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& matrix) = 0;
	virtual const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const = 0;
	virtual void restoreShadowState() = 0;
	virtual boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
													   u32 size, void* data,
													   bool takeOwnership) = 0;
	virtual void setMaxTextureSize(const core::dimension2d<s32>& size);

	// --- render targets ---
	virtual boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2d<s32>& size,
																   E_PIXEL_FORMAT format) = 0;
	virtual boost::intrusive_ptr<IRenderTarget> createRenderTarget(
		const boost::intrusive_ptr<ITexture>& texture, u32 flags) = 0;
	virtual boost::intrusive_ptr<IRenderTarget> createMultipleRenderTarget() = 0;
	virtual void pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target);
	virtual boost::intrusive_ptr<IRenderTarget> popRenderTarget();
	//! size in device space.
	virtual void onResize(const core::dimension2d<s32>& size);
	virtual boost::intrusive_ptr<CImage> createScreenShot() = 0;
	//! face is an E_TEXTURE_CUBE_MAP_FACE.
	virtual bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>& texture,
										const core::position2d<s32>& destination,
										const core::rect<s32>& source, u8 level, u32 face,
										bool flag) = 0;

	virtual void setOption(u32 options, bool on);
	virtual bool swapBuffers(s32 flags) = 0;
	virtual void clearBuffers(s32 mask) = 0;
	virtual void removeUnused();

	// --- render state (getter first) ---
	virtual bool getBlendEnable() const = 0;
	virtual void setBlendEnable(bool enable) = 0;
	virtual SColor getBlendColor() const = 0;
	virtual void setBlendColor(SColor color) = 0;
	virtual E_BLEND_EQUATION getBlendEquation() const = 0;
	virtual void setBlendEquation(E_BLEND_EQUATION equation) = 0;
	virtual void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const = 0;
	virtual void setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination) = 0;
	virtual void getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const = 0;
	virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
	virtual SColor getClearColor() const = 0;
	virtual void setClearColor(SColor color) = 0;
	virtual bool getCullFaceEnable() const = 0;
	virtual void setCullFaceEnable(bool enable) = 0;
	virtual E_FACE_SIDE getCullFace() const = 0;
	virtual void setCullFace(E_FACE_SIDE side) = 0;
	virtual E_FACE_WINDING getFrontFace() const = 0;
	virtual void setFrontFace(E_FACE_WINDING winding) = 0;
	virtual bool getDepthTestEnable() const = 0;
	virtual void setDepthTestEnable(bool enable) = 0;
	virtual E_COMPARE_FUNC getDepthFunc() const = 0;
	virtual void setDepthFunc(E_COMPARE_FUNC func) = 0;
	virtual bool getDepthMask() const = 0;
	virtual void setDepthMask(bool enable) = 0;
	virtual f32 getClearDepth() const = 0;
	virtual void setClearDepth(f32 depth) = 0;
	virtual void getDepthRange(f32& zNear, f32& zFar) const = 0;
	virtual void setDepthRange(f32 zNear, f32 zFar) = 0;
	virtual bool getDitherEnable() const = 0;
	virtual void setDitherEnable(bool enable) = 0;
	virtual f32 getLineWidth() const = 0;
	virtual void setLineWidth(f32 width) = 0;
	virtual f32 getPointSize() const = 0;
	virtual void setPointSize(f32 size) = 0;
	virtual E_POLYGON_MODE getPolygonModeFront() const = 0;
	virtual void setPolygonModeFront(E_POLYGON_MODE mode) = 0;
	virtual E_POLYGON_MODE getPolygonModeBack() const = 0;
	virtual void setPolygonModeBack(E_POLYGON_MODE mode) = 0;
	virtual bool getPolygonOffsetFillEnable() const = 0;
	virtual void setPolygonOffsetFillEnable(bool enable) = 0;
	virtual bool getPolygonOffsetLineEnable() const = 0;
	virtual void setPolygonOffsetLineEnable(bool enable) = 0;
	virtual bool getPolygonOffsetPointEnable() const = 0;
	virtual void setPolygonOffsetPointEnable(bool enable) = 0;
	virtual void getPolygonOffset(f32& factor, f32& units) const = 0;
	virtual void setPolygonOffset(f32 factor, f32 units) = 0;
	virtual bool getSampleAlphaToCoverageEnable() const = 0;
	virtual void setSampleAlphaToCoverageEnable(bool enable) = 0;
	virtual bool getSampleCoverageEnable() const = 0;
	virtual void setSampleCoverageEnable(bool enable) = 0;
	virtual bool getSampleCoverageInvert() const = 0;
	virtual void setSampleCoverageInvert(bool invert) = 0;
	virtual f32 getSampleCoverageValue() const = 0;
	virtual void setSampleCoverageValue(f32 value) = 0;
	virtual bool getScissorEnable() const = 0;
	virtual void setScissorEnable(bool enable) = 0;
	virtual const core::rect<s32>& getScissor() const = 0;
	virtual void setScissor(const core::rect<s32>& scissor) = 0;
	virtual bool getStencilTestEnable() const = 0;
	virtual void setStencilTestEnable(bool enable) = 0;
	virtual E_COMPARE_FUNC getStencilFunc() const = 0;
	virtual void setStencilFunc(E_COMPARE_FUNC func) = 0;
	virtual u8 getStencilFuncRef(bool* separate = 0) const = 0;
	virtual void setStencilFuncRef(u8 ref) = 0;
	virtual u8 getStencilFuncMask(bool* separate = 0) const = 0;
	virtual void setStencilFuncMask(u8 mask) = 0;
	virtual E_STENCIL_OP getStencilOpFail() const = 0;
	virtual void setStencilOpFail(E_STENCIL_OP op) = 0;
	virtual E_STENCIL_OP getStencilOpZFail() const = 0;
	virtual void setStencilOpZFail(E_STENCIL_OP op) = 0;
	virtual E_STENCIL_OP getStencilOpZPass() const = 0;
	virtual void setStencilOpZPass(E_STENCIL_OP op) = 0;
	virtual u8 getStencilMask(bool* separate = 0) const = 0;
	virtual void setStencilMask(u8 mask) = 0;
	virtual u8 getClearStencil() const = 0;
	virtual void setClearStencil(u8 value) = 0;

	virtual void getRenderState(detail::driver::SRenderState& state) const = 0;
	virtual void setRenderState(const detail::driver::SRenderState& state) = 0;
	virtual void setViewportImpl(const core::rect<s32>& viewport) = 0;
	virtual u32 getMaxUserClipPlanes() const = 0;

	// --- process buffers and bindings ---
	//! Points the streams of mask at client memory for vertices [first, end): a pooled buffer
	//! over the process-buffer heap, or the binding's own buffer (refilled only when the range
	//! or mask changes, and only when mayAllocate).
	virtual E_DRIVER_ALLOCATION_RESULT getProcessBuffer(E_PROCESS_BUFFER_TYPE type, u32 first, u32 end, u32 mask,
		const boost::intrusive_ptr<CVertexStreams>& streams, CDriverBinding** binding, bool mayAllocate);
	//! Detaches the buffer that getProcessBuffer gave the streams of mask; a pooled one goes
	//! back to the pool, a binding's is emptied (without streams: the binding's own buffer).
	virtual void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, const boost::intrusive_ptr<CVertexStreams>& streams,
		u32 first, u32 mask, CDriverBinding* binding);
	//! A destroyed binding's buffer: emptied, its storage freed.
	virtual void releaseProcessBuffer(const boost::intrusive_ptr<IBuffer>& buffer);
	virtual CDriverBinding* createBinding();
	//! Draws the pending batch.
	virtual void flush();
	//! Draws the pending batch in the current append buffer and moves to the other one.
	bool drawPendingBatch();
	//! Takes the baker and batch material of m's shader (releases them for null).
	void resetBatchMaterial(CMaterial* material, u8 technique);
	CAppendMeshBuffer* getCurrentBatchBuffer() const { return CurrentBatchBuffer; }
	const boost::intrusive_ptr<IBatchBaker>& getBatchBaker() const { return BatchBaker; }
	const boost::intrusive_ptr<CMaterial>& getBatchMaterial() const { return BatchMaterial; }

	// --- implementation hooks ---
	virtual u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>& streams,
						 const CPrimitiveStream& primitives, CDriverBinding** binding) = 0;
	virtual boost::intrusive_ptr<ITexture> createTextureImpl(const char* name,
															 const STextureDesc& desc) = 0;
	virtual void commitCurrentMaterial() = 0;
	virtual void commitMaterialRenderer(CMaterialRenderer* renderer) = 0;
	virtual void onMaterialDestroyed(CMaterial* material);
	virtual void onShaderDestroyed(IShader* shader);

	// --- set-up ---
	void init(u16 maxLights, u16 lightSlots, u8 stencilBits);
	void initImplementationDependentData();
	void clearImplementationDependentData();

	// --- features, options and statistics ---
	bool queryFeature(u32 feature) const;
	u32 getOptions() const { return Options; }
	bool getOption(u32 option) const { return (Options & option) != 0; }
	s32 getFPS() const { return FPSCounter.getFPS(); }
	//! 0: last frame, 1: per second, other: total since start.
	u32 getPrimitiveCountDrawn(u32 mode = 0) const;
	u32 getDrawCallCount() const { return FPSCounter.getDrawCalls(); }
	u32 getDrawCall2DCount() const { return FPSCounter.getDrawCalls2D(); }
	u32 getTextureBindingCount() const { return FPSCounter.getTextureBindings(); }
	bool checkPrimitiveCount(u32 count) const;

	// --- materials ---
	void setMaterial(const boost::intrusive_ptr<CMaterial>& material, u8 technique,
					 const boost::intrusive_ptr<CVertexAttributeMap>* attributeMap = 0);
	CDriverBinding* ensureBinding(CDriverBinding** slot);
	//! Null with one error line when the description is not supported.
	boost::intrusive_ptr<ITexture> createTexture(const char* name, const STextureDesc& desc);
	void forceCommitTexture(const boost::intrusive_ptr<ITexture>& texture);

	CMaterial* getCurrentMaterial() const { return CurrentMaterial; }
	u8 getCurrentTechnique() const { return CurrentTechnique; }
	CMaterial* getCommittedMaterial() const { return CommittedMaterial; }
	u8 getCommittedTechnique() const { return CommittedTechnique; }
	const boost::intrusive_ptr<CVertexAttributeMap>* getCurrentAttributeMap() const
	{
		return CurrentAttributeMap;
	}
	IShader* getCurrentShader() const { return CurrentShader; }

	// --- managers ---
	IDevice* getDevice() const { return Device; }
	IShaderManager* getShaderManager() const { return ShaderManager; }
	CMaterialRendererManager* getMaterialRendererManager() const { return MaterialRendererManager; }
	CTextureManager* getTextureManager() const { return TextureManager; }
	CGlobalMaterialParameterManager* getGlobalMaterialParameterManager() const
	{
		return GlobalMaterialParameterManager;
	}
	const boost::intrusive_ptr<CLight>& getDefaultLight() const { return DefaultLight; }

	const core::stringc& getName() const { return Name; }
	const core::stringc& getVendorName() const { return VendorName; }
	u32 getTextureUnitCount() const { return TextureUnits; }

	// --- dynamic lights ---
	void addDynamicLight(const boost::intrusive_ptr<CLight>& light);
	const boost::intrusive_ptr<CLight>& getDynamicLight(u16 index) const;
	void deleteAllDynamicLights();
	void resetDefaultDynamicLight();

	// --- global parameters ---
	u16 getFirstDynamicLightParameter() const { return FirstDynamicLightParameter; }
	u16 getDynamicLightSlotCount() const { return DynamicLightSlots; }
	u16 getMaxDynamicLights() const { return MaxDynamicLights; }
	u16 getActiveDynamicLightCount() const { return ActiveDynamicLights; }
	u16 getSceneAmbientLightParameter() const { return SceneAmbientLightParameter; }
	u16 getFogColorParameter(u32 set) const { return set < 4 ? FogColorParameters[set] : core::InvalidId16; }
	u8 getStencilBits() const { return StencilBits; }

	// --- render targets, viewports and orientation ---
	IFramebuffer* getFramebuffer() const;
	IRenderTarget* getCurrentRenderTarget() const;
	u32 getRenderTargetCount() const { return static_cast<u32>(RenderTargets.size()); }
	//! Places the screen framebuffer on the screen (screen space).
	void setFramebufferScreen(const core::rect<s32>& area);
	//! Returns the framebuffer's previous size.
	core::dimension2d<s32> setFramebufferScreenInternal(const core::rect<s32>& area);
	void setOrientation(E_ORIENTATION orientation);
	E_ORIENTATION getOrientation() const { return Orientation; }
	void fixUpProjectionMatrixOrientation(core::CMatrix4<f32>& matrix) const;
	void screen2DevicePos(s32& x, s32& y) const;
	void screen2DevicePos(f32& x, f32& y) const;
	void device2ScreenPos(s32& x, s32& y) const;
	void device2ScreenPos(f32& x, f32& y) const;
	void screen2Device(core::rect<s32>& r) const;
	void screen2Device(core::rect<f32>& r) const;
	void device2Screen(core::rect<s32>& r) const;
	void device2Screen(core::rect<f32>& r) const;
	//! Clips a 2D rectangle, its texture coordinates and corner colours; false when outside.
	bool clip(core::rect<s32>& destination, core::rect<f32>& texCoords, const core::rect<s32>& clipRect,
			  SColor* colors) const;
	bool captureFramebuffer(const boost::intrusive_ptr<ITexture>& texture,
							const core::position2d<s32>& destination, const core::rect<s32>& source,
							u8 level, u32 face, bool flag);
	void registerRenderBuffer(IRenderBuffer* buffer);
	void unregisterRenderBuffer(IRenderBuffer* buffer);
	void clearRenderBuffers();

	u32 getInternalFlags() const { return InternalFlags; }
	void setInternalFlags(u32 flags, bool on)
	{
		InternalFlags = on ? (InternalFlags | flags) : (InternalFlags & ~flags);
	}

	u32 getRenderMode() const { return RenderMode; }

	//! Scratch attribute map of a draw whose material has none: each attribute's last stream.
	static u8 DefaultAttribMap[EVA_COUNT];
	//! Fills DefaultAttribMap for the streams and returns it.
	static const u8* defaultAttributeMap(const CVertexStreams& streams);

protected:
	//! Current material and technique become (m, t); applies the state unless already done.
	void commitMaterial(CMaterial* material, u8 technique);
	void setFeature(u32 feature, bool on);
	//! Bakes a small triangle draw into the current append buffer, or draws it at once.
	bool appendBatch(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
					 CDriverBinding** binding);
	void setBatchedMaterial(CMaterial* material, u8 technique,
							const boost::intrusive_ptr<CVertexAttributeMap>* attributeMap);
	void drawUnbatched(const boost::intrusive_ptr<CVertexStreams>& streams, const CPrimitiveStream& primitives,
					   CDriverBinding** binding);
	void configureBatchBufferIfAsked();
	//! Appends one quad as a strip of four vertices of 24 bytes each (texture coordinate as two
	//! floats, colour as four bytes, position as three floats) straight into the current batch
	//! buffer, as the baker would. False when the batch's layout or state asks for the generic
	//! path; nothing is appended then.
	bool appendQuadStrip(const u8* vertices);
	//! Batches into the large 2D append buffer (made on first use) or back into the usual ones.
	//! Draws the pending batch first.
	void useBatchBuffer2D(bool on);
	//! Lets go of the baker, the batch material and the batched material copy.
	void releaseBatchState();
	//! The attribute maps of the passes of owner's techniques, used only while owner draws.
	void setCurrentAttributeMap(const boost::intrusive_ptr<CVertexAttributeMap>* maps, const CMaterialRenderer* owner)
	{
		CurrentAttributeMap = maps;
		CurrentAttributeMapOwner = owner;
	}
	E_DRIVER_ALLOCATION_RESULT getPooledProcessBuffer(u32 first, u32 end, u32 mask,
		const boost::intrusive_ptr<CVertexStreams>& streams, CDriverBinding** binding);
	E_DRIVER_ALLOCATION_RESULT getBindingProcessBuffer(CDriverBinding& binding, u32 first, u32 end, u32 mask,
		const boost::intrusive_ptr<CVertexStreams>& streams, bool mayAllocate);
	E_DRIVER_ALLOCATION_RESULT shareSegmentStreams(CDriverBinding& binding, u32 first, u32 mask,
		const boost::intrusive_ptr<CVertexStreams>& streams);

	core::stringc Name;
	core::stringc VendorName;
	u16 FirstDynamicLightParameter;
	u16 ActiveDynamicLights;
	u16 DynamicLightSlots;
	u16 MaxDynamicLights;
	boost::intrusive_ptr<CLight> DefaultLight;
	core::dimension2d<s32> MaxTextureSize;
	u32 TextureUnits;
	CFPSCounter FPSCounter;
	u32 PrimitivesDrawn;
	u32 DrawCalls;
	u32 DrawCalls2D;
	u32 TextureBindings;
	u32 Options;
	u32 Features;
	u32 RenderMode;
	boost::intrusive_ptr<CVertexStreams> ColorPositionStreams;
	boost::intrusive_ptr<CVertexStreams> PositionColorStreams;
	boost::intrusive_ptr<CVertexStreams> TexturedStreams;
	boost::intrusive_ptr<IBuffer> ImmediateVertexBuffer;
	boost::intrusive_ptr<IBuffer> ImmediateColorBuffer;
	boost::intrusive_ptr<IBuffer> ImmediateIndexBuffer;
	std::vector<boost::intrusive_ptr<IBuffer> > ProcessBuffers;
	std::vector<boost::intrusive_ptr<IRenderTarget> > RenderTargets;
	IDevice* Device;
	IShaderManager* ShaderManager;
	CMaterialRendererManager* MaterialRendererManager;
	CTextureManager* TextureManager;
	CGlobalMaterialParameterManager* GlobalMaterialParameterManager;
	const boost::intrusive_ptr<CVertexAttributeMap>* CurrentAttributeMap;
	const CMaterialRenderer* CurrentAttributeMapOwner;
	CMaterial* CurrentMaterial;
	CMaterial* CommittedMaterial;
	IShader* CurrentShader;
	u8 CurrentTechnique;
	u8 CommittedTechnique;
	u16 FogColorParameters[4];
	// Batching state.
	std::vector<boost::intrusive_ptr<CAppendMeshBuffer> > BatchBuffers;
	CAppendMeshBuffer* CurrentBatchBuffer;
	u32 CurrentBatchBufferIndex;
	//! The append buffer of 2D scenes, sized for a frame of quads in one draw.
	boost::intrusive_ptr<CAppendMeshBuffer> Batch2DBuffer;
	boost::intrusive_ptr<CMaterial> BatchMaterial;
	boost::intrusive_ptr<IBatchBaker> BatchBaker;
	CMaterial* BatchedMaterialCopy;
	CMaterial* BatchedMaterial;
	u8 BatchedTechnique;
	u32 MaxBatchableVertices;
	u8 StencilBits;
	u16 SceneAmbientLightParameter;
	u32 InternalFlags;
	E_ORIENTATION Orientation;
	boost::intrusive_ptr<CVertexStreams> TextureCommitStreams;
	boost::intrusive_ptr<CVertexAttributeMap> TextureCommitAttributeMaps[4];
	std::vector<IRenderBuffer*> RenderBuffers;
};

//! Turns an option off for a scope and restores it.
class SScopedDriverOption
{
public:
	SScopedDriverOption(IVideoDriver* driver, u32 mask);
	~SScopedDriverOption();

	SScopedDriverOption(const SScopedDriverOption&) = delete;
	SScopedDriverOption& operator=(const SScopedDriverOption&) = delete;

private:
	IVideoDriver* Driver;
	u32 Mask;
	bool State;
};

} // namespace video
} // namespace pelune

#endif
