#ifndef AUVRA_DRIVERQSASOURCE_H
#define AUVRA_DRIVERQSASOURCE_H

#include "auvra/DriverCallbackSourceInterface.h"

namespace auvra
{

//! The platform driver's source: the software-mixed source, ready after construction.
class DriverQSASource : public DriverCallbackSourceInterface
{
public:
	DriverQSASource(const TrackParams* format, const void* driverData, uint32_t id);

	void PrintDebug() override {}
};

} // namespace auvra

#endif
