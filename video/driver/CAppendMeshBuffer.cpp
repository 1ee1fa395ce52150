#include "video/driver/CAppendMeshBuffer.h"

#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace video
{

// stand-in until mesh batching is built
CAppendMeshBuffer::CAppendMeshBuffer(u32 vertexCapacity, u32 indexCapacity, IVideoDriver* driver,
									 E_BUFFER_USAGE usage, u32 attributeMask)
	: VertexCapacity(vertexCapacity), VertexUsed(0), IndexCapacity(indexCapacity), IndexUsed(0),
	  VertexStride(0), IndexSize(2), AttributeMask(attributeMask)
{
	if (!driver)
		return;
	VertexBuffer = driver->createBuffer(EBT_VERTEX, usage, vertexCapacity, new u8[vertexCapacity](), true);
	IndexBuffer = driver->createBuffer(EBT_INDEX, usage, indexCapacity, new u8[indexCapacity](), true);
}

} // namespace video
} // namespace pelune
