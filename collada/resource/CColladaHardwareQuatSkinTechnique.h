#ifndef PELUNE_COLLADA_CCOLLADAHARDWAREQUATSKINTECHNIQUE_H
#define PELUNE_COLLADA_CCOLLADAHARDWAREQUATSKINTECHNIQUE_H

#include "collada/resource/CColladaHardwareSkinTechnique.h"

namespace pelune
{
namespace collada
{
namespace detail
{

//! Hands the shader one dual quaternion per joint: rotations in the "Bone Quaternions"
//! parameter of sub-id 0, dual parts in the one of sub-id 1.
class CColladaHardwareQuatSkinTechnique : public CColladaHardwareSkinTechnique
{
public:
	struct SHardwareData
	{
		u16 BoneQuaternions[2];
		u16 WeightMask;
	};

	CColladaHardwareQuatSkinTechnique(const SSkinData& skin, SSkinCache& cache)
		: CColladaHardwareSkinTechnique(skin, cache)
	{
	}

	void prepareCache() override;
	void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
	//! The dual quaternion of a rigid skinning matrix.
	static SDualQuaternion fromMatrix(const core::CMatrix4<f32>& m);

protected:
	bool hasBoneParameters(const video::IShader& shader) const override;

private:
	const SHardwareData& idsFor(const video::CMaterialRenderer& renderer);

	std::map<u16, SHardwareData> Ids;
};

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
