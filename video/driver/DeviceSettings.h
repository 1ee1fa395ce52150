#ifndef PELUNE_VIDEO_DEVICESETTINGS_H
#define PELUNE_VIDEO_DEVICESETTINGS_H

#include "core/Types.h"
#include "core/dimension2d.h"

namespace pelune
{
class IDevice;

namespace io
{
class IFileSystem;
} // namespace io

namespace video
{
class C2DDriver;

// What the drivers read from their device; a driver without one gets the default
// creation parameters and no file system or 2D driver.
core::dimension2d<s32> getDeviceWindowSize(IDevice* device);
void getDeviceBatchBufferSizes(IDevice* device, u32& vertexBytes, u32& indexBytes);
io::IFileSystem* getDeviceFileSystem(IDevice* device);
C2DDriver* getDevice2DDriver(IDevice* device);
//! Asks the device to present the frame (the platform layer swaps the EGL buffers itself).
void flushDevice(IDevice* device);

} // namespace video
} // namespace pelune

#endif
