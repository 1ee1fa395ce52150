#ifndef PELUNE_COLLADA_ICOLLADASKINTECHNIQUE_H
#define PELUNE_COLLADA_ICOLLADASKINTECHNIQUE_H

#include "collada/resource/IMesh.h"
#include "collada/resource/SSkinBuffer.h"
#include "collada/resource/SSkinCache.h"
#include "collada/resource/SSkinData.h"
#include "core/aabbox3d.h"
#include "video/material/CMaterialRenderer.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{
namespace detail
{

//! One way of applying a skin: on the CPU into process buffers, or by handing the bone data
//! of the frame to the material's vertex shader. The techniques of a mesh share its cache.
class IColladaSkinTechnique
{
public:
	IColladaSkinTechnique(const SSkinData& skin, SSkinCache& cache) : Skin(skin), Cache(cache), Attached(nullptr) {}
	virtual ~IColladaSkinTechnique() {}

	//! The skin's box in world space, from the joints.
	virtual core::aabbox3d<f32> computeBoundingBox();
	//! True when the technique writes vertices.
	virtual bool needOutputBuffer() const = 0;
	//! Brings the cache data this technique uses up to date.
	virtual void prepareCache() = 0;
	//! Prepares the buffer for this technique; the answer becomes its process-buffer flag.
	virtual bool init(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver,
					  bool initFlag) = 0;
	virtual void skin(SSkinBuffer& buffer, scene::CMeshBuffer* source) = 0;
	virtual bool checkAvailability(const video::CMaterialRenderer::STechnique& technique) const = 0;
	virtual void attach(scene::ISceneNode* node) { Attached = node; }
	virtual u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
											SSkinBuffer& buffer, scene::CMeshBuffer* source) = 0;

	//! The position and normal bits of the attributes the material's first pass reads.
	static u32 getPositionNormalMask(const video::CMaterial* material);
	//! OR of the attribute masks of every pass's shader.
	static u32 getTechniqueAttributeMask(const video::CMaterialRenderer::STechnique& technique);
	//! The influence records a source buffer needs: its vertex count or its drawn range.
	static u32 getInfluenceVertexCount(const scene::CMeshBuffer& source);

protected:
	//! Looks the joints up under the attached node when they are stale.
	void preparePtrCache();
	//! Joint transformation × inverse bind × bind shape, affine; joints without a node count
	//! as the identity.
	core::CMatrix4<f32> computeSkinningMatrix(u32 joint) const;
	//! Recomputes the skinning matrices when bit 0 is set.
	void prepareSkinningMatrices();
	//! Gives the buffer its output: the source's streams and the skin's influences.
	bool initProxyBuffer(SSkinBuffer& buffer, scene::CMeshBuffer* source, video::IVideoDriver* driver);
	//! Sets (K > 0, K > 1, K > 2, K > 3) into the weight mask parameter when there is one.
	void setWeightMask(video::CMaterial& material, u16 id) const;
	//! The skin's shared influence buffer, made for vertexCount vertices when missing or short.
	boost::intrusive_ptr<video::IBuffer> getInfluenceBuffer(video::IVideoDriver* driver, u32 vertexCount) const;

	const SSkinData& Skin;
	SSkinCache& Cache;
	scene::ISceneNode* Attached;
};

} // namespace detail
} // namespace collada
} // namespace pelune

#endif
