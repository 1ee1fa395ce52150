/*
 * Implements the OpenGL ES driver level that sets up the context, clears targets, brackets 2D
 * drawing and reads back screenshots. Cache and Shadow hold the state the driver expects GL to
 * have, so code that changes GL directly must put it back. Draws may be queued, which is why
 * clears, scene changes and read-backs flush before they touch state or pixels. Setup runs through
 * initDriver into genericDriverInit, whose steps build on each other.
 */
#include "video/driver/CCommonGLDriver.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/os.h"
#include "video/driver/CCommonGLDriverBuffer.h"
#include "video/driver/CCommonGLDriverFramebuffer.h"
#include "video/driver/CCommonGLDriverRenderBuffer.h"
#include "video/driver/CCommonGLDriverRenderTarget.h"
#include "video/driver/CCommonGLDriverTexture.h"
#include "video/driver/InterruptHandler.h"
#include "video/driver/DeviceSettings.h"
#include "video/driver/GLEntryPoints.h"
#include "video/material/CMaterial.h"
#include "video/material/CMaterialRenderer.h"
#include "video/texture/CImage.h"
#include "video/texture/PixelFormat.h"

namespace pelune
{
namespace video
{

namespace
{

bool ErrorChecks = false;

const char* const DebugErrorMessage = "OpenGL Error Test failed ! (PELUNE_TEST_GL_ERROR_DEBUG)";

} // namespace

CCommonGLDriver::CCommonGLDriver(IDevice* device, IShaderManager* shaderManager)
	: CCommonGLDriverBase(device, shaderManager), TexturesVisited(0), TexturesAtReset(0), PreviousTechnique(0),
	  PreviousPass(0)
{
	TextureReloadPosition = TextureManager->end();
}

CCommonGLDriver::~CCommonGLDriver()
{
	// Objects that outlive this level (the base holds some) release their GL names now and
	// never reach the driver again.
	ProcessBuffers.clear();
	// The registry is a shared instance, so entries of other kinds and buffers of other drivers
	// are filtered out.
	for (const auto& entry : InterruptHandler::m_instance.getBOEntries())
		if (CBuffer* buffer = dynamic_cast<CBuffer*>(entry.second))
			if (buffer->belongsTo(this))
				buffer->detach();
	for (CTexture* texture : LiveTextures)
		texture->detach();
	LiveTextures.clear();
	for (IRenderBuffer* buffer : RenderBuffers)
		static_cast<CRenderBuffer*>(buffer)->detach();
	for (CRenderTarget* target : OffscreenTargets)
		target->detach();
	OffscreenTargets.clear();
	clearBufferMap();
}

void CCommonGLDriver::setErrorChecks(bool on) { ErrorChecks = on; }

bool CCommonGLDriver::getErrorChecks() { return ErrorChecks; }

// With checks off, GL is not asked at all and the result is false. With checks on, GetError also
// removes the error it reports, so one error is seen by one caller.
bool CCommonGLDriver::testGLError() { return ErrorChecks && GL.GetError() != GL_NO_ERROR; }

bool CCommonGLDriver::testGlErrorParanoid()
{
	if (!testGLError())
		return false;
	os::Printer::log("OpenGL Error Test failed ! (PELUNE_TEST_GL_ERROR_PARANOID;)", ELL_ERROR);
	return true;
}

bool CCommonGLDriver::initDriver()
{
	// Discards an error left from before, so that it is not blamed on the setup below.
	testGLError();
	os::Printer::logf(ELL_INFORMATION, "   [qdr] generic init driver.");
	if (!genericDriverInit(getDeviceWindowSize(Device)))
		return false;
	if (testGLError())
		os::Printer::log(DebugErrorMessage, ELL_ERROR);
	return true;
}

bool CCommonGLDriver::genericDriverInit(const core::dimension2d<s32>& screenSize)
{
	const char* version = reinterpret_cast<const char*>(GL.GetString(GL_VERSION));
	GLVersion = parseGLVersion(version);
	// An old version only causes a warning here; doVersionCheck() decides whether setup goes on.
	if (GLVersion <= 100)
		os::Printer::log("    Warning: OpenGL|ES driver version is not 1.1 or better.", ELL_WARNING);
	else
		os::Printer::log("    OpenGL|ES driver version is 1.1 or better.", ELL_INFORMATION);
	if (!doVersionCheck())
		return false;

	Extensions.addFromString(reinterpret_cast<const char*>(GL.GetString(GL_EXTENSIONS)));
	// Without the extension this query is itself a GL error.
	if (Extensions.has(EGLE_EXT_texture_filter_anisotropic))
	{
		GL.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &MaxAnisotropy);
		testGlErrorParanoid();
	}

