#ifndef PELUNE_COLLADA_CCOLLADASOFTWARESKINTECHNIQUE_H
#define PELUNE_COLLADA_CCOLLADASOFTWARESKINTECHNIQUE_H

#include "collada/resource/IColladaSkinTechnique.h"

namespace pelune
{
namespace collada
{
namespace detail
{

//! Skins positions and normals on the CPU into vertex memory the driver lends for the draw;
//! serves every material. A vertex without a first weight keeps its bind position.
class CColladaSoftwareSkinTechnique : public IColladaSkinTechnique
{
public:
	CColladaSoftwareSkinTechnique(const SSkinData& skin, SSkinCache& cache) : IColladaSkinTechnique(skin, cache) {}

	bool needOutputBuffer() const override { return true; }
	void prepareCache() override { prepareSkinningMatrices(); }
	bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver, bool initFlag) override;
	void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) override;
	bool checkAvailability(const video::CMaterialRenderer::STechnique& technique) const override
	{
		(void)technique;
		return true;
	}
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, SSkinBuffer& buffer,
									scene::CMeshBuffer* source) override;

private:
	struct SSkinStreams;
	void skinVertices(const SSkinStreams& streams, u32 first, u32 end) const;
	//! Sums one vertex over the joints of its influence record (normal only when normal is
	//! given); false when no joint of the skeleton weighs on it.
	bool blendJoints(const u8* record, const core::vector3d<f32>& position, const core::vector3d<f32>* normal,
		core::vector3d<f32>& sumP, core::vector3d<f32>& sumN) const;
};

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
