#ifndef PELUNE_BATCH_BATCHUTILITIES_H
#define PELUNE_BATCH_BATCHUTILITIES_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CMaterialRendererManager;
class CPrimitiveStream;
class IShader;
class CVertexStreams;
class IVideoDriver;

namespace detail
{
namespace renderpass
{
struct SRenderState;
} // namespace renderpass
} // namespace detail
} // namespace video

namespace video
{
//! Registers a renderer of one technique "ZeTechnique" of one pass (shader, state), its
//! parameters bound from the shader, under a random name no renderer has yet, with its
//! defaults set to identity. Returns its id, 0xFFFF (with a log line) on failure.
u16 buildBatchRenderer(CMaterialRendererManager& manager, const boost::intrusive_ptr<IShader>& shader,
	const detail::renderpass::SRenderState& state, u16 lightCount);
} // namespace video

namespace core
{
template <class T>
class vector2d;
template <class T>
class vector3d;

//! Copies the elements both definitions have; always true.
bool copyParameter(video::CMaterial& destination, u16 destinationParameter, const video::CMaterial& source,
				   u16 sourceParameter);
//! Whether the two parameters hold the same value (exact floats, colorf within 1e-6).
bool compareParameter(const video::CMaterial& first, u16 firstParameter, const video::CMaterial& second,
					  u16 secondParameter);
//! Writes primitives [first, end) of source as rebased 16-bit triangles into the
//! destination's index buffer from destinationTriangle on. Unindexed sources take their
//! vertex range and count from delta plus their vertex start. Returns the bytes written for an unindexed source, 0
//! otherwise.
u32 overridePrimitiveStream(const video::CPrimitiveStream& source, u32 first, u32 end,
							video::CPrimitiveStream& destination, u32 destinationTriangle, s32 delta);
//! Copies every parameter that the first passes of both materials' current techniques bind
//! at the same position to a parameter of their own renderer; global bindings stay.
void copyMaterialParameters(video::CMaterial& destination, const video::CMaterial& source);

//! Signed unit vectors (three f32) to three T: int(v x 127) for char, int(v x 32767) for
//! short, truncated. Strides are in bytes; an output stride of 0 writes nothing.
template <class T>
void quantize(void* output, u32 outputStride, const void* input, u32 inputStride, u32 count);
//! Three f32 to three s16 over the inputs' box: scale = extent x (1 / 65535), offset = centre,
//! output = int((v - offset) / scale). A flat axis gets scale 0 and outputs 0.
void quantizeScaleOffset(void* output, u32 outputStride, const void* input, u32 inputStride, u32 count,
						 vector3d<f32>& scale, vector3d<f32>& offset);
//! The two-component form (two f32 to two s16): scale = extent / 65535.
void quantizeScaleOffset(void* output, u32 outputStride, const void* input, u32 inputStride, u32 count,
						 vector2d<f32>& scale, vector2d<f32>& offset);

//! A stream set over new buffers (one a source buffer) holding the source's vertices with
//! texture coordinates as scaled shorts, normals as shorts or bytes and, when asked,
//! positions as scaled shorts. Null (with a log line) when a source stream cannot be read.
boost::intrusive_ptr<video::CVertexStreams> createQuantizedStreams(const video::CVertexStreams& source,
																   bool shortNormals, bool quantizePositions,
																   video::IVideoDriver* driver);

//! A new mesh buffer with quantised vertex streams, the source's primitive stream and its
//! dynamic flag; null when the streams could not be built.
template <class MeshBuffer>
boost::intrusive_ptr<MeshBuffer> createQuantizedBuffer(const MeshBuffer& meshBuffer, bool shortNormals,
													   bool quantizePositions, video::IVideoDriver* driver)
{
	if (!meshBuffer.VertexStreams)
		return nullptr;
	boost::intrusive_ptr<video::CVertexStreams> streams =
		createQuantizedStreams(*meshBuffer.VertexStreams, shortNormals, quantizePositions, driver);
	if (!streams)
		return nullptr;
	boost::intrusive_ptr<MeshBuffer> result(new MeshBuffer());
	result->VertexStreams = streams;
	result->PrimitiveStream = meshBuffer.PrimitiveStream;
	result->IsDynamic = meshBuffer.IsDynamic;
	return result;
}

} // namespace core
} // namespace pelune

#endif