	// The start value of 1 remains if the query writes nothing. The result is then held between 1
	// and MaxTextureUnits, so a driver reporting 0 still gives 1.
	GLint units = 1;
	GL.GetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
	TextureUnits = units < 1 ? 1u : (units > MaxTextureUnits ? u32(MaxTextureUnits) : static_cast<u32>(units));
	testGlErrorParanoid();
	GLint stencilBits = 0;
	GL.GetIntegerv(GL_STENCIL_BITS, &stencilBits);
	// Features and formats depend on the extension list and the unit count, so both must be read
	// first.
	Features |= computeGLDriverFeatures(Extensions, TextureUnits);
	MaxColorAttachments = 1;
	fillGLFormatTable(Extensions, g_isDxTCompression, Formats);

	os::Printer::log("Driver informations:", ELL_INFORMATION);
	Name = makeGLDriverName(version);
	os::Printer::log("    Driver ", Name.c_str(), ELL_INFORMATION);
	const char* renderer = reinterpret_cast<const char*>(GL.GetString(GL_RENDERER));
	const char* vendor = reinterpret_cast<const char*>(GL.GetString(GL_VENDOR));
	if (renderer && vendor)
	{
		os::Printer::log("    Renderer ", renderer, ELL_INFORMATION);
		os::Printer::log("    Vendor ", vendor, ELL_INFORMATION);
		VendorName = vendor;
	}

	init(8, 8, static_cast<u8>(stencilBits & 0xFF));

	boost::intrusive_ptr<IRenderTarget> screen(new CFramebuffer(this, screenSize));
	testGlErrorParanoid();
	// The screen becomes the first render target; clearBuffers() and createScreenShot() take a
	// stack of one target to mean drawing to the screen.
	pushRenderTarget(screen);

