/*
 * Builds a small shader and a matching material for the batch tests. The shader's constructor
 * fills arrays inside the object and points the base class's tables at them; makeBatchMaterial
 * registers a renderer whose single pass uses the given shader, then stores k in a new material of
 * it.
 */
#include "tests/batch/BatchShaderFixture.h"

#include "video/material/CMaterialRenderer.h"
#include "video/material/CMaterialRendererManager.h"

namespace pelune
{
namespace test
{

// count may be at most 8, the size of Attributes, and each attribute value must be below 32 to
// have a bit in the mask. The base class tables point into this object, so a plain copy would
// still refer to the original's arrays.
BatchShader::BatchShader(u16 id, const u32* attributes, u8 count) : video::CNullShader(id, "batch", nullptr)
{
	VertexAttributeMask = 0;
	for (u8 i = 0; i < count; ++i)
	{
		Attributes[i].Name = "in";
		Attributes[i].Attribute = static_cast<u16>(attributes[i]);
		Attributes[i].Index = i;
		VertexAttributeMask |= 1u << attributes[i];
	}
	VertexAttributes = Attributes;
	VertexAttributeCount = count;
	Params[0] = video::SShaderParameterDef("k", video::ESPT_CONSTANT, video::ESPVT_FLOAT, 255, 1, 0);
	Stages[video::ESS_VERTEX].Parameters = Params;
	Stages[video::ESS_VERTEX].ParameterCount = 1;
	Stages[video::ESS_VERTEX].AutomaticParameterCount = 0;
}

boost::intrusive_ptr<video::CMaterial> makeBatchMaterial(video::IVideoDriver* driver, video::IShader* shader, f32 k,
	bool blended)
{
	static const video::SShaderParameterDef defs[2] = {
		video::SShaderParameterDef("k", video::ESPT_CONSTANT, video::ESPVT_FLOAT, 0xFF, 1, 0),
		video::SShaderParameterDef("diffuse", video::ESPT_MATERIAL_DIFFUSE, video::ESPVT_COLOR, 0xFF, 1, 4)};
	const video::SShaderParameterDef* pointers[2] = {&defs[0], &defs[1]};
	video::detail::material_renderer_manager::SPassDesc pass;
	pass.Shader = shader;
	pass.RenderState.BlendEnable = blended ? 1u : 0u;
	video::detail::material_renderer_manager::STechniqueDesc technique = {"Default", 1, &pass};
	video::detail::material_renderer_manager::STechniqueList list = {1, &technique};
	// The pass takes its k from renderer parameter 0. Parameter 1, the diffuse colour, has no
	// entry here, so no pass binds it.
	static const u16 map[1] = {0};
	video::CMaterialRendererManager* manager = driver->getMaterialRendererManager();
	const u16 id = manager->addMaterialRenderer(blended ? "RB" : "R", list, 2, pointers, 8, map);
	boost::intrusive_ptr<video::CMaterial> material = video::CMaterial::allocate(manager->get(id));
	material->setParameter(0, 0, video::ESPVT_FLOAT, &k);
	return material;
}

} // namespace test
} // namespace pelune
