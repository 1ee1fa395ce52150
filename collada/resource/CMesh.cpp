/*
 * Builds a mesh from a geometry record, with one entry of buffer, material and attribute map per
 * record of its buffer list. Construction fills only the mesh buffers, either newly built or taken
 * from the file's slots; materials and maps stay null until setMaterial is called. Copies and
 * clones refer to the same buffers through counted pointers, and access by index tolerates an
 * index past the end.
 */
#include "collada/resource/CMesh.h"

#include "collada/resource/CMeshBufferBuilder.h"
#include "collada/resource/CResFile.h"
#include "scene/CMeshBuffer.h"
#include "scene/TResourceImage.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace collada
{

CMesh::CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const SGeometry& geometry,
			 const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool shareBuffers)
	: IMesh(database), BoundingBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f)
{
	// The box from -1 to 1 set above remains if the geometry has no mesh record.
	setId(Database.getText(geometry.Id));
	ProcessBufferFlags = 0;
	if (const SMesh* mesh = Database.get(geometry.Mesh))
		build(driver, *mesh, vertexConfig, indexConfig, shareBuffers);
}

CMesh::CMesh(const CMesh& other) : IMesh(other.Database), Buffers(other.Buffers), BoundingBox(other.BoundingBox)
{
}

CMesh::~CMesh()
{
	for (SBuffer& entry : Buffers)
	{
		entry.AttributeMap.reset();
		entry.Material.reset();
		entry.MeshBuffer.reset();
	}
}

void CMesh::build(video::IVideoDriver* driver, const SMesh& mesh, const SBufferConfig& vertexConfig,
				  const SBufferConfig& indexConfig, bool shareBuffers)
{
	CResFile* file = Database.getFile();
	const u32 count = mesh.BufferCount > 0 ? static_cast<u32>(mesh.BufferCount) : 0;
	const SMeshBuffer* records = count ? file->getData().getArray(mesh.Buffers, count) : nullptr;
	if (records)
		Buffers.reserve(count);
	scene::TResourceImage<CResFile> image(*file);
	for (u32 i = 0; records && i < count; ++i)
	{
		const void* slot = &records[i].SharedMeshBuffer;
		SBuffer entry;
		// A slot holds an untyped pointer that was stored as IReferenceCounted, so it must be cast
		// back through that type before going down to the mesh buffer.
		if (shareBuffers)
			entry.MeshBuffer = static_cast<scene::CMeshBuffer*>(static_cast<IReferenceCounted*>(file->getSlot(slot)));
		if (!entry.MeshBuffer)
			entry.MeshBuffer = CMeshBufferBuilder::build(driver, image, mesh, i, vertexConfig, indexConfig);
		Buffers.push_back(entry);
		// A buffer that came from the slot is skipped here; grabbing it again would add a
		// reference that nothing drops.
		if (shareBuffers && entry.MeshBuffer && !file->getSlot(slot))
		{
			// The slot keeps its own reference; the file drops it when it is unloaded.
			entry.MeshBuffer->grab();
			file->setSlot(slot, static_cast<IReferenceCounted*>(entry.MeshBuffer.get()));
		}
	}
	// The box is taken from the record as minimum x, y, z and then maximum x, y, z, and is not
	// computed from the vertices.
	BoundingBox.MinEdge.set(mesh.BoundingBox[0], mesh.BoundingBox[1], mesh.BoundingBox[2]);
	BoundingBox.MaxEdge.set(mesh.BoundingBox[3], mesh.BoundingBox[4], mesh.BoundingBox[5]);
}

boost::intrusive_ptr<scene::IMesh> CMesh::clone() const { return boost::intrusive_ptr<scene::IMesh>(new CMesh(*this)); }

boost::intrusive_ptr<scene::CMeshBuffer> CMesh::getMeshBuffer(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].MeshBuffer : boost::intrusive_ptr<scene::CMeshBuffer>();
}

boost::intrusive_ptr<video::CMaterial> CMesh::getMaterial(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].Material : boost::intrusive_ptr<video::CMaterial>();
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> CMesh::getMaterialVertexAttributeMap(u32 index) const
{
	return index < Buffers.size() ? Buffers[index].AttributeMap
								  : boost::intrusive_ptr<video::CMaterialVertexAttributeMap>();
}

void CMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
						const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (index >= Buffers.size())
		return;
	// Replaces the pair for this mesh only, even when the buffer is shared.
	Buffers[index].Material = material;
	Buffers[index].AttributeMap = map;
}

} // namespace collada
} // namespace pelune
