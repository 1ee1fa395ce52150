#ifndef PELUNE_COLLADA_CMESH_H
#define PELUNE_COLLADA_CMESH_H

#include <vector>

#include "collada/resource/IMesh.h"
#include "collada/resource/SBufferConfig.h"
#include "core/SAllocator.h"
#include "core/aabbox3d.h"

namespace pelune
{
namespace collada
{

//! The static mesh of one geometry record: one buffer per primitive group, read in place.
//! With sharing on, every static mesh of the same geometry of a loaded file draws from one
//! set of mesh buffers, kept in the records' shared-buffer slots; only materials and
//! attribute maps are per mesh.
class CMesh : public IMesh
{
public:
	struct SBuffer
	{
		boost::intrusive_ptr<scene::CMeshBuffer> MeshBuffer;
		boost::intrusive_ptr<video::CMaterial> Material;
		boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
	};

	//! A group whose record does not fit the image keeps an entry without a buffer, so that
	//! buffer indices still match the instance's material bindings.
	CMesh(const CColladaDatabase& database, video::IVideoDriver* driver, const SGeometry& geometry,
		  const SBufferConfig& vertexConfig, const SBufferConfig& indexConfig, bool shareBuffers);
	//! Shares every buffer, material and attribute map of other; the id is "".
	CMesh(const CMesh& other);
	~CMesh() override;

	E_MESH_TYPE getType() const override { return EMT_STATIC; }
	boost::intrusive_ptr<scene::IMesh> clone() const override;
	u32 getMeshBufferCount() const override { return static_cast<u32>(Buffers.size()); }
	boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(u32 index) const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const override;
	void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
					 const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3d<f32>& box) override { BoundingBox = box; }

	CMesh& operator=(const CMesh&) = delete;

private:
	void build(video::IVideoDriver* driver, const SMesh& mesh, const SBufferConfig& vertexConfig,
			   const SBufferConfig& indexConfig, bool shareBuffers);

	std::vector<SBuffer, core::SAllocator<SBuffer> > Buffers;
	core::aabbox3d<f32> BoundingBox;
};

} // namespace collada
} // namespace pelune

#endif
