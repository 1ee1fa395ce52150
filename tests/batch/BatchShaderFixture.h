#ifndef KV_TESTS_BATCH_BATCHSHADERFIXTURE_H
#define KV_TESTS_BATCH_BATCHSHADERFIXTURE_H

#include <boost/intrusive_ptr.hpp>

#include "video/driver/IVideoDriver.h"
#include "video/material/CMaterial.h"
#include "video/material/CNullShader.h"

namespace pelune
{
namespace test
{

//! A shader reading position, one texture coordinate, the normal and a colour, with one
//! float constant "k" bound to renderer parameter 0.
class BatchShader : public video::CNullShader
{
public:
	BatchShader(u16 id, const u32* attributes, u8 count);

	video::SShaderVertexAttributeDef Attributes[8];
	video::SShaderParameterDef Params[1];
};

//! A one-technique renderer over the shader with parameters "k" (float) and "diffuse"
//! (colour), and a material of it.
boost::intrusive_ptr<video::CMaterial> makeBatchMaterial(video::IVideoDriver* driver, video::IShader* shader,
														 f32 k, bool blended = false);

} // namespace test
} // namespace pelune

#endif
