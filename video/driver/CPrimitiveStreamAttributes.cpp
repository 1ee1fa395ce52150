/*
 * Writes a primitive stream to named attributes and reads it back. Reading is all or nothing: the
 * values go into locals, are checked together against the enums and the index buffer, and reach
 * the fields only when all of them fit. Whether the stream has an index buffer decides which
 * attributes take part, so the buffer must be set before reading.
 */
#include "video/driver/CPrimitiveStream.h"

#include "core/attributes/IAttributes.h"
#include "core/os.h"

namespace pelune
{
namespace video
{

void CPrimitiveStream::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addEnum("PrimitiveType", PrimitiveType, getStringsInternal(static_cast<E_PRIMITIVE_TYPE*>(nullptr)), false);
	if (IndexBuffer)
	{
		out->addEnum("IndexType", IndexType, getStringsInternal(static_cast<E_INDEX_TYPE*>(nullptr)), false);
		out->addInt("Offset", static_cast<s32>(Offset), false);
		out->addInt("IndexCount", static_cast<s32>(IndexCount), false);
		// Derived from the type and the index count, so reading ignores it.
		out->addInt("PrimitiveCount", static_cast<s32>(getPrimitiveCount()), true);
		out->addInt("VertexStart", static_cast<s32>(VertexStart), false);
		out->addInt("VertexEnd", static_cast<s32>(VertexEnd), false);
	}
	else
	{
		out->addInt("VertexStart", static_cast<s32>(VertexStart), false);
		out->addInt("IndexCount", static_cast<s32>(IndexCount), false);
		out->addInt("PrimitiveCount", static_cast<s32>(getPrimitiveCount()), true);
	}
}

bool CPrimitiveStream::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	const s32 primitiveType = in->getEnum("PrimitiveType", getStringsInternal(static_cast<E_PRIMITIVE_TYPE*>(nullptr)));
	const s32 indexCount = in->getInt("IndexCount");
	const s32 vertexStart = in->getInt("VertexStart");
	// The current values stand in for attributes that are absent.
	s32 indexType = IndexType;
	s64 offset = Offset;
	s64 vertexEnd = VertexEnd;
	if (IndexBuffer)
	{
		if (in->findAttribute("IndexType") >= 0)
			indexType = in->getEnum("IndexType", getStringsInternal(static_cast<E_INDEX_TYPE*>(nullptr)));
		if (in->findAttribute("Offset") >= 0)
			offset = in->getInt("Offset");
		if (in->findAttribute("VertexEnd") >= 0)
			vertexEnd = in->getInt("VertexEnd");
	}

	bool valid = primitiveType >= 0 && primitiveType < EPT_COUNT && indexCount >= 0 && vertexStart >= 0;
	if (valid && IndexBuffer)
	{
		// The last index must end inside the buffer: 100 indices of 2 bytes at offset 56 need 256
		// bytes. The sum is done in 64 bits so that it cannot wrap.
		valid = indexType >= 0 && indexType < EIT_COUNT && offset >= 0 && vertexEnd >= vertexStart
			&& u64(offset) + u64(indexCount) * getIndexTypeSize(static_cast<u32>(indexType)) <= IndexBuffer->getSize();
	}
	if (!valid)
	{
		os::Printer::log("Primitive stream attributes out of range, ignored", ELL_ERROR);
		return false;
	}

	PrimitiveType = static_cast<u16>(primitiveType);
	IndexCount = static_cast<u32>(indexCount);
	VertexStart = static_cast<u32>(vertexStart);
	if (IndexBuffer)
	{
		IndexType = static_cast<u16>(indexType);
		Offset = static_cast<u32>(offset);
		VertexEnd = static_cast<u32>(vertexEnd);
	}
	return true;
}

} // namespace video
} // namespace pelune
