/*
 * Declares a driver that accepts the rendering calls without drawing. Its setters mostly discard
 * their argument while the matching getters return constants, so a value that was set cannot be
 * read back; transformations are the exception. Buffers, textures and a framebuffer exist as real
 * objects with empty bind operations, whereas render buffers, extra render targets and screenshots
 * come back as null. The virtual hooks at the end do nothing here and are there for derived
 * classes to override.
 */
#ifndef PELUNE_VIDEO_CNULLDRIVER_H
#define PELUNE_VIDEO_CNULLDRIVER_H

#include "core/CMatrix4.h"
#include "core/SColor.h"
#include "video/driver/IBuffer.h"
#include "video/driver/IFramebuffer.h"
#include "video/driver/IRenderBuffer.h"
#include "video/driver/IRenderTarget.h"
#include "video/driver/IVideoDriver.h"
#include "video/texture/CImage.h"
#include "video/texture/ITexture.h"

namespace pelune
{
namespace video
{

//! The driver that draws nothing: the base's machinery with fixed answers for everything
//! that would reach a GPU. Also the base of the mesh-batching recorder.
class CNullDriver : public IVideoDriver
{
public:
	// Carries type, usage, size and data pointer like any buffer, but has no device side to bind.
	class CBuffer : public IBuffer
	{
	public:
		CBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data, bool owns);
		void bindImpl(bool) override {}
		void unbindImpl() override {}
		// Mapping yields null even when the buffer was created with data, so code that maps must
		// test the pointer before writing.
		void* mapImpl(u32) const override { return 0; }
		void unmapImpl() const override {}
		void* getMappedPtr() const override { return 0; }
		boost::intrusive_ptr<IBuffer> cloneImpl() const override;
	};

	// A texture object with a name and description but no reachable pixel storage.
	class CTexture : public ITexture
	{
	public:
		CTexture(const char* name, IVideoDriver* driver, const STextureDesc& desc)
			: ITexture(name, driver, desc)
		{
		}
		//! Never commits: clears the data dirty bits and answers false.
		bool bindImpl(bool) override;
		void unbindImpl() override {}
		// The access mode, cube face and level make no difference: the answer is null for all of
		// them.
		void* mapImpl(E_BUFFER_MAP_ACCESS, E_TEXTURE_CUBE_MAP_FACE, u8) override { return 0; }
		void unmapImpl() const override {}
		void* getMappedPtr() const override { return 0; }
		void generateMipmapsImpl() override {}
	};

	// Gives the driver a current render target with a size, so queries such as getScissor have a
	// viewport to report.
	class CFramebuffer : public IVideoDriver::IFramebuffer
	{
	public:
		CFramebuffer(IVideoDriver* driver, const core::dimension2d<s32>& size)
			: IFramebuffer(driver, size)
		{
		}
		void bind() override {}
		void unbind() override {}
	};

	//! Creates and owns every manager and the default light.
	explicit CNullDriver(IDevice* device);
	//! Shares the other driver's managers and default light.
	explicit CNullDriver(IVideoDriver* other);

	// Each call pushes another framebuffer, and the constructors already make that call.
	void initDriver();
	void printVersion() const;

