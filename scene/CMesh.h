#ifndef PELUNE_SCENE_CMESH_H
#define PELUNE_SCENE_CMESH_H

#include <vector>

#include "core/SAllocator.h"
#include "scene/CMeshBuffer.h"
#include "scene/IMesh.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

//! The plain mesh: entries of a buffer, its material and its attribute map, and a box that
//! changes only when set or recalculated.
class CMesh : public IMesh
{
public:
	struct SBuffer
	{
		boost::intrusive_ptr<CMeshBuffer> MeshBuffer;
		boost::intrusive_ptr<video::CMaterial> Material;
		boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
	};

	CMesh() {}
	~CMesh() override;

	//! Shares this mesh's buffers, materials and maps.
	boost::intrusive_ptr<IMesh> clone() const override;
	u32 getMeshBufferCount() const override { return static_cast<u32>(MeshBuffers.size()); }
	boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3d<f32>& box) override { BoundingBox = box; }

	//! Appends an entry; an empty buffer adds nothing. The box stays.
	void addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
		const boost::intrusive_ptr<video::CMaterial>& material,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map);
	//! The union of the buffers' boxes over their vertex ranges; the zero box without buffers.
	void recalculateBoundingBox();
	//! Releases every entry; the box keeps its value.
	void clear();

private:
	static void release(SBuffer& entry);

	std::vector<SBuffer, core::SAllocator<SBuffer> > MeshBuffers;
	core::aabbox3d<f32> BoundingBox;
};

} // namespace scene
} // namespace pelune

#endif
