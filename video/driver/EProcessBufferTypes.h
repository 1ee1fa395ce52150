#ifndef PELUNE_VIDEO_EPROCESSBUFFERTYPES_H
#define PELUNE_VIDEO_EPROCESSBUFFERTYPES_H

namespace pelune
{
namespace video
{

//! Where a process buffer's storage comes from.
enum E_PROCESS_BUFFER_TYPE
{
	//! A buffer of the driver's pool over a block of the process-buffer heap.
	EPBT_POOLED = 0,
	//! The buffer of a driver binding, which owns its storage.
	EPBT_BINDING = 1
};

//! What getProcessBuffer did.
enum E_DRIVER_ALLOCATION_RESULT
{
	//! The streams point into a buffer holding the requested range.
	EDAR_READY = 4,
	//! The streams point into prepared batch data; nothing was allocated.
	EDAR_SHARED = 5,
	//! An empty range or mask: nothing was prepared.
	EDAR_NOTHING = 8,
	//! The binding's buffer holds another range or mask and may not be refilled.
	EDAR_OTHER_RANGE = 9,
	//! No buffer with data is available.
	EDAR_UNAVAILABLE = 0x10
};

} // namespace video
} // namespace pelune

#endif
