/*
 * Skins on the GPU with the joint matrices stored in a floating-point texture one texel high.
 * prepareCache creates or enlarges the texture and rewrites it when the cache is dirty, and skin
 * binds it together with the reciprocal of its width. init has to run first, because creating the
 * texture needs the driver it stores.
 */
#include "collada/resource/CColladaHardwareTextureSkinTechnique.h"

#include "core/dimension2d.h"
#include "video/driver/IVideoDriver.h"
#include "video/material/IShader.h"
#include "video/texture/CTextureManager.h"

namespace pelune
{
namespace collada
{
namespace detail
{

// No joint count is compared here, since the texture is sized to the skin rather than limited by a
// shader array.
bool CColladaHardwareTextureSkinTechnique::hasBoneParameters(const video::IShader& shader) const
{
	return shader.getParameterID(video::ESPT_BONE_TEXTURE, video::ESS_VERTEX) != 0xFFFF &&
		   shader.getParameterID(video::ESPT_BONE_TEXTURE_PARAMS, video::ESS_VERTEX) != 0xFFFF;
}

bool CColladaHardwareTextureSkinTechnique::init(SSkinBuffer& buffer, scene::CMeshBuffer* source,
												video::IVideoDriver* driver, bool initFlag)
{
	Driver = driver;
	return CColladaHardwareSkinTechnique::init(buffer, source, driver, initFlag);
}

bool CColladaHardwareTextureSkinTechnique::makeTexture(u32 joints)
{
	video::CTextureManager* textures = Driver ? Driver->getTextureManager() : nullptr;
	if (!textures)
		return false;
	if (Cache.BoneTexture)
	{
		textures->removeTexture(Cache.BoneTexture.get());
		Cache.BoneTexture.reset();
	}
	// Four texels per joint, one for each matrix row. Ten joints need 40 texels, which becomes 64
	// where the driver lacks support for sizes that are not powers of two.
	u32 width = 4 * joints;
	if (!Driver->queryFeature(video::EVDF_TEXTURE_NPOT))
	{
		u32 p = 1;
		while (p < width)
			p <<= 1;
		width = p;
	}
	// A skin without joints would otherwise ask for an empty texture and divide by zero below.
	if (width == 0)
		width = 1;
	// The mipmap option is driver-wide, so it is saved and put back before the result is tested; a
	// failed creation then leaves it unchanged too.
	const bool mipmaps = Driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
	Driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	Cache.BoneTexture = textures->addTexture(core::dimension2d<s32>(static_cast<s32>(width), 1), "TextureSkin",
											 video::EPF_RGBA32F, false);
	Driver->setOption(video::EVDO_TEXTURE_MIPMAPS, mipmaps);
	if (!Cache.BoneTexture)
		return false;
	// Nearest filtering keeps a fetch from blending neighbouring matrix rows.
	Cache.BoneTexture->setMinFilter(video::ETFT_NEAREST);
	Cache.BoneTexture->setMagFilter(video::ETFT_NEAREST);
	InverseWidth = 1.0f / static_cast<f32>(width);
	return true;
}

void CColladaHardwareTextureSkinTechnique::prepareCache()
{
	if (!(Cache.Dirty & SSkinCache::ED_BONE_TEXTURE))
		return;
	preparePtrCache();
	const u32 joints = static_cast<u32>(Cache.Joints.size());
	// The texture is replaced only when too narrow, so a wider one stays in use. On failure here
	// or in map, the dirty bit remains set and the next call tries again.
	if ((!Cache.BoneTexture || Cache.BoneTexture->getWidth() < 4 * joints) && !makeTexture(joints))
		return;
	f32* texels = static_cast<f32*>(Cache.BoneTexture->map(video::EBMA_WRITE));
	if (!texels)
		return;
	for (u32 j = 0; j < joints; ++j)
	{
		const core::CMatrix4<f32> m = computeSkinningMatrix(j);
		for (u32 r = 0; r < 4; ++r)
		{
			// Gathers row r of the matrix into one texel. For j = 2 and r = 1 that is texel 9,
			// floats 36 to 39, holding m[1], m[5], m[9] and m[13], the last being the y
			// translation.
			f32* t = texels + 4 * (4 * j + r);
			t[0] = m[r];
			t[1] = m[4 + r];
			t[2] = m[8 + r];
			t[3] = m[12 + r];
		}
	}
	Cache.BoneTexture->unmap();
	Cache.Dirty &= ~static_cast<u32>(SSkinCache::ED_BONE_TEXTURE);
}

void CColladaHardwareTextureSkinTechnique::skin(SSkinBuffer& buffer, scene::CMeshBuffer* source)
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
		const SHardwareData ids = {renderer->getParameterID(video::ESPT_BONE_TEXTURE),
								   renderer->getParameterID(video::ESPT_BONE_TEXTURE_PARAMS),
								   renderer->getParameterID(video::ESPT_WEIGHT_MASK)};
		at = Ids.emplace(renderer->getId(), ids).first;
	}
	// The texture can still be null after prepareCache if its creation failed, in which case the
	// parameter keeps its former value.
	if (at->second.BoneTexture != 0xFFFF && Cache.BoneTexture)
		material->setParameter(at->second.BoneTexture, 0, Cache.BoneTexture);
	if (at->second.BoneTextureParams != 0xFFFF)
		material->setParameter(at->second.BoneTextureParams, 0, InverseWidth);
	setWeightMask(*material, at->second.WeightMask);
}

} // namespace detail
} // namespace collada
} // namespace pelune
