#ifndef PELUNE_PS_PRENDERDATA_H
#define PELUNE_PS_PRENDERDATA_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace ps
{

//! What a particle system hands to the driver: the baked vertex streams and the indexed
//! triangles over them.
struct PRenderData
{
	boost::intrusive_ptr<video::CVertexStreams> Streams;
	video::CPrimitiveStream Primitives = video::CPrimitiveStream(boost::intrusive_ptr<video::IBuffer>(), 0, 0, 0, 0,
		static_cast<video::E_INDEX_TYPE>(0xFF), video::EPT_TRIANGLES);
	u32 BytesPerParticle = 0;
};

} // namespace ps
} // namespace pelune

#endif
