#ifndef PELUNE_COLLADA_CCOLLADAHARDWARETEXTURESKINTECHNIQUE_H
#define PELUNE_COLLADA_CCOLLADAHARDWARETEXTURESKINTECHNIQUE_H

#include "collada/resource/CColladaHardwareSkinTechnique.h"

namespace pelune
{
namespace collada
{
namespace detail
{

//! Writes the skinning matrices into a one-row float texture, four texels a joint (the
//! matrix rows), and hands the shader the texture and its inverse width.
class CColladaHardwareTextureSkinTechnique : public CColladaHardwareSkinTechnique
{
public:
	struct SHardwareData
	{
		u16 BoneTexture;
		u16 BoneTextureParams;
		u16 WeightMask;
	};

	CColladaHardwareTextureSkinTechnique(const SSkinData& skin, SSkinCache& cache)
		: CColladaHardwareSkinTechnique(skin, cache), Driver(nullptr), InverseWidth(1.0f)
	{
	}

	bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool initFlag) override;
	void prepareCache() override;
	void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
	f32 getInverseWidth() const { return InverseWidth; }
	//! Entries of the parameter-id cache: one per renderer.
	size_t getCachedRendererCount() const { return Ids.size(); }

protected:
	bool hasBoneParameters(const video::IShader& shader) const override;

private:
	bool makeTexture(u32 joints);

	video::IVideoDriver* Driver;
	f32 InverseWidth;
	//! Keyed by renderer: the ids depend on nothing else.
	std::map<u16, SHardwareData> Ids;
};

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
