#ifndef PELUNE_COLLADA_CCOLLADAHARDWAREMATRIXSKINTECHNIQUE_H
#define PELUNE_COLLADA_CCOLLADAHARDWAREMATRIXSKINTECHNIQUE_H

#include "collada/resource/CColladaHardwareSkinTechnique.h"

namespace pelune
{
namespace collada
{
namespace detail
{

//! Hands the shader one skinning matrix per joint ("Bone Matrices").
class CColladaHardwareMatrixSkinTechnique : public CColladaHardwareSkinTechnique
{
public:
	struct SHardwareData
	{
		u16 BoneMatrices;
		u16 WeightMask;
	};

	CColladaHardwareMatrixSkinTechnique(const SSkinData& skin, SSkinCache& cache)
		: CColladaHardwareSkinTechnique(skin, cache)
	{
	}

	void prepareCache() override { prepareSkinningMatrices(); }
	void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
	//! Entries of the parameter-id cache: one per renderer.
	size_t getCachedRendererCount() const { return Ids.size(); }

protected:
	bool hasBoneParameters(const video::IShader& shader) const override;

private:
	std::map<u16, SHardwareData> Ids;
};

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
