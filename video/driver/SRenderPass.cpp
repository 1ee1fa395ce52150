/*
 * Builds, copies and serialises a render pass, keeping its render state in a nested attribute
 * group where each push is matched by a pop.
 */
#include "video/driver/SRenderPass.h"

#include "core/attributes/IAttributes.h"
#include "core/attributes/SAttributeReadWriteOptions.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace video
{

SRenderPass::SRenderPass()
	: ParameterBindings(nullptr), CommittedBindings(nullptr), CommittedBindingCount(0), IndirectBindingCount(0),
	  Changed(1)
{
}

// A memberwise copy: both passes then point at the same binding arrays and share the shader.
SRenderPass::SRenderPass(const SRenderPass& other) = default;
SRenderPass& SRenderPass::operator=(const SRenderPass& other) = default;
SRenderPass::~SRenderPass() = default;

void SRenderPass::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (options && (options->Flags & 2) && Shader)
	{
		out->push("Shader");
		Shader->serializeAttributes(out);
		out->pop();
	}
	out->push("Render States");
	RenderState.serializeAttributes(out);
	out->pop();
}

void SRenderPass::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	in->push("Render States");
	// Starting from a fresh default state makes missing enumeration literals yield defaults, not
	// this pass's previous values.
	detail::renderpass::SRenderState state;
	state.deserializeAttributes(in);
	RenderState = state;
	Changed = 1;
	in->pop();
}

} // namespace video
} // namespace pelune
