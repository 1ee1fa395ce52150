/*
 * Manages the lifetime of a geometry buffer and its driver binding, and makes copies that start
 * without a binding.
 */
#include "scene/CMeshBuffer.h"

#include "video/driver/CDriverBinding.h"

namespace pelune
{
namespace scene
{

CMeshBuffer::CMeshBuffer() : IReferenceCounted(0), DriverBinding(nullptr), IsDynamic(0)
{
}

CMeshBuffer::~CMeshBuffer()
{
	// The binding goes first, while the index buffer and vertex streams are still held.
	delete DriverBinding;
	DriverBinding = nullptr;
	PrimitiveStream.IndexBuffer.reset();
	VertexStreams.reset();
}

void CMeshBuffer::onDelete()
{
	if (DriverBinding)
		DriverBinding->onDelete();
}

boost::intrusive_ptr<CMeshBuffer> CMeshBuffer::clone() const
{
	boost::intrusive_ptr<CMeshBuffer> copy(new CMeshBuffer());
	if (VertexStreams)
		copy->VertexStreams = VertexStreams->clone();
	copy->PrimitiveStream = PrimitiveStream;
	copy->IsDynamic = IsDynamic;
	return copy;
}

} // namespace scene
} // namespace pelune
