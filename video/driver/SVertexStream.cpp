/*
 * Checks vertex ranges against the buffer and copies one attribute's values between streams whose
 * strides may differ.
 */
#include "video/driver/SVertexStream.h"

#include <cstring>

#include "core/os.h"

namespace pelune
{
namespace video
{

bool SVertexStream::fits(u32 first, u32 count, u32 elementSize) const
{
	if (!Buffer)
		return false;
	if (count == 0)
		return true;
	// The last value needs elementSize bytes, not a full stride: offset 12, first 2, count 3,
	// stride 32 and size 12 end at 12 + 4 * 32 + 12 = 152. The 64-bit sum cannot wrap.
	const u64 end = u64(Offset) + (u64(first) + count - 1) * Stride + elementSize;
	return end <= Buffer->getSize();
}

bool SVertexStream::copyStream(const SVertexStream& source, u32 first, u32 last, s32 destinationFirst)
{
	if (!Buffer || !source.Buffer)
		return false;
	if (last <= first)
		return true;
	const u32 count = last - first;
	const u32 elementSize = getElementSize();
	// The destination's element size decides, so a wider source value is cut to its leading bytes;
	// nothing is converted.
	if (elementSize > source.getElementSize() || !source.fits(first, count, elementSize) || destinationFirst < 0 ||
		!fits(static_cast<u32>(destinationFirst), count, elementSize))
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
