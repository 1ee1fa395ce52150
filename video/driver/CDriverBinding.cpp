/*
 * Interleaves a chosen set of vertex streams into one vertex layout, points them at a shared
 * buffer and later undoes that. getStrides writes packed offsets, assignBuffer shifts them for a
 * range that starts further into the buffer, and clearBuffer shifts them back. The functions share
 * no state beyond the streams, so clearBuffer needs the same first vertex and mask that were used
 * when assigning.
 */
#include "video/driver/CDriverBinding.h"

#include "video/driver/CVertexStreams.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace video
{

CDriverBinding::~CDriverBinding()
{
	if (ProcessBuffer && Driver)
		Driver->releaseProcessBuffer(EPBT_BINDING, nullptr, 0, 0, this);
}

namespace detail
{

namespace
{
bool inMask(const SVertexStream& s, u32 mask)
{
	// The bound is tested first, so an attribute number outside the enum never reaches the shift.
	return s.Attribute < EVA_COUNT && (mask & (1u << s.Attribute));
}
} // namespace

u16 getStrides(u32 mask, const boost::intrusive_ptr<CVertexStreams>& streams)
{
	u16 stride = 0;
	for (SVertexStream* s = streams->getStreams(); s != streams->getStreamsEnd() && mask; ++s)
	{
		if (!inMask(*s, mask))
			continue;
		// Elements of 12, 4 and 8 bytes get offsets 0, 12 and 16, and the returned stride is 24.
		s->Offset = stride;
		stride = static_cast<u16>(stride + s->getElementSize());
		mask &= ~(1u << s->Attribute);
	}
	return stride;
}

void assignBuffer(const boost::intrusive_ptr<IBuffer>& buffer, u32 stride, s32 offsetDelta, u32 mask,
	const boost::intrusive_ptr<CVertexStreams>& streams)
{
	if (mask & streams->getAttributeMask())
		streams->updateHomogeneityInternal(true);
	for (SVertexStream* s = streams->getStreams(); s != streams->getStreamsEnd() && mask; ++s)
	{
		if (!inMask(*s, mask))
			continue;
		s->Buffer = buffer;
		s->Stride = static_cast<u16>(stride);
		// A negative delta works by unsigned wraparound; adding the same amount back later
		// restores the offset.
		s->Offset += static_cast<u32>(offsetDelta);
		mask &= ~(1u << s->Attribute);
	}
}

boost::intrusive_ptr<IBuffer> clearBuffer(u32 first, u32 mask, const boost::intrusive_ptr<CVertexStreams>& streams)
{
	SVertexStream* s = streams->getStreams();
	SVertexStream* end = streams->getStreamsEnd();
	while (s != end && !inMask(*s, mask))
		++s;
	if (s == end)
		return nullptr;
	// Buffer and stride are taken from the first match, before the loop clears them.
	boost::intrusive_ptr<IBuffer> result = s->Buffer;
	// assignBuffer added -(first x stride): adding it back restores the packed offsets.
	const u32 delta = first * s->Stride;
	for (; s != end; ++s)
	{
		if (!inMask(*s, mask))
			continue;
		s->Buffer.reset();
		s->Stride = 0;
		s->Offset += delta;
	}
	streams->updateHomogeneityInternal(true);
	return result;
}

} // namespace detail
} // namespace video
} // namespace pelune
