/*
 * Hands out client memory for vertices the CPU writes, and points a caller's vertex streams at it.
 * A pooled request borrows a short-lived block and a buffer from the driver's pool, while a
 * binding request keeps its block in the binding and can reuse it for the same range. A binding
 * with a segment source gets no block and shares the source's streams instead. Pooled memory has
 * to come back through releaseProcessBuffer, which returns both the block and the buffer.
 */
#include "core/ProcessBuffer.h"
#include "video/driver/CDriverBinding.h"
#include "video/driver/CVertexStreams.h"
#include "video/driver/ISegmentStreamSource.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace video
{
namespace
{

bool holdsData(const boost::intrusive_ptr<IBuffer>& buffer) { return buffer && buffer->getData(); }

// Lets the streams keep their original vertex numbers although the block starts at vertex first.
// With first 100 and stride 16 the delta is -1600, so vertex 100 lands on byte 0.
s32 firstVertexDelta(u32 first, u32 stride) { return -static_cast<s32>(first * stride); }

} // namespace

E_DRIVER_ALLOCATION_RESULT IVideoDriver::getProcessBuffer(E_PROCESS_BUFFER_TYPE type, u32 first, u32 end, u32 mask,
	const boost::intrusive_ptr<CVertexStreams>& streams, CDriverBinding** binding, bool mayAllocate)
{
	if (type == EPBT_POOLED)
		return getPooledProcessBuffer(first, end, mask, streams, binding);
	// Other types need no process buffer and count as ready at once.
	if (type != EPBT_BINDING)
		return EDAR_READY;
	CDriverBinding* b = binding ? ensureBinding(binding) : nullptr;
	if (!b)
		return EDAR_UNAVAILABLE;
	// Tested before the binding's own buffer, so a segment source wins over a block kept from
	// earlier.
	if (b->SegmentSource)
		return shareSegmentStreams(*b, first, mask, streams);
	return getBindingProcessBuffer(*b, first, end, mask, streams, mayAllocate);
}

E_DRIVER_ALLOCATION_RESULT IVideoDriver::getPooledProcessBuffer(u32 first, u32 end, u32 mask,
	const boost::intrusive_ptr<CVertexStreams>& streams, CDriverBinding** binding)
{
	const CDriverBinding* b = binding ? *binding : nullptr;
	// A binding that already has its own data or a segment source is not served from the pool.
	if (b && (holdsData(b->ProcessBuffer) || b->SegmentSource))
		return EDAR_UNAVAILABLE;
	if (ProcessBuffers.empty())
		ProcessBuffers.push_back(createBuffer(EBT_VERTEX, EBU_CLIENT, 0, nullptr, true));
	// The end is exclusive, so equal bounds mean no vertices.
	if (first == end || !mask || !streams || end < first)
		return EDAR_NOTHING;
	const u32 stride = detail::getStrides(mask, streams);
	const u32 bytes = (end - first) * stride;
	void* block = bytes ? core::allocProcessBuffer(bytes) : nullptr;
	if (!block)
		return EDAR_UNAVAILABLE;
	// Popped only after everything has succeeded, so a failed allocation leaves the pool as it
	// was.
	boost::intrusive_ptr<IBuffer> buffer = ProcessBuffers.back();
	// The false marks the block as borrowed; releaseProcessBuffer relies on this to give it back
	// to the right heap.
	buffer->reset(bytes, block, false);
	detail::assignBuffer(buffer, stride, firstVertexDelta(first, stride), mask, streams);
	ProcessBuffers.pop_back();
	return EDAR_READY;
}

E_DRIVER_ALLOCATION_RESULT IVideoDriver::getBindingProcessBuffer(CDriverBinding& b, u32 first, u32 end, u32 mask,
	const boost::intrusive_ptr<CVertexStreams>& streams, bool mayAllocate)
{
	const bool matches = first == b.FirstVertex && end == b.EndVertex && mask == b.AttributeMask;
	const bool filled = holdsData(b.ProcessBuffer);
	if (filled && matches)
	{
		// The block and its contents stay, but the streams passed in may be different ones and
		// have to be pointed at it again.
		if (first != end && mask && streams)
		{
			b.Stride = detail::getStrides(mask, streams);
			detail::assignBuffer(b.ProcessBuffer, b.Stride, firstVertexDelta(first, b.Stride), mask, streams);
		}
		return EDAR_READY;
	}
	// Tells a caller that may not allocate whether a block for some other range or mask is there,
	// or none at all.
	if (!mayAllocate)
		return filled ? EDAR_OTHER_RANGE : EDAR_UNAVAILABLE;

	boost::intrusive_ptr<IBuffer> buffer =
		b.ProcessBuffer ? b.ProcessBuffer : createBuffer(EBT_VERTEX, EBU_CLIENT, 0, nullptr, true);
	const u32 stride = streams && mask ? detail::getStrides(mask, streams) : 0;
	const u32 bytes = end > first ? (end - first) * stride : 0;
	// Replaces any earlier block, and the new bytes are not initialised. The buffer owns them and
	// frees them on its next reset.
	buffer->reset(bytes, bytes ? new u8[bytes] : nullptr, true);
	if (bytes)
		detail::assignBuffer(buffer, stride, firstVertexDelta(first, stride), mask, streams);
	b.ProcessBuffer = buffer;
	// The key for the match test at the top. It is stored even when no bytes were needed, but such
	// a buffer holds no data and so never counts as filled.
	b.FirstVertex = first;
	b.EndVertex = end;
	b.AttributeMask = mask;
	b.Stride = static_cast<u16>(stride);
	return holdsData(buffer) ? EDAR_READY : EDAR_UNAVAILABLE;
}

E_DRIVER_ALLOCATION_RESULT IVideoDriver::shareSegmentStreams(CDriverBinding& b, u32 first, u32 mask,
	const boost::intrusive_ptr<CVertexStreams>& streams)
{
	// The binding's own block is dropped first, since the shared streams take its place.
	if (b.ProcessBuffer)
		b.ProcessBuffer->reset(0, nullptr, true);
	b.ProcessBuffer = nullptr;
	b.FirstVertex = b.EndVertex = b.AttributeMask = 0;
	b.Stride = 0;
	u32 segmentFirst = 0;
	const boost::intrusive_ptr<CVertexStreams> source =
		static_cast<const ISegmentStreamSource*>(b.SegmentSource)->getSegmentStreams(b.SegmentIndex, segmentFirst);
	if (!source || !streams)
		return EDAR_UNAVAILABLE;
	const SVertexStream* position = source->getStream(EVA_POSITION);
	const u32 positionStride = position != source->getStreamsEnd() ? position->Stride : 0;
	// Moves vertex first onto the segment's first vertex. With stride 32, segmentFirst 200 and
	// first 50 the delta is 4800, and 50 * 32 + 4800 is 200 * 32. The casts are needed because the
	// difference can be negative.
	const s32 delta = static_cast<s32>(positionStride) * (static_cast<s32>(segmentFirst) - static_cast<s32>(first));
	streams->setStreams(source, EVAM_POSITION, delta, true);
	// Uses the delta from the position stride, which fits attributes interleaved with the
	// position.
	if (mask != EVAM_POSITION)
		streams->setStreams(source, mask, delta, true);
	return EDAR_SHARED;
}

void IVideoDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, const boost::intrusive_ptr<CVertexStreams>& streams,
	u32 first, u32 mask, CDriverBinding* binding)
{
	if (type == EPBT_BINDING && !streams)
	{
		// Frees the block but leaves the range in the binding. The next request finds no data and
		// allocates again.
		if (binding && binding->ProcessBuffer)
			releaseProcessBuffer(binding->ProcessBuffer);
		return;
	}
	if (!streams || !mask || (type != EPBT_POOLED && type != EPBT_BINDING))
		return;
	// Detaches the buffer from the streams and returns it, so nothing refers to the block when it
	// is freed.
	boost::intrusive_ptr<IBuffer> buffer = detail::clearBuffer(first, mask, streams);
	if (!buffer)
		return;
	// Blocks owned by the buffer go with the reset, and such a buffer does not join the pool.
	if (type == EPBT_BINDING || buffer->ownsData())
	{
		buffer->reset(0, nullptr, true);
		return;
	}
	// A pooled buffer borrows its block from the process-buffer heap.
	void* block = buffer->map(EBMA_WRITE_CLIENT);
	if (block)
		buffer->unmap();
	// Lets go of the block before it is released, so the pooled buffer never points at freed
	// memory.
	buffer->reset(0, nullptr, true);
	core::releaseProcessBuffer(block);
	ProcessBuffers.push_back(buffer);
}

void IVideoDriver::releaseProcessBuffer(const boost::intrusive_ptr<IBuffer>& buffer)
{
	if (buffer)
		buffer->reset(0, nullptr, true);
}

} // namespace video
} // namespace pelune
