#ifndef PELUNE_BATCH_CAPPENDMESHBUFFER_H
#define PELUNE_BATCH_CAPPENDMESHBUFFER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace video
{

class IVideoDriver;

// stand-in until mesh batching is built
class CAppendMeshBuffer : public IReferenceCounted
{
public:
	//! Creates its vertex and index buffers through the driver.
	CAppendMeshBuffer(u32 vertexCapacity, u32 indexCapacity, IVideoDriver* driver, E_BUFFER_USAGE usage,
					  u32 attributeMask);

	void clear()
	{
		VertexUsed = 0;
		IndexUsed = 0;
	}

	u32 VertexCapacity;
	u32 VertexUsed;
	u32 IndexCapacity;
	u32 IndexUsed;
	u32 VertexStride;
	u32 IndexSize;
	u32 AttributeMask;
	boost::intrusive_ptr<IBuffer> VertexBuffer;
	boost::intrusive_ptr<IBuffer> IndexBuffer;
};

} // namespace video
} // namespace pelune

#endif
