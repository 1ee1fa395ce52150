#ifndef KV_TESTS_VIDEO_DRIVER_RECORDINGDRIVER_H
#define KV_TESTS_VIDEO_DRIVER_RECORDINGDRIVER_H

#include <vector>

#include "core/vector3d.h"
#include "video/driver/CNullDriver.h"
#include "video/driver/CPrimitiveStream.h"

namespace pelune
{
namespace test
{

//! What one drawImpl call received: the primitive stream, the positions of the vertex
//! range and the indices, read back from the buffers while the call ran.
struct SRecordedDraw
{
	u16 PrimitiveType = 0;
	u16 IndexType = 0;
	u32 IndexCount = 0;
	u32 VertexStart = 0;
	u32 VertexEnd = 0;
	u32 StreamVertexCount = 0;
	std::vector<core::vector3d<f32> > Positions;
	std::vector<u16> Indices;
	core::CMatrix4<f32> World;
};

//! A null driver with the implementation data (immediate streams, batch buffers), or
//! without it when asked, that records every draw it submits.
class RecordingDriver : public video::CNullDriver
{
public:
	explicit RecordingDriver(bool implementationData = true);
	u32 drawImpl(const boost::intrusive_ptr<video::CVertexStreams>& streams,
				 const video::CPrimitiveStream& primitives, video::CDriverBinding** binding) override;

	std::vector<SRecordedDraw> Draws;
};

} // namespace test
} // namespace pelune

#endif
