#include "collada/resource/CColladaHardwareMatrixSkinTechnique.h"

#include "video/material/IShader.h"

namespace pelune
{
namespace collada
{
namespace detail
{

bool CColladaHardwareMatrixSkinTechnique::hasBoneParameters(const video::IShader& shader) const
{
	// A skin with more joints than the shader's array leaves its other joints to the CPU.
	const u16 id = shader.getParameterID(video::ESPT_BONE_MATRICES, video::ESS_VERTEX);
	return id != 0xFFFF && shader.getParameters(video::ESS_VERTEX)[id].ArraySize >= getJointCount();
}

void CColladaHardwareMatrixSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source)
{
	(void)source;
	prepareCache();
	video::CMaterial* material = buffer.Material.get();
	const video::CMaterialRenderer* renderer = material ? material->getMaterialRenderer().get() : nullptr;
	if (!renderer)
		return;
	auto at = Ids.find(renderer->getId());
	if (at == Ids.end())
	{
		const SHardwareData ids = {renderer->getParameterID(video::ESPT_BONE_MATRICES),
								   renderer->getParameterID(video::ESPT_WEIGHT_MASK)};
		at = Ids.emplace(renderer->getId(), ids).first;
	}
	// Joints past the parameter's array size are refused by the material.
	for (u32 i = 0; at->second.BoneMatrices != 0xFFFF && i < Cache.SkinningMatrices.size(); ++i)
		material->setParameter(at->second.BoneMatrices, i, Cache.SkinningMatrices[i]);
	setWeightMask(*material, at->second.WeightMask);
}

} // namespace detail
} // namespace collada
} // namespace pelune
