/*
 * Skins on the GPU with one dual quaternion per joint. prepareCache turns the joints' skinning
 * matrices into dual quaternions when the shared cache is marked dirty, and skin copies them into
 * the material's two parameter arrays at each draw. Parameter ids are looked up once per renderer
 * and kept in Ids. hasBoneParameters decides beforehand whether a shader can take the data at all.
 */
#include "collada/resource/CColladaHardwareQuatSkinTechnique.h"

#include <cmath>

#include "core/vector4d.h"
#include "video/material/IShader.h"

namespace pelune
{
namespace collada
{
namespace detail
{

bool CColladaHardwareQuatSkinTechnique::hasBoneParameters(const video::IShader& shader) const
{
	const u16 first = shader.getParameterID(video::ESPT_BONE_QUATERNIONS, video::ESS_VERTEX);
	if (first == 0xFFFF)
		return false;
	// Both arrays share one parameter type, so the search resumes just after the first hit to find
	// the other.
	const u16 second = shader.getParameterID(video::ESPT_BONE_QUATERNIONS, video::ESS_VERTEX, first + 1);
	if (second == 0xFFFF)
		return false;
	const video::SShaderParameterDef* defs = shader.getParameters(video::ESS_VERTEX);
	// Only sub-ids 0 and 1 have a place to go, and both arrays must hold every joint.
	return defs[first].SubID != defs[second].SubID && defs[first].SubID < 2 && defs[second].SubID < 2 &&
		   defs[first].ArraySize >= getJointCount() && defs[second].ArraySize >= getJointCount();
}

// Takes a rotation plus a translation in m[12] to m[14]; scale or shear has no place in the
// result. A pure shift by (2, 0, 0) gives tr = 3, s = 2, w = 1, hence Real (0, 0, 0, 1) and Dual
// (1, 0, 0, 0).
SDualQuaternion CColladaHardwareQuatSkinTechnique::fromMatrix(const core::CMatrix4<f32>& m)
{
	f32 x, y, z, w;
	const f32 tr = m[0] + m[5] + m[10];
	if (tr > 0.0f)
	{
		const f32 s = std::sqrt(tr + 1.0f), k = 0.5f / s;
		w = s / 2; x = k * (m[9] - m[6]); y = k * (m[2] - m[8]); z = k * (m[4] - m[1]);
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		// With a trace of zero or less, w may be near zero and dividing by it would lose
		// precision, so the largest diagonal entry picks the component to solve first. A half turn
		// about x (diagonal 1, -1, -1) gives s = 2 and x = 1, the rest 0.
		const f32 s = std::sqrt(m[0] - m[5] - m[10] + 1.0f), k = 0.5f / s;
		x = s / 2; y = k * (m[1] + m[4]); z = k * (m[2] + m[8]); w = k * (m[9] - m[6]);
	}
	else if (m[5] > m[10])
	{
		const f32 s = std::sqrt(m[5] - m[0] - m[10] + 1.0f), k = 0.5f / s;
		y = s / 2; x = k * (m[1] + m[4]); z = k * (m[6] + m[9]); w = k * (m[2] - m[8]);
	}
	else
	{
		const f32 s = std::sqrt(m[10] - m[0] - m[5] + 1.0f), k = 0.5f / s;
		z = s / 2; x = k * (m[2] + m[8]); y = k * (m[6] + m[9]); w = k * (m[4] - m[1]);
	}
	const f32 norm = x * x + y * y + z * z + w * w;
	// Removes rounding drift from the real part. It must come before the dual part, which is
	// computed from these components; the zero test avoids a division by zero.
	if (norm != 1.0f && norm > 0.0f)
	{
		const f32 r = 1.0f / std::sqrt(norm);
		x *= r; y *= r; z *= r; w *= r;
	}
	const f32 tx = m[12], ty = m[13], tz = m[14];
	// The dual part is half the quaternion product of the translation (tx, ty, tz, 0) and the real
	// part.
	SDualQuaternion q = {{x, y, z, w},
						 {0.5f * (w * tx + z * ty - y * tz), 0.5f * (w * ty - z * tx + x * tz),
						  0.5f * (y * tx - x * ty + w * tz), -0.5f * (x * tx + y * ty + z * tz)}};
	return q;
}

void CColladaHardwareQuatSkinTechnique::prepareCache()
{
	if (!(Cache.Dirty & SSkinCache::ED_DUAL_QUATERNIONS))
		return;
	preparePtrCache();
	Cache.DualQuaternions.resize(Cache.Joints.size());
	for (u32 j = 0; j < Cache.Joints.size(); ++j)
		Cache.DualQuaternions[j] = fromMatrix(computeSkinningMatrix(j));
	// Clears only this technique's bit, because the other techniques track their own data in the
	// same Dirty mask.
	Cache.Dirty &= ~static_cast<u32>(SSkinCache::ED_DUAL_QUATERNIONS);
}

const CColladaHardwareQuatSkinTechnique::SHardwareData& CColladaHardwareQuatSkinTechnique::idsFor(
	const video::CMaterialRenderer& renderer)
{
	auto at = Ids.find(renderer.getId());
	if (at != Ids.end())
		return at->second;
	// Ids start as 0xFFFF, meaning absent, and skin leaves such parameters out. The absent result
	// is cached as well, so a renderer is searched only once.
	SHardwareData ids = {{0xFFFF, 0xFFFF}, renderer.getParameterID(video::ESPT_WEIGHT_MASK)};
	const u16 first = renderer.getParameterID(video::ESPT_BONE_QUATERNIONS);
	// Without a first hit there is nothing to resume from, and first + 1 would no longer fit in a
	// u16.
	const u16 second = first == 0xFFFF ? first : renderer.getParameterID(video::ESPT_BONE_QUATERNIONS, first + 1);
	for (u16 id : {first, second})
		if (id != 0xFFFF && renderer.getParameterDefs()[id].SubID < 2)
			ids.BoneQuaternions[renderer.getParameterDefs()[id].SubID] = id;
	return Ids.emplace(renderer.getId(), ids).first->second;
}

void CColladaHardwareQuatSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source)
{
	(void)source;
	prepareCache();
	video::CMaterial* material = buffer.Material.get();
	if (!material || !material->getMaterialRenderer())
		return;
	const SHardwareData& ids = idsFor(*material->getMaterialRenderer());
	for (u32 i = 0; i < Cache.DualQuaternions.size(); ++i)
	{
		const SDualQuaternion& q = Cache.DualQuaternions[i];
		if (ids.BoneQuaternions[0] != 0xFFFF)
			material->setParameter(ids.BoneQuaternions[0], i,
								   core::vector4d<f32>(q.Real[0], q.Real[1], q.Real[2], q.Real[3]));
		if (ids.BoneQuaternions[1] != 0xFFFF)
			material->setParameter(ids.BoneQuaternions[1], i,
								   core::vector4d<f32>(q.Dual[0], q.Dual[1], q.Dual[2], q.Dual[3]));
	}
	setWeightMask(*material, ids.WeightMask);
}

} // namespace detail
} // namespace collada
} // namespace pelune
