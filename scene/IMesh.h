#ifndef PELUNE_SCENE_IMESH_H
#define PELUNE_SCENE_IMESH_H

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "core/aabbox3d.h"

namespace pelune
{
namespace video
{
class CMaterial;
class CMaterialVertexAttributeMap;
} // namespace video

namespace scene
{

class CMeshBuffer;

//! A list of mesh buffers, each with the material it is drawn with and the map from that
//! material's shader inputs to the buffer's streams, and a bounding box. The count starts
//! at 0: meshes are always held through intrusive_ptr.
class IMesh : public IReferenceCounted
{
public:
	IMesh() : IReferenceCounted(0) {}
	~IMesh() override {}

	virtual boost::intrusive_ptr<IMesh> clone() const = 0;
	virtual u32 getMeshBufferCount() const = 0;
	//! Empty when the index is out of range.
	virtual boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(u32 index) const = 0;
	virtual boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const = 0;
	virtual boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(u32 index) const = 0;
	//! Ignored when the index is out of range.
	virtual void setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
		const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map) = 0;
	virtual const core::aabbox3d<f32>& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3d<f32>& box) = 0;
	//! The user-property record of meshes from model resources; null here.
	virtual const void* getUserProperty() const { return nullptr; }
};

} // namespace scene
} // namespace pelune

#endif
