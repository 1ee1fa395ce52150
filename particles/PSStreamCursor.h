#ifndef PELUNE_PS_PSSTREAMCURSOR_H
#define PELUNE_PS_PSSTREAMCURSOR_H

#include <cstring>

#include <boost/intrusive_ptr.hpp>

#include "video/driver/CVertexStreams.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace ps
{

//! The mapped values of one attribute stream of baked vertices; null when the stream is
//! missing, has another value size or does not hold vertexCount vertices. Unmaps on
//! destruction.
class PSStreamCursor
{
public:
	PSStreamCursor(video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute, u32 valueBytes,
		u32 vertexCount)
		: Stream(nullptr), Base(nullptr)
	{
		video::SVertexStream* s = streams.getStream(attribute);
		if (s == streams.getStreamsEnd() || !s->Buffer || s->getElementSize() != valueBytes ||
			!s->fits(0, vertexCount))
			return;
		void* p = s->Buffer->map(video::EBMA_WRITE_CLIENT);
		if (!p)
			return;
		Stream = s;
		Base = static_cast<u8*>(p) + s->Offset;
	}
	~PSStreamCursor()
	{
		if (Base)
			Stream->Buffer->unmap();
	}
	PSStreamCursor(const PSStreamCursor&) = delete;
	PSStreamCursor& operator=(const PSStreamCursor&) = delete;

	explicit operator bool() const { return Base != nullptr; }
	void write(u32 vertex, const void* value, u32 bytes)
	{
		std::memcpy(Base + static_cast<size_t>(vertex) * Stream->Stride, value, bytes);
	}
	const u8* read(u32 vertex) const { return Base + static_cast<size_t>(vertex) * Stream->Stride; }

private:
	video::SVertexStream* Stream;
	u8* Base;
};

} // namespace ps
} // namespace pelune

#endif
