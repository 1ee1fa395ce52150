#ifndef PELUNE_COLLADA_CCOLLADAHARDWARESKINTECHNIQUE_H
#define PELUNE_COLLADA_CCOLLADAHARDWARESKINTECHNIQUE_H

#include <map>

#include "collada/resource/IColladaSkinTechnique.h"

namespace pelune
{
namespace collada
{
namespace detail
{

//! What the GPU techniques share: the vertex data stays untouched, the shader gets the bone
//! data of the frame as parameters at every draw, and the influences live in a static buffer.
class CColladaHardwareSkinTechnique : public IColladaSkinTechnique
{
public:
	CColladaHardwareSkinTechnique(const SSkinData& skin, SSkinCache& cache) : IColladaSkinTechnique(skin, cache) {}

	bool needOutputBuffer() const override { return false; }
	bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool initFlag) override;
	bool checkAvailability(const video::CMaterialRenderer::STechnique& technique) const override;
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, SSkinBuffer& buffer,
									scene::CMeshBuffer* source) override;

protected:
	//! Whether the first pass's shader has this technique's bone parameters, with room for
	//! every joint of the skin.
	virtual bool hasBoneParameters(const video::IShader& shader) const = 0;
	//! The skin's joint count.
	u32 getJointCount() const;

private:
	void makeInfluencesStatic() const;
};

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
