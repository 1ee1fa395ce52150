#include "video/driver/DeviceSettings.h"

#include "core/IDevice.h"

namespace pelune
{
namespace video
{

namespace
{
// A driver made without a device (tests, tools) reads the default creation parameters.
const SCreationParameters& parametersOf(IDevice* device)
{
	static const SCreationParameters defaults;
	return device ? device->getCreationParameters() : defaults;
}
} // namespace

core::dimension2d<s32> getDeviceWindowSize(IDevice* device) { return parametersOf(device).WindowSize; }

void getDeviceBatchBufferSizes(IDevice* device, u32& vertexBytes, u32& indexBytes)
{
	const SCreationParameters& params = parametersOf(device);
	vertexBytes = params.AppendBufferFirstSize;
	indexBytes = params.AppendBufferSecondSize;
}

io::IFileSystem* getDeviceFileSystem(IDevice* device) { return device ? device->getFileSystem() : nullptr; }

C2DDriver* getDevice2DDriver(IDevice* device) { return device ? device->get2DDriver() : nullptr; }

// The platform layer swaps the EGL buffers after the frame; the device has nothing to add.
void flushDevice(IDevice*) {}

} // namespace video
} // namespace pelune
