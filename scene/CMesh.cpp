/*
 * Keeps a list of buffers with their materials and attribute maps, and computes a box around them
 * on request. Reading past the end gives an empty pointer, and setting a material there does
 * nothing. Changing the list leaves the box alone, so callers recalculate it when they are done.
 */
#include "scene/CMesh.h"

namespace pelune
{
namespace scene
{

CMesh::~CMesh()
{
	clear();
}

void CMesh::release(SBuffer& entry)
{
	entry.AttributeMap.reset();
	entry.Material.reset();
	entry.MeshBuffer.reset();
}

void CMesh::clear()
{
	for (SBuffer& entry : MeshBuffers)
		release(entry);
	// Swapping with an empty vector also gives back the storage, which a plain clear would keep as
	// capacity.
	std::vector<SBuffer, core::SAllocator<SBuffer> >().swap(MeshBuffers);
}

boost::intrusive_ptr<IMesh> CMesh::clone() const
{
	boost::intrusive_ptr<CMesh> copy(new CMesh());
	// Copies the entries, not what they point to: setMaterial on the copy leaves this mesh alone,
	// but edits to a shared buffer show in both.
	copy->MeshBuffers = MeshBuffers;
	copy->BoundingBox = BoundingBox;
	return copy;
}

boost::intrusive_ptr<CMeshBuffer> CMesh::getMeshBuffer(u32 index) const
{
	return index < MeshBuffers.size() ? MeshBuffers[index].MeshBuffer : boost::intrusive_ptr<CMeshBuffer>();
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(u32 index) const
{
	return index < MeshBuffers.size() ? MeshBuffers[index].Material : boost::intrusive_ptr<video::CMaterial>();
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(u32 index) const
{
	return index < MeshBuffers.size() ? MeshBuffers[index].AttributeMap
	                                  : boost::intrusive_ptr<video::CMaterialVertexAttributeMap>();
}

void CMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (index >= MeshBuffers.size())
		return;
	MeshBuffers[index].Material = material;
	MeshBuffers[index].AttributeMap = map;
}

void CMesh::addMeshBuffer(const boost::intrusive_ptr<CMeshBuffer>& buffer,
	const boost::intrusive_ptr<video::CMaterial>& material,
	const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	// Keeps the rule that an entry has a buffer, which recalculateBoundingBox relies on when it
	// dereferences without a check.
	if (!buffer)
		return;
	const SBuffer entry = {buffer, material, map};
	MeshBuffers.push_back(entry);
}

void CMesh::recalculateBoundingBox()
{
	if (MeshBuffers.empty())
	{
		BoundingBox = core::aabbox3d<f32>(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
		return;
	}
	for (u32 i = 0; i < MeshBuffers.size(); ++i)
	{
		const CMeshBuffer& mb = *MeshBuffers[i].MeshBuffer;
		core::aabbox3d<f32> box(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
		if (mb.VertexStreams)
			mb.VertexStreams->computeBoundingBox(mb.PrimitiveStream.VertexStart, mb.PrimitiveStream.VertexEnd, box);
		// The first box replaces the old value; merging it instead would keep the former extent,
		// and the box could never shrink.
		if (i == 0)
			BoundingBox = box;
		else
			BoundingBox.addInternalBox(box);
	}
}

} // namespace scene
} // namespace pelune
