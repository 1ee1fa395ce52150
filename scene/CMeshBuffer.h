#ifndef PELUNE_SCENE_CMESHBUFFER_H
#define PELUNE_SCENE_CMESHBUFFER_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "video/driver/CPrimitiveStream.h"
#include "video/driver/CVertexStreams.h"

namespace pelune
{
namespace video
{
class CDriverBinding;
} // namespace video

namespace scene
{

//! One drawable piece of geometry: vertex streams, one primitive stream and the driver's
//! binding state for drawing them. The count starts at 0: buffers are always held through
//! intrusive_ptr.
class CBatchMesh;

class CMeshBuffer : public IReferenceCounted
{
public:
	//! An empty buffer for the builders that fill it (the model files' records among them).
	CMeshBuffer();

	//! Draws from the same GPU buffers, with copies of the stream set and primitive stream
	//! and no driver binding.
	boost::intrusive_ptr<CMeshBuffer> clone() const;

	boost::intrusive_ptr<video::CVertexStreams> VertexStreams;
	video::CPrimitiveStream PrimitiveStream;
	//! Created by the driver the first time it draws the buffer; owned; never copied.
	video::CDriverBinding* DriverBinding;
	//! 1 for vertex data rewritten while the program runs, 0 for static geometry.
	u8 IsDynamic;
	//! The compiled batch mesh and segment this buffer's geometry went into; null when none.
	struct SBatchLink
	{
		CBatchMesh* Mesh = nullptr;
		u32 Id = 0;
	} BatchLink;

protected:
	~CMeshBuffer() override;
	void onDelete() override;

private:
	CMeshBuffer(const CMeshBuffer&) = delete;
	CMeshBuffer& operator=(const CMeshBuffer&) = delete;
};

} // namespace scene
} // namespace pelune

#endif
