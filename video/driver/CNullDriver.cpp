/*
 * Holds the parts of the null driver that need more than a fixed answer: construction, frame
 * statistics, stored matrices, and buffers and textures without a GPU behind them. Both
 * constructors finish setting up their render target through initDriver, and getScissor later
 * reads the viewport of whichever target is current. endScene hands the frame's counters to
 * FPSCounter.
 */
#include "video/driver/CNullDriver.h"

#include "core/os.h"
#include "video/driver/CLight.h"
#include "video/driver/DeviceSettings.h"
#include "video/material/CNullShaderManager.h"

namespace pelune
{
namespace video
{

CNullDriver::CBuffer::CBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size, void* data, bool owns)
	: IBuffer(type, usage, size, data, owns ? EBFL_OWNED : 0)
{
}

boost::intrusive_ptr<IBuffer> CNullDriver::CBuffer::cloneImpl() const
{
	// The clone gets the same data pointer but not the owned flag, so the memory must outlive it.
	return boost::intrusive_ptr<IBuffer>(new CBuffer(getType(), getUsage(), getSize(), getData(), false));
}

bool CNullDriver::CTexture::bindImpl(bool)
{
	// Nothing is uploaded, but the bits are cleared so the texture does not stay marked as
	// changed.
	clearDirtyFlags(EDF_DATA | EDF_GENERATED_LEVELS);
	return false;
}

CNullDriver::CNullDriver(IDevice* device)
	: IVideoDriver(device, new CNullShaderManager(), 0, 0, 0, 0)
{
	Name = "NullDriver";
	VendorName = "Not available on this driver.";
	initDriver();
	init(1, 1, 0);
}

// The shader manager is the exception to the sharing: this driver gets a new one.
CNullDriver::CNullDriver(IVideoDriver* other)
	: IVideoDriver(other->getDevice(), new CNullShaderManager(), other->getMaterialRendererManager(),
				   other->getTextureManager(), other->getGlobalMaterialParameterManager(),
				   other->getDefaultLight())
{
	initDriver();
}

void CNullDriver::initDriver()
{
	boost::intrusive_ptr<IRenderTarget> framebuffer(
		new CFramebuffer(this, getDeviceWindowSize(Device)));
	pushRenderTarget(framebuffer);
}

void CNullDriver::printVersion() const
{
	core::stringw text(L"Using renderer: ");
	// Going through unsigned char keeps bytes above 127 positive where char is signed: 0xE9
	// becomes 233, not a sign-extended value.
	for (char c : Name)
		text += static_cast<wchar_t>(static_cast<unsigned char>(c));
	os::Printer::log(text.c_str(), ELL_INFORMATION);
}

bool CNullDriver::beginScene() { return true; }

bool CNullDriver::endScene()
{
	FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D,
							 TextureBindings);
	return true;
}

void CNullDriver::reloadShaders(u16& position)
{
	// No shader is reloaded, but the position still advances by one per call until it reaches the
	// next free id, so stepping through the shaders comes to an end.
	if (ShaderManager && position < ShaderManager->getNextId())
		++position;
}

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<f32>& matrix)
{
	if (state < ETS_COUNT)
		Matrices[state] = matrix;
}

const core::CMatrix4<f32>& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
	// A reference must be returned, so a state out of range gets the view matrix.
	return Matrices[state < ETS_COUNT ? state : ETS_VIEW];
}

boost::intrusive_ptr<IBuffer> CNullDriver::createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage, u32 size,
														void* data, bool takeOwnership)
{
	return boost::intrusive_ptr<IBuffer>(new CBuffer(type, usage, size, data, takeOwnership));
}

const core::rect<s32>& CNullDriver::getScissor() const
{
	// Static, so the returned reference stays valid when there is no current target.
	static const core::rect<s32> empty;
	const IRenderTarget* target = getCurrentRenderTarget();
	return target ? target->getViewport() : empty;
}

boost::intrusive_ptr<ITexture> CNullDriver::createTextureImpl(const char* name, const STextureDesc& desc)
{
	return boost::intrusive_ptr<ITexture>(new CTexture(name, this, desc));
}

CNullDriver* createNullDriver(IDevice* device) { return new CNullDriver(device); }

} // namespace video
} // namespace pelune
