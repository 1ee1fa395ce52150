/*
 * Passes the world matrix to the driver and keeps per-buffer ready bits.
 */
#include "collada/resource/IMesh.h"

#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{

void IMesh::setTransform(video::IVideoDriver* driver, const core::CMatrix4<f32>& world)
{
	if (driver)
		driver->setTransform(video::ETS_WORLD, world);
}

void IMesh::setProcessBufferReady(u32 index, bool ready)
{
	// Shifting a u32 by 32 or more is undefined; index 3 uses mask 8.
	if (index >= 32)
		return;
	if (ready)
		ProcessBufferFlags |= 1u << index;
	else
		ProcessBufferFlags &= ~(1u << index);
}

} // namespace collada
} // namespace pelune
