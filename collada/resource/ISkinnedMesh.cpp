/*
 * Picks the world matrix for a skinned mesh and returns pooled process buffers to the driver.
 */
#include "collada/resource/ISkinnedMesh.h"

#include "collada/resource/IColladaSkinTechnique.h"
#include "scene/CMeshBuffer.h"
#include "video/driver/IVideoDriver.h"

namespace pelune
{
namespace collada
{

core::CMatrix4<f32> ISkinnedMesh::getTransform(const core::CMatrix4<f32>& world) const
{
	// Skinned vertices are already in world space, so applying world would move them twice. Buffer
	// 0's flag decides for the whole mesh.
	if (SkinningEnabled || isProcessBufferReady(0))
		return core::CMatrix4<f32>();
	return world;
}

void ISkinnedMesh::setTransform(video::IVideoDriver* driver, const core::CMatrix4<f32>& world)
{
	if (driver)
		driver->setTransform(video::ETS_WORLD, getTransform(world));
}

void ISkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 index)
{
	const bool wasEnabled = SkinningEnabled;
	// The buffer and material lookups below run with skinning on, whatever the caller's state.
	if (!wasEnabled)
		setIsSkinningEnabled(true);
	boost::intrusive_ptr<scene::CMeshBuffer> buffer = getMeshBuffer(index);
	boost::intrusive_ptr<video::CMaterial> material = getMaterial(index);
	if (driver && buffer)
		driver->releaseProcessBuffer(video::EPBT_POOLED, buffer->VertexStreams, buffer->PrimitiveStream.VertexStart,
									 detail::IColladaSkinTechnique::getPositionNormalMask(material.get()), nullptr);
	// Cleared even without a driver or buffer; for index 0 with skinning off, getTransform then
	// returns world again.
	setProcessBufferReady(index, false);
	if (!wasEnabled)
		setIsSkinningEnabled(false);
}

} // namespace collada
} // namespace pelune