	bool beginScene() override;
	bool endScene() override;
	// Reports success, as beginScene does, so callers that test the result go on to their drawing
	// calls.
	bool beginScene2D() override { return true; }
	bool endScene2D() override { return true; }
	void draw2DRectangle(const core::rect<s32>&, const core::rect<s32>&, const SColor*,
						 const core::rect<s32>*) override
	{
	}
	bool ReinitDriver() override { return true; }
	bool reloadTexturesData() override { return false; }
	void reloadShaders(u16& position) override;
	void resetTexturesLoader() override {}
	// The data pointer is neither kept nor read, so the caller may free it straight away as far as
	// this driver is concerned.
	void registerBufferMap(u32, u32, u32, u32, const void*) override {}
	void ReloadbufferMap() override {}
	void unregisterBufferMap(u32) override {}
	void clearBufferMap() override {}
	E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
	// No device can be lost here, so a reset is never reported.
	bool checkDriverReset() override { return false; }
	// A constant 16-bit format (5 + 6 + 5 bits), not taken from the window.
	E_PIXEL_FORMAT getColorFormat() const override { return EPF_R5G6B5; }
	void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& matrix) override;
	const core::CMatrix4<f32>& getTransform(E_TRANSFORMATION_STATE state) const override;
	void restoreShadowState() override {}
	boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size,
											   void* data, bool takeOwnership) override;
	// Null whatever the size and format; a caller must check before using the result.
	boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2d<s32>&,
														   E_PIXEL_FORMAT) override
	{
		return 0;
	}
	// Null here too, so rendering to a texture cannot be set up through this driver.
	boost::intrusive_ptr<IRenderTarget> createRenderTarget(const boost::intrusive_ptr<ITexture>&,
														   u32) override
	{
		return 0;
	}
	boost::intrusive_ptr<IRenderTarget> createMultipleRenderTarget() override { return 0; }
	boost::intrusive_ptr<CImage> createScreenShot() override { return 0; }
	// False tells the caller that the texture was not filled.
	bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&, const core::position2d<s32>&,
								const core::rect<s32>&, u8, u32, bool) override
	{
		return false;
	}
	// Claims success although nothing is presented, which lets a frame loop run on unchanged.
	bool swapBuffers(s32) override { return true; }
	void clearBuffers(s32) override {}

	// From here to the stencil functions, getters describe a fixed state and do not follow the
	// setters. Code that sets a value and then compares it with the getter will see a difference.
	bool getBlendEnable() const override { return false; }
	void setBlendEnable(bool) override {}
	SColor getBlendColor() const override { return SColor(0); }
	void setBlendColor(SColor) override {}
	E_BLEND_EQUATION getBlendEquation() const override { return EBE_ADD; }
	void setBlendEquation(E_BLEND_EQUATION) override {}
	void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const override
	{
		// With the add equation this means source x 1 + destination x 0, so a source pixel would
		// simply replace what is there.
		source = EBF_ONE;
		destination = EBF_ZERO;
	}
	void setBlendFunc(E_BLEND_FACTOR, E_BLEND_FACTOR) override {}
	// All four references are written, so the caller need not initialise them.
	void getColorMask(bool& r, bool& g, bool& b, bool& a) const override { r = g = b = a = true; }
	void setColorMask(bool, bool, bool, bool) override {}
	SColor getClearColor() const override { return SColor(0); }
	void setClearColor(SColor) override {}
	bool getCullFaceEnable() const override { return false; }
	void setCullFaceEnable(bool) override {}
	// Still a valid face although culling is reported as off.
	E_FACE_SIDE getCullFace() const override { return EFS_BACK; }
	void setCullFace(E_FACE_SIDE) override {}
	E_FACE_WINDING getFrontFace() const override { return EFW_CCW; }
	void setFrontFace(E_FACE_WINDING) override {}
	bool getDepthTestEnable() const override { return false; }
	void setDepthTestEnable(bool) override {}
	E_COMPARE_FUNC getDepthFunc() const override { return ECF_LESS; }
	void setDepthFunc(E_COMPARE_FUNC) override {}
	bool getDepthMask() const override { return true; }
	void setDepthMask(bool) override {}
	f32 getClearDepth() const override { return 0.f; }
	void setClearDepth(f32) override {}
	void getDepthRange(f32& zNear, f32& zFar) const override
	{
		// The full normalised depth range, near to far, whatever was passed to setDepthRange.
		zNear = 0.f;
		zFar = 1.f;
	}
	void setDepthRange(f32, f32) override {}
	bool getDitherEnable() const override { return false; }
	void setDitherEnable(bool) override {}
	f32 getLineWidth() const override { return 1.f; }
	void setLineWidth(f32) override {}
	f32 getPointSize() const override { return 1.f; }
	void setPointSize(f32) override {}
	E_POLYGON_MODE getPolygonModeFront() const override { return EPM_FILL; }
	void setPolygonModeFront(E_POLYGON_MODE) override {}
	E_POLYGON_MODE getPolygonModeBack() const override { return EPM_FILL; }
	void setPolygonModeBack(E_POLYGON_MODE) override {}
	bool getPolygonOffsetFillEnable() const override { return false; }
	void setPolygonOffsetFillEnable(bool) override {}
	bool getPolygonOffsetLineEnable() const override { return false; }
	void setPolygonOffsetLineEnable(bool) override {}
	bool getPolygonOffsetPointEnable() const override { return false; }
	void setPolygonOffsetPointEnable(bool) override {}
	void getPolygonOffset(f32& factor, f32& units) const override
	{
		// Both outputs are written on each call, independent of the three enable flags above.
		factor = 0.f;
		units = 1.f;
	}
	void setPolygonOffset(f32, f32) override {}
	bool getSampleAlphaToCoverageEnable() const override { return false; }
	void setSampleAlphaToCoverageEnable(bool) override {}
	bool getSampleCoverageEnable() const override { return false; }
	void setSampleCoverageEnable(bool) override {}
	bool getSampleCoverageInvert() const override { return false; }
	void setSampleCoverageInvert(bool) override {}
	f32 getSampleCoverageValue() const override { return 0.f; }
	void setSampleCoverageValue(f32) override {}
	bool getScissorEnable() const override { return false; }
	void setScissorEnable(bool) override {}
	// Not a stored rectangle: it follows the viewport of the current render target, and setScissor
	// has no influence on it.
	const core::rect<s32>& getScissor() const override;
	void setScissor(const core::rect<s32>&) override {}
	bool getStencilTestEnable() const override { return false; }
	void setStencilTestEnable(bool) override {}
	// Together with the keep operations below this describes a stencil test that passes everything
	// and changes nothing.
	E_COMPARE_FUNC getStencilFunc() const override { return ECF_ALWAYS; }
	void setStencilFunc(E_COMPARE_FUNC) override {}
	// The optional bool is not written, so a caller that passes one must initialise it first. The
	// same holds for the two mask getters.
	u8 getStencilFuncRef(bool* = 0) const override { return 0; }
	void setStencilFuncRef(u8) override {}
	// 255 has all eight bits set, so no stencil bit is masked out.
	u8 getStencilFuncMask(bool* = 0) const override { return 255; }
	void setStencilFuncMask(u8) override {}
	E_STENCIL_OP getStencilOpFail() const override { return ESO_KEEP; }
	void setStencilOpFail(E_STENCIL_OP) override {}
	E_STENCIL_OP getStencilOpZFail() const override { return ESO_KEEP; }
	void setStencilOpZFail(E_STENCIL_OP) override {}
	E_STENCIL_OP getStencilOpZPass() const override { return ESO_KEEP; }
	void setStencilOpZPass(E_STENCIL_OP) override {}
	u8 getStencilMask(bool* = 0) const override { return 255; }
	void setStencilMask(u8) override {}
	u8 getClearStencil() const override { return 0; }
	void setClearStencil(u8) override {}

	// Leaves the record untouched; the caller sees whatever it held before, so it must be
	// initialised beforehand.
	void getRenderState(detail::driver::SRenderState&) const override {}
	void setRenderState(const detail::driver::SRenderState&) override {}
	void setViewportImpl(const core::rect<s32>&) override {}
	// Zero makes a loop over the clip planes end at once.
	u32 getMaxUserClipPlanes() const override { return 0; }

	// The streams are not looked at and the binding pointer is not written, so no binding is
	// created by a draw.
	u32 drawImpl(const boost::intrusive_ptr<CVertexStreams>&, const CPrimitiveStream&,
				 CDriverBinding**) override
	{
		return 0;
	}
	// Unlike render targets, textures are really created, so callers get a usable object to hold
	// and query.
	boost::intrusive_ptr<ITexture> createTextureImpl(const char* name, const STextureDesc& desc) override;
	// Materials can be set, but committing them has no effect.
	void commitCurrentMaterial() override {}
	void commitMaterialRenderer(CMaterialRenderer*) override {}
	// Forgets the material like the base, so no dangling current material is left.
	void onMaterialDestroyed(CMaterial* material) override { IVideoDriver::onMaterialDestroyed(material); }

	// Appended for derived recorders.
	virtual bool setRenderTarget(const boost::intrusive_ptr<ITexture>&, int) { return false; }
	// Empty bodies instead of pure virtuals keep this class instantiable, which createNullDriver
	// relies on.
	virtual void beginCompile(IVideoDriver::ICompileData*) {}
	virtual void endCompile() {}
	// An overload beside the version without arguments. A derived class that overrides just one of
	// them hides the other for calls made through the derived type.
	virtual void commitCurrentMaterial(bool) {}

private:
	// The one data member added to the base. Valid indices are below ETS_COUNT, a bound that both
	// accessors check.
	core::CMatrix4<f32> Matrices[ETS_COUNT];
};

//! A null driver for the device; the caller holds its single reference.
CNullDriver* createNullDriver(IDevice* device);

} // namespace video
} // namespace pelune

#endif
