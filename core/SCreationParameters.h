#ifndef PELUNE_CORE_SCREATIONPARAMETERS_H
#define PELUNE_CORE_SCREATIONPARAMETERS_H

#include "core/Types.h"
#include "core/dimension2d.h"

namespace pelune
{
class IEventReceiver;

//! The driver a device is made with: 0 the null driver, 1 the OpenGL ES 2 driver (the
//! driver's own type answer, video::E_DRIVER_TYPE, numbers them differently).
enum E_DEVICE_DRIVER_TYPE : s32
{
	EDDT_NULL = 0,
	EDDT_OGLES2 = 1
};

//! What a device is made from; copied whole into the device. The reserved fields carry
//! the defaults of createDevice and mean nothing here.
struct SCreationParameters
{
	s32 DriverType = EDDT_NULL;
	core::dimension2d<s32> WindowSize = core::dimension2d<s32>(1024, 600);
	u8 Bits = 32;
	u8 ZBufferBits = 16;
	bool Fullscreen = false;
	bool Stencilbuffer = false;
	bool ReservedFlag = false;
	u8 ReservedByte0 = 0;
	u32 ReservedWords0[3] = {0, 0, 0};
	u32 ReservedWord1 = 262144;
	u8 ReservedBytes1[3] = {0, 0, 0};
	IEventReceiver* EventReceiver = nullptr;
	u32 ReservedWord2 = 0;
	u8 ReservedByte2 = 0;
	s32 ReservedWords3[2] = {-1, -1};
	const char* SDKVersion = "0.1.0.2";
	u32 BatchDriverFirstSize = 5242880;
	u32 BatchDriverSecondSize = 655360;
	u32 AppendBufferFirstSize = 32768;
	u32 AppendBufferSecondSize = 4096;
	f32 ReservedFloat = 1.0f;
	u32 ReservedWord4 = 0;
};

} // namespace pelune

#endif
