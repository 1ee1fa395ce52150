#ifndef PELUNE_VIDEO_CDRIVERBINDING_H
#define PELUNE_VIDEO_CDRIVERBINDING_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/IBuffer.h"

namespace pelune
{
namespace video
{

class IVideoDriver;
class CVertexStreams;

//! Per-draw record of the batching path: the process buffer holding the vertex range a
//! draw uses, kept between draws. Owned by the drawing code, created by the driver.
class CDriverBinding
{
public:
	explicit CDriverBinding(IVideoDriver* driver)
		: FirstVertex(0), EndVertex(0), AttributeMask(0), Stride(0), SegmentSource(nullptr), SegmentIndex(0),
		  Driver(driver)
	{
	}
	//! Hands a held process buffer back to the driver.
	virtual ~CDriverBinding();
	virtual void onDelete() {}

	CDriverBinding(const CDriverBinding&) = delete;
	CDriverBinding& operator=(const CDriverBinding&) = delete;

	boost::intrusive_ptr<IBuffer> ProcessBuffer;
	u32 FirstVertex;
	u32 EndVertex;
	u32 AttributeMask;
	u16 Stride;
	//! Prepared batch data the process-buffer path may read from.
	const void* SegmentSource;
	u32 SegmentIndex;
	IVideoDriver* Driver;
};

namespace detail
{

//! Packs the streams of mask (a subset of the set's attributes) into one vertex: sets their
//! offsets and returns the stride. Buffers and strides stay.
u16 getStrides(u32 mask, const boost::intrusive_ptr<CVertexStreams>& streams);
//! Points the streams of mask at buffer with the given stride, adding offsetDelta to their offsets.
void assignBuffer(const boost::intrusive_ptr<IBuffer>& buffer, u32 stride, s32 offsetDelta, u32 mask,
	const boost::intrusive_ptr<CVertexStreams>& streams);
//! Undoes assignBuffer for a range starting at vertex first; returns the buffer that was assigned.
boost::intrusive_ptr<IBuffer> clearBuffer(u32 first, u32 mask, const boost::intrusive_ptr<CVertexStreams>& streams);

} // namespace detail

} // namespace video
} // namespace pelune

#endif
