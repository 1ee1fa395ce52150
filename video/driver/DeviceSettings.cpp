#include "video/driver/DeviceSettings.h"

namespace pelune
{
namespace video
{

// stand-in until the device is built
core::dimension2d<s32> getDeviceWindowSize(IDevice*) { return core::dimension2d<s32>(1024, 600); }

void getDeviceBatchBufferSizes(IDevice*, u32& vertexBytes, u32& indexBytes)
{
	vertexBytes = 32768;
	indexBytes = 4096;
}

io::IFileSystem* getDeviceFileSystem(IDevice*) { return 0; }

C2DDriver* getDevice2DDriver(IDevice*) { return 0; }

void flushDevice(IDevice*) {}

} // namespace video
} // namespace pelune
