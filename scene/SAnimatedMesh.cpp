/*
 * Holds a list of frame meshes and answers the mesh interface from it. A frame lookup picks one
 * entry by number, while buffer and material calls are forwarded to the first entry or give an
 * empty answer when there is none. The box is stored apart from the frames, so code that adds
 * frames has to recalculate it afterwards.
 */
#include "scene/SAnimatedMesh.h"

#include "scene/CMeshBuffer.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

SAnimatedMesh::SAnimatedMesh(const boost::intrusive_ptr<IMesh>& mesh, E_ANIMATED_MESH_TYPE type)
	: Box(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f), Type(type)
{
	addMesh(mesh);
	recalculateBoundingBox();
}

SAnimatedMesh::~SAnimatedMesh() { Meshes.clear(); }

boost::intrusive_ptr<IMesh> SAnimatedMesh::getMesh(s32 frame, s32, s32, s32)
{
	// With 3 frames, 0 to 2 give a mesh while -1 and 3 give null, so callers must test the result.
	if (frame < 0 || static_cast<u32>(frame) >= Meshes.size())
		return boost::intrusive_ptr<IMesh>();
	return Meshes[static_cast<u32>(frame)];
}

boost::intrusive_ptr<IMesh> SAnimatedMesh::clone() const
{
	// Passing a null mesh leaves the copy without frames until the list is assigned. The box is
	// copied, not recalculated, because setBoundingBox may have changed it.
	boost::intrusive_ptr<SAnimatedMesh> copy(new SAnimatedMesh(boost::intrusive_ptr<IMesh>(), getMeshType()));
	copy->Box = Box;
	copy->Meshes = Meshes;
	return copy;
}

u32 SAnimatedMesh::getMeshBufferCount() const { return Meshes.empty() ? 0 : Meshes[0]->getMeshBufferCount(); }

boost::intrusive_ptr<CMeshBuffer> SAnimatedMesh::getMeshBuffer(u32 index) const
{
	return Meshes.empty() ? boost::intrusive_ptr<CMeshBuffer>() : Meshes[0]->getMeshBuffer(index);
}

boost::intrusive_ptr<video::CMaterial> SAnimatedMesh::getMaterial(u32 index) const
{
	return Meshes.empty() ? boost::intrusive_ptr<video::CMaterial>() : Meshes[0]->getMaterial(index);
}

boost::intrusive_ptr<video::CMaterialVertexAttributeMap> SAnimatedMesh::getMaterialVertexAttributeMap(u32 index) const
{
	return Meshes.empty() ? boost::intrusive_ptr<video::CMaterialVertexAttributeMap>()
						  : Meshes[0]->getMaterialVertexAttributeMap(index);
}

void SAnimatedMesh::setMaterial(u32 index, const boost::intrusive_ptr<video::CMaterial>& material,
								const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& map)
{
	if (!Meshes.empty())
		Meshes[0]->setMaterial(index, material, map);
}

void SAnimatedMesh::addMesh(const boost::intrusive_ptr<IMesh>& mesh)
{
	if (mesh)
		Meshes.push_back(mesh);
}

void SAnimatedMesh::recalculateBoundingBox()
{
	Box.reset(0.0f, 0.0f, 0.0f);
	if (Meshes.empty())
		return;
	// Starting from frame 0's box instead of growing the zero box keeps the origin out of the
	// bounds.
	Box = Meshes[0]->getBoundingBox();
	for (size_t i = 1; i < Meshes.size(); ++i)
		Box.addInternalBox(Meshes[i]->getBoundingBox());
}

} // namespace scene
} // namespace pelune
