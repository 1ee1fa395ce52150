#ifndef PELUNE_BATCH_CBATCHDRIVER_H
#define PELUNE_BATCH_CBATCHDRIVER_H

#include "video/driver/CNullDriver.h"

namespace pelune
{
namespace video
{

// stand-in until mesh batching is built
class CBatchDriver : public CNullDriver
{
public:
	//! Records into buffers of the two capacities; shares the real driver's managers.
	CBatchDriver(u32 vertexCapacity, u32 indexCapacity, IVideoDriver* driver)
		: CNullDriver(driver), VertexCapacity(vertexCapacity), IndexCapacity(indexCapacity)
	{
	}

	u32 getVertexCapacity() const { return VertexCapacity; }
	u32 getIndexCapacity() const { return IndexCapacity; }

private:
	u32 VertexCapacity;
	u32 IndexCapacity;
};

} // namespace video
} // namespace pelune

#endif
