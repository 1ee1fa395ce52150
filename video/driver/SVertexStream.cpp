#include "video/driver/SVertexStream.h"

#include <cstring>

#include "core/os.h"

namespace pelune
{
namespace video
{

namespace
{
// True when elements [firstIndex, firstIndex + count) of a stream lie inside its buffer.
bool rangeInside(const SVertexStream& s, s64 firstIndex, u32 count, u32 elementSize)
{
	if (firstIndex < 0)
		return false;
	const u64 end = u64(s.Offset) + u64(firstIndex + count - 1) * s.Stride + elementSize;
	return end <= s.Buffer->getSize();
}
} // namespace

bool SVertexStream::copyStream(const SVertexStream& source, u32 first, u32 last, s32 destinationFirst)
{
	if (!Buffer || !source.Buffer)
		return false;
	if (last <= first)
		return true;
	const u32 count = last - first;
	const u32 elementSize = getElementSize();
	if (elementSize > source.getElementSize() || !rangeInside(source, first, count, elementSize)
		|| !rangeInside(*this, destinationFirst, count, elementSize))
	{
		os::Printer::log("Vertex copy outside its buffers", ELL_ERROR);
		return false;
	}

	const u8* from = static_cast<const u8*>(source.mapBuffer<void>(EBRMA_READ_CLIENT));
	u8* to = static_cast<u8*>(mapBuffer<void>(EBMA_WRITE_CLIENT));
	if (from && to)
	{
		from += u64(first) * source.Stride;
		to += u64(destinationFirst) * Stride;
		for (u32 v = 0; v < count; ++v, from += source.Stride, to += Stride)
			std::memmove(to, from, elementSize);
	}
	if (to)
		unmapBuffer();
	if (from)
		source.unmapBuffer();
	return from && to;
}

} // namespace video
} // namespace pelune
