/*
 * Holds the steps common to the GPU skinning techniques. checkAvailability tests whether a
 * material technique can drive the skin, init sets up the proxy buffer, and at the rendering step
 * the derived class's skin method uploads the bone data. Both of the first two also mark the
 * influence buffer as static.
 */
#include "collada/resource/CColladaHardwareSkinTechnique.h"

#include "collada/resource/CColladaDatabase.h"
#include "video/driver/SRenderPass.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace collada
{
namespace detail
{

bool CColladaHardwareSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source,
										 video::IVideoDriver* driver, bool initFlag)
{
	(void)initFlag;
	initProxyBuffer(buffer, source, driver);
	makeInfluencesStatic();
	return false;
}

// The order of the tests matters: the pass count and shader pointer are checked before the shader
// is dereferenced. Despite being const, a successful check changes the influence buffer's usage.
bool CColladaHardwareSkinTechnique::checkAvailability(const video::CMaterialRenderer::STechnique& technique) const
{
	const u32 skinBits = (1u << video::EVA_SKIN_WEIGHTS) | (1u << video::EVA_SKIN_INDICES);
	// A joint index past the skin's joints would be read past the bone data the shader has.
	if (!Skin.JointIndicesFit || (getTechniqueAttributeMask(technique) & skinBits) != skinBits ||
		technique.PassCount == 0 || !technique.Passes[0].Shader || !hasBoneParameters(*technique.Passes[0].Shader))
		return false;
	makeInfluencesStatic();
	return true;
}

u32 CColladaHardwareSkinTechnique::getJointCount() const
{
	// A missing record or a negative count becomes 0, so the cast cannot yield a huge unsigned
	// number.
	return Skin.Record && Skin.Record->JointCount > 0 ? static_cast<u32>(Skin.Record->JointCount) : 0;
}

void CColladaHardwareSkinTechnique::makeInfluencesStatic() const
{
	CResFile* file = Skin.Database->getFile();
	void* held = file ? file->getSlot(&Skin.Record->InfluenceBuffer) : nullptr;
	// The void pointer goes through IReferenceCounted first so that the downcast can adjust the
	// address; a direct cast to IBuffer would skip that.
	if (held)
		static_cast<video::IBuffer*>(static_cast<IReferenceCounted*>(held))->setUsage(video::EBU_STATIC);
}

u32 CColladaHardwareSkinTechnique::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
															   video::IVideoDriver* driver, SSkinBuffer& buffer,
															   scene::CMeshBuffer* source)
{
	(void)driver;
	if (step == EPBS_RENDERING)
		skin(buffer, source);
	return EPBR_NOTHING;
}

} // namespace detail
} // namespace collada
} // namespace pelune
