#ifndef PELUNE_SCENE_CMESHSCENENODE_H
#define PELUNE_SCENE_CMESHSCENENODE_H

#include "scene/IMeshSceneNode.h"

namespace pelune
{
namespace scene
{

class IAnimatedMesh;

//! "mesh": draws one static mesh at the node's place, with the mesh's own materials, in the
//! solid pass, the transparent pass or both, each pass drawing only its own buffers.
class CMeshSceneNode : public IMeshSceneNode
{
public:
	CMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh, s32 id, const core::vector3d<f32>& position,
				   const core::quaternion& rotation, const core::vector3d<f32>& scale);
	~CMeshSceneNode() override;

	void setMesh(const boost::intrusive_ptr<IMesh>& mesh) override { Mesh = mesh; }
	boost::intrusive_ptr<IMesh> getMesh() const override { return Mesh; }

	bool onRegisterSceneNode() override;
	void render(void* data) override;
	//! The mesh's box; the empty box at the origin without a mesh.
	const core::aabbox3d<f32>& getBoundingBox() const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override;
	E_SCENE_NODE_TYPE getType() const override { return ESNT_MESH; }
	ISceneNode* clone() override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	const char* cachedName() const;

	boost::intrusive_ptr<IMesh> Mesh;
};

} // namespace scene
} // namespace pelune

#endif
