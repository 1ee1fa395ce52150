/*
 * Builds the platform source and runs Init before the constructor returns.
 */
#include "auvra/DriverQSASource.h"

namespace auvra
{

DriverQSASource::DriverQSASource(const TrackParams* format, const void* driverData, uint32_t id)
	: DriverCallbackSourceInterface(format, driverData, id)
{
	Init();
}

} // namespace auvra
