/*
 * Builds and releases the material that the shadow volume nodes share, kept with its technique ids
 * in static members. setupMaterials builds it through the registered constructor, so that has to
 * be set beforehand. unSetupMaterials counts the users down and clears the shared state at zero.
 */
#include "scene/IShadowVolumeSceneNode.h"

#include "core/os.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace scene
{

namespace
{
IShadowVolumeSceneNode::EffectConstructor Constructor = nullptr;
} // namespace

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;
u32 IShadowVolumeSceneNode::MaterialCount = 0;
u8 IShadowVolumeSceneNode::TechniqueZPass[2] = {255, 255};
u8 IShadowVolumeSceneNode::TechniqueZFail[2] = {255, 255};
u8 IShadowVolumeSceneNode::TechniqueDraw = 255;

void IShadowVolumeSceneNode::setEffectConstructor(EffectConstructor constructor)
{
	Constructor = constructor;
}

void IShadowVolumeSceneNode::buildMaterial(video::IVideoDriver* driver)
{
	boost::intrusive_ptr<video::CMaterialRenderer> renderer =
		Constructor ? Constructor(driver, "ShadowVolume.bdae", "ShadowVolume") : nullptr;
	if (!renderer)
	{
		os::Printer::log("Shadow volumes have no material: no effect", "ShadowVolume", ELL_ERROR);
		return;
	}
	Material = video::CMaterial::allocate(renderer, nullptr, 0);
	// The effect is authored for 8 stencil bits: otherwise the reference moves to the
	// middle of the range the buffer has.
	const u32 bits = driver ? driver->getStencilBits() : 0;
	// Zero bits, also the value without a driver, must not get through: bits - 1 would wrap and
	// make the shift undefined.
	if (bits != 0 && bits != 8)
	{
		// Half the range less one: 4 bits give (1 << 3) - 1 = 7. The mask keeps the low byte, so
		// 16 bits give 0x7FFF & 0xFF = 255.
		const u8 reference = static_cast<u8>(((1u << (bits - 1)) - 1) & 0xFF);
		for (u8 t = 0; t < renderer->getTechniqueCount(); ++t)
		{
			if (renderer->getPassCount(t) == 0)
				continue;
			video::SRenderPass& pass = renderer->getTechniquePasses(t)[0];
			if (pass.RenderState.StencilFuncRef == reference)
				continue;
			video::detail::renderpass::SRenderState state = pass.RenderState;
			state.StencilFuncRef = reference;
			renderer->setRenderState(t, 0, state);
		}
	}
	TechniqueZPass[0] = renderer->getTechniqueID("DepthPassFirstPass");
	TechniqueZPass[1] = renderer->getTechniqueID("DepthPassSecondPass");
	TechniqueZFail[0] = renderer->getTechniqueID("DepthFailFirstPass");
	TechniqueZFail[1] = renderer->getTechniqueID("DepthFailSecondPass");
	TechniqueDraw = renderer->getTechniqueID("DrawShadowZone");
}

void IShadowVolumeSceneNode::setupMaterials(video::IVideoDriver* driver)
{
	// Tests the material rather than the count, so after a failed build the next node tries again.
	if (!Material)
		buildMaterial(driver);
	// Counts even when the build failed, because the node's destructor counts down either way.
	++MaterialCount;
}

void IShadowVolumeSceneNode::unSetupMaterials()
{
	if (MaterialCount == 0)
		return;
	if (--MaterialCount != 0)
		return;
	Material.reset();
	TechniqueZPass[0] = TechniqueZPass[1] = 255;
	TechniqueZFail[0] = TechniqueZFail[1] = 255;
	TechniqueDraw = 255;
}

} // namespace scene
} // namespace pelune
