#ifndef PELUNE_SCENE_SANIMATEDMESH_H
#define PELUNE_SCENE_SANIMATEDMESH_H

#include <vector>

#include "core/SAllocator.h"
#include "scene/IAnimatedMesh.h"

namespace pelune
{
namespace scene
{

//! Hands one plain mesh, or a list of them (one per frame), around as an animated mesh.
//! Buffer and material calls go to frame 0.
class SAnimatedMesh : public IAnimatedMesh
{
public:
	explicit SAnimatedMesh(const boost::intrusive_ptr<IMesh>& mesh = boost::intrusive_ptr<IMesh>(),
						   E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN);
	~SAnimatedMesh() override;

	u32 getFrameCount() const override { return static_cast<u32>(Meshes.size()); }
	boost::intrusive_ptr<IMesh> getMesh(s32 frame, s32 detail, s32 startBlend, s32 endBlend) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

	//! A new frame list over the same frame meshes.
	boost::intrusive_ptr<IMesh> clone() const override;
	u32 getMeshBufferCount() const override;
	boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
					 const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3d<f32>& box) override { Box = box; }

	//! Appends a frame; null adds nothing. The box stays.
	void addMesh(const boost::intrusive_ptr<IMesh>& mesh);
	//! Frame 0's box grown by every later frame's; the point (0,0,0) without frames.
	void recalculateBoundingBox();

private:
	core::aabbox3d<f32> Box;
	std::vector<boost::intrusive_ptr<IMesh>, core::SAllocator<boost::intrusive_ptr<IMesh> > > Meshes;
	E_ANIMATED_MESH_TYPE Type;
};

} // namespace scene
} // namespace pelune

#endif
