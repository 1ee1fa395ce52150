#ifndef PELUNE_VIDEO_ISEGMENTSTREAMSOURCE_H
#define PELUNE_VIDEO_ISEGMENTSTREAMSOURCE_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"

namespace pelune
{
namespace video
{

class CVertexStreams;

//! Prepared batch data a driver binding may read its vertices from: a binding's
//! SegmentSource, when set, points at one of these.
class ISegmentStreamSource
{
public:
	virtual ~ISegmentStreamSource() = default;
	//! The vertex streams of a segment and the segment's first vertex in them; null when none.
	virtual boost::intrusive_ptr<CVertexStreams> getSegmentStreams(u32 segment, u32& firstVertex) const = 0;
};

} // namespace video
} // namespace pelune

#endif
