#ifndef PELUNE_VIDEO_SRENDERPASS_H
#define PELUNE_VIDEO_SRENDERPASS_H

#include <boost/intrusive_ptr.hpp>

#include "core/Types.h"
#include "video/driver/SRenderState.h"

namespace pelune
{
namespace io
{
class IAttributes;
struct SAttributeReadWriteOptions;
} // namespace io

namespace video
{

class IShader;
struct SShaderParameterBinding;

//! One pass of a technique: a shader, its parameter bindings and a complete render state.
struct SRenderPass
{
	detail::renderpass::SRenderState RenderState;
	boost::intrusive_ptr<IShader> Shader;
	//! One binding per shader parameter (direct, indirect, then global), owned by the renderer.
	SShaderParameterBinding* ParameterBindings;
	//! The bindings committed for each draw.
	SShaderParameterBinding* CommittedBindings;
	u16 CommittedBindingCount;
	u16 IndirectBindingCount;
	//! The render state was replaced since the driver last applied it.
	u8 Changed;

	SRenderPass();
	SRenderPass(const SRenderPass& other);
	SRenderPass& operator=(const SRenderPass& other);
	~SRenderPass();

	//! Writes the "Render States" group, preceded by a "Shader" group when bit 1 of the
	//! options' flags is set.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const;
	//! Reads the "Render States" group over the default state and marks the pass changed;
	//! the shader is not read.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr);
};

} // namespace video
} // namespace pelune

#endif
