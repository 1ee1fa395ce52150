#ifndef PELUNE_VIDEO_CPRIMITIVESTREAM_H
#define PELUNE_VIDEO_CPRIMITIVESTREAM_H

#include <type_traits>

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/EPrimitiveTypes.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{

//! Which primitives a draw assembles: from an index buffer, or from IndexCount consecutive
//! vertices from VertexStart when there is none, over the vertex range [VertexStart, VertexEnd).
class CPrimitiveStream
{
public:
	boost::intrusive_ptr<IBuffer> IndexBuffer;
	u32 Offset = 0;
	u32 IndexCount = 0;
	u32 VertexStart = 0;
	u32 VertexEnd = 0;
	u16 IndexType = EIT_16BIT;
	u16 PrimitiveType = EPT_TRIANGLES;

	CPrimitiveStream() = default;
	CPrimitiveStream(const boost::intrusive_ptr<IBuffer>& indexBuffer, u32 offset, u32 indexCount, u32 vertexStart,
		u32 vertexEnd, E_INDEX_TYPE indexType, E_PRIMITIVE_TYPE primitiveType)
		: IndexBuffer(indexBuffer), Offset(offset), IndexCount(indexCount), VertexStart(vertexStart),
		  VertexEnd(vertexEnd), IndexType(static_cast<u16>(indexType)), PrimitiveType(static_cast<u16>(primitiveType))
	{
	}

	u32 getPrimitiveCount() const;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
	//! Reads the stream back; values that do not fit the index buffer (or an unknown
	//! primitive or index type) are refused with a log line, leaving the stream as it was.
	bool deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);

	//! Scoped mapping of the index buffer at Offset; T const maps for reading.
	template <class T>
	struct SMapBuffer
	{
		SMapBuffer() : Stream(nullptr), Ptr(nullptr) {}
		SMapBuffer(const CPrimitiveStream& stream, E_BUFFER_READ_MAP_ACCESS access) : Stream(&stream), Ptr(nullptr)
		{
			static_assert(std::is_const<T>::value, "a read mapping is const");
			const u8* p = stream.IndexBuffer ? static_cast<const u8*>(stream.IndexBuffer->map(access)) : nullptr;
			Ptr = p ? reinterpret_cast<T*>(p + stream.Offset) : nullptr;
		}
		SMapBuffer(CPrimitiveStream& stream, E_BUFFER_MAP_ACCESS access) : Stream(&stream), Ptr(nullptr)
		{
			u8* p = stream.IndexBuffer ? static_cast<u8*>(stream.IndexBuffer->map(access)) : nullptr;
			Ptr = p ? reinterpret_cast<T*>(p + stream.Offset) : nullptr;
		}
		~SMapBuffer() { reset(); }
		SMapBuffer(const SMapBuffer&) = delete;
		SMapBuffer& operator=(const SMapBuffer&) = delete;

		void reset()
		{
			if (Ptr)
				Stream->IndexBuffer->unmap();
			Stream = nullptr;
			Ptr = nullptr;
		}

		T* get() const { return Ptr; }
		explicit operator bool() const { return Ptr != nullptr; }

		const CPrimitiveStream* Stream;
		T* Ptr;
	};
};

} // namespace video
} // namespace pelune

#endif