	// Read-back rows come without padding. GL's default of 4 would stretch a row of 5 three-byte
	// pixels from 15 to 16 bytes.
	GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
	os::Printer::logf(ELL_INFORMATION, "   [qdr] test error paranoid from begin scene.");
	testGlErrorParanoid();
	if (!driverInit(screenSize))
		return false;
	// Binds what Shadow records, so that GL and the recorded bindings agree from the start. Buffer
	// types without a GL target have a zero entry and are skipped.
	for (u32 type = 0; type < EBT_COUNT; ++type)
		if (BufferTypeMap[type])
		{
			GL.BindBuffer(BufferTypeMap[type], Shadow.Buffers[type]);
			testGlErrorParanoid();
		}
	restoreShadowState();
	clearBuffers(1);
	initImplementationDependentData();
	return true;
}

bool CCommonGLDriver::beginScene()
{
	IVideoDriver::beginScene();
	return true;
}

bool CCommonGLDriver::endScene()
{
	// Queued draws must reach GL before GL.Flush(), or they would miss this scene.
	flush();
	if (testGLError())
		os::Printer::log(DebugErrorMessage, ELL_ERROR);
	GL.Flush();
	IVideoDriver::endScene();
	return true;
}

bool CCommonGLDriver::swapBuffers(s32 clearMask) { return swapBuffersImpl(clearMask); }

// The mask has bit 1 for colour, 2 for depth and 4 for stencil, so 7 clears all three. GL applies
// write masks and the scissor to clears; they are changed directly in GL for the clear, and Cache
// serves to restore them afterwards.
void CCommonGLDriver::clearBuffers(s32 mask)
{
	flush();
	testGlErrorParanoid();
	GLbitfield glMask = 0;
	if (mask & 1)
		glMask |= GL_COLOR_BUFFER_BIT;
	// A depth clear has no effect while depth writes are off, and a stencil clear touches only the
	// bits its mask enables, so both are opened when Cache says they are restricted.
	const bool forceDepth = (mask & 2) && !Cache.DepthMask;
	const bool forceStencil = (mask & 4) && Cache.StencilWriteMask != 0xFF;
	if (mask & 2)
	{
		glMask |= GL_DEPTH_BUFFER_BIT;
		if (forceDepth)
			GL.DepthMask(GL_TRUE);
	}
	if (mask & 4)
	{
		glMask |= GL_STENCIL_BUFFER_BIT;
		if (forceStencil)
			GL.StencilMask(0xFF);
		testGlErrorParanoid();
	}

	// Follows what GL has enabled at this moment, while Cache.ScissorTest stays the state to
	// return to.
	bool scissor = Cache.ScissorTest;
	// Runs once after the flag is set, and even for a mask of 0. The scissor must be off to reach
	// the whole surface.
	if (InternalFlags & EIF_FRAMEBUFFER_SCREEN_SET)
	{
		// The area outside the new screen rectangle must not keep old pixels.
		if (scissor)
		{
			GL.Disable(GL_SCISSOR_TEST);
			scissor = false;
		}
		const SColor c = Cache.ClearColor;
		// Only the colour channels are compared, so a black clear colour is used as it is, with
		// its own alpha.
		if (c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0)
			GL.Clear(GL_COLOR_BUFFER_BIT);
		else
		{
			GL.ClearColor(0.f, 0.f, 0.f, 0.f);
			GL.Clear(GL_COLOR_BUFFER_BIT);
			GL.ClearColor(c.getRed() / 255.f, c.getGreen() / 255.f, c.getBlue() / 255.f, c.getAlpha() / 255.f);
		}
		InternalFlags &= ~EIF_FRAMEBUFFER_SCREEN_SET;
		testGlErrorParanoid();
	}

	if (glMask)
	{
		const IFramebuffer* screen = getFramebuffer();
		// A screen area that does not start at the origin limits the clear to its viewport, so the
		// surface around it is left alone.
		if (RenderTargets.size() == 1 && screen && (screen->getScreenLeft() != 0 || screen->getScreenTop() != 0))
		{
			if (!scissor)
			{
				GL.Enable(GL_SCISSOR_TEST);
				scissor = true;
			}
			setScissor(screen->getViewport());
		}
		GL.Clear(glMask);
		testGlErrorParanoid();
	}

	if (scissor != Cache.ScissorTest)
		(Cache.ScissorTest ? GL.Enable : GL.Disable)(GL_SCISSOR_TEST);
	if (forceDepth)
		GL.DepthMask(GL_FALSE);
	if (forceStencil)
		GL.StencilMask(Cache.StencilWriteMask);
	if (testGLError())
		os::Printer::log(DebugErrorMessage, ELL_ERROR);
}

bool CCommonGLDriver::beginScene2D()
{
	// Draws queued so far must go out with the matrices and batching they were made under.
	flush();
	testGlErrorParanoid();
	// The batching state and the three matrices have one slot each, so 2D scenes cannot be nested:
	// a second begin would overwrite what the first one saved.
	BatchingWasOn = getOption(EVDO_BATCHING);
	if (!BatchingWasOn)
		setOption(EVDO_BATCHING, true);
	useBatchBuffer2D(true);
	Saved2DProjection = getTransform(ETS_PROJECTION);
	Saved2DWorld = getTransform(ETS_WORLD);
	Saved2DView = getTransform(ETS_VIEW);
	setTransform(ETS_VIEW, core::CMatrix4<f32>());
	setTransform(ETS_WORLD, core::CMatrix4<f32>());
	RenderMode = 1;
	// Replaces the projection, so it has to follow the save above.
	set2DProjection();
	return true;
}

bool CCommonGLDriver::endScene2D()
{
	testGlErrorParanoid();
	// The queued 2D draws still need the 2D matrices and batch buffer, so they go out before
	// either is restored.
	flush();
	testGlErrorParanoid();
	useBatchBuffer2D(false);
	if (!BatchingWasOn)
		setOption(EVDO_BATCHING, false);
	RenderMode = 2;
	setTransform(ETS_WORLD, Saved2DWorld);
	setTransform(ETS_VIEW, Saved2DView);
	setTransform(ETS_PROJECTION, Saved2DProjection);
	return true;
}

void CCommonGLDriver::draw2DRectangle(const core::rect<s32>& destination, const core::rect<s32>& source,
									  const SColor* colors, const core::rect<s32>* clipRect)
{
	boost::intrusive_ptr<ITexture> texture;
	// While batching, the caller's material is the batched one; the committed one belongs to the baker.
	CMaterial* material = (Options & EVDO_BATCHING) && BatchedMaterial ? BatchedMaterial : CurrentMaterial;
	if (material)
	{
		const u16 id = material->getMaterialRenderer()->getParameterID(ESPT_TEXTURE, 0);
		// A material without a texture parameter leaves texture null and takes the untextured
		// path.
		if (id != core::InvalidId16)
			material->getParameter(id, 0, texture);
	}
	core::rect<s32> position = destination;
	if (!texture)
	{
		if (clipRect)
		{
			position.LowerRightCorner.X = std::min(position.LowerRightCorner.X, clipRect->LowerRightCorner.X);
			position.LowerRightCorner.Y = std::min(position.LowerRightCorner.Y, clipRect->LowerRightCorner.Y);
			position.UpperLeftCorner.X = std::max(position.UpperLeftCorner.X, clipRect->UpperLeftCorner.X);
			position.UpperLeftCorner.Y = std::max(position.UpperLeftCorner.Y, clipRect->UpperLeftCorner.Y);
			// Keeps a rectangle outside the clip area empty instead of inverted. For X from 0 to
			// 10 and a clip from 20 to 30, the right edge is 10 and the left becomes 20, which
			// this step pulls back to 10.
			position.UpperLeftCorner.Y = std::min(position.UpperLeftCorner.Y, position.LowerRightCorner.Y);
			position.UpperLeftCorner.X = std::min(position.UpperLeftCorner.X, position.LowerRightCorner.X);
		}
		drawQuads(position, core::rect<f32>(0.f, 0.f, 0.f, 0.f), colors);
		return;
	}
	const f32 tw = static_cast<f32>(texture->getWidth()), th = static_cast<f32>(texture->getHeight());
	// Source pixels become texture coordinates from 0 to 1: pixel 64 of a 256 wide texture is
	// 0.25.
	core::rect<f32> coords(source.UpperLeftCorner.X / tw, source.UpperLeftCorner.Y / th,
						   source.LowerRightCorner.X / tw, source.LowerRightCorner.Y / th);
	SColor clipped[4];
	const SColor* corners = colors;
	if (clipRect)
	{
		const SColor white(255, 255, 255, 255);
		// Clipping works on position, coordinates and corner colours together and needs four
		// colours to write to, so the caller's are copied, or white is used when there are none.
		for (u32 i = 0; i < 4; ++i)
			clipped[i] = colors ? colors[i] : white;
		if (!clip(position, coords, *clipRect, clipped))
			return;
		corners = clipped;
	}
	drawQuads(position, coords, corners);
}

boost::intrusive_ptr<CImage> CCommonGLDriver::createScreenShot()
{
	// Pending draws must be in the framebuffer before it is read.
	flush();
	const E_ORIENTATION savedOrientation = Orientation;
	const bool onScreen = RenderTargets.size() == 1;
	// On screen the read is done unrotated. There is no return before the end of the method, so
	// the saved orientation is put back after a failure too.
	if (onScreen)
		setOrientation(EOO_0);
	boost::intrusive_ptr<CImage> result;
	const IRenderTarget* target = getCurrentRenderTarget();
	if (target)
	{
		const core::dimension2d<s32> size = target->getSize();
		boost::intrusive_ptr<CImage> image(new CImage(EPF_R8G8B8, size));
		core::rect<s32> area(0, 0, size.Width, size.Height);
		screen2Device(area);
		const u32 w = static_cast<u32>(area.getWidth()), h = static_cast<u32>(area.getHeight());
		// RGBA with unsigned bytes is the one read-back format every GL ES 2 must accept.
		std::unique_ptr<u8[]> rgba(new (std::nothrow) u8[size_t(w) * h * 4 + 4]);
		// A device area whose size differs from the image is not read. In that case, as after a
		// failed allocation, read or conversion, the result stays null.
		if (image->getData() && rgba && w == static_cast<u32>(size.Width) && h == static_cast<u32>(size.Height))
		{
			// Clears an earlier error, so that the check after ReadPixels speaks of this read. GL
			// is asked directly because testGLError() does nothing while checks are off.
			GL.GetError();
			GL.ReadPixels(area.UpperLeftCorner.X, area.UpperLeftCorner.Y, static_cast<GLsizei>(w),
						  static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.get());
			const GLenum error = GL.GetError();
			if (error != GL_NO_ERROR)
				os::Printer::logf(ELL_ERROR, "screenshot: reading the framebuffer failed (GL error 0x%x)",
								  static_cast<u32>(error));
			else if (pixel_format::convert(EPF_R8G8B8A8, rgba.get(), w * 4, EPF_R8G8B8, image->getData(),
										   image->getPitch(), w, h, true))
				result = image;
		}
	}
	if (onScreen)
		setOrientation(savedOrientation);
	return result;
}

void CCommonGLDriver::commitMaterialRenderer(CMaterialRenderer* renderer)
{
	if (!renderer || CurrentTechnique >= renderer->getTechniqueCount())
		return;
	// Applies the state of the current technique's first pass and then clears its change marks,
	// since GL now matches it.
	SRenderPass* pass = renderer->getTechniquePasses(CurrentTechnique);
	applyPassState(pass->RenderState);
	pass->Changed = 0;
}

} // namespace video
} // namespace pelune
