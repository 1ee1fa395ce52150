#ifndef PELUNE_COLLADA_CMESHSCENENODE_H
#define PELUNE_COLLADA_CMESHSCENENODE_H

#include "collada/resource/IMesh.h"
#include "scene/IMeshSceneNode.h"

namespace pelune
{
namespace collada
{

//! "daem": shows one model mesh. Each buffer registers on its own (data = index + 1) in the
//! solid pass, or the transparent one when its material's first pass blends, and again in
//! the shadow pass for shadow casters; render(data) draws that buffer, letting the mesh
//! prepare its vertex data around the draw.
class CMeshSceneNode : public scene::IMeshSceneNode
{
public:
	CMeshSceneNode(IMesh* mesh, const SNode* node, s32 id, const core::vector3d<f32>& position,
				   const core::quaternion& rotation, const core::vector3d<f32>& scale);
	~CMeshSceneNode() override;

	bool onRegisterSceneNode() override;
	void onAnimate(u32 timeMs) override;
	void render(void* data) override;
	s32 getRenderVertexCount(void* data) const override;
	const core::aabbox3d<f32>& getBoundingBox() const override;
	//! The node record's id, else the mesh's.
	const char* getUID() const override;
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override;
	scene::E_SCENE_NODE_TYPE getType() const override;

	//! Ignored: the node shows the mesh it was built with.
	void setMesh(const boost::intrusive_ptr<scene::IMesh>& mesh) override { (void)mesh; }
	boost::intrusive_ptr<scene::IMesh> getMesh() const override { return Mesh; }
	IMesh* getColladaMesh() const { return Mesh.get(); }

protected:
	const SNode* Node;
	boost::intrusive_ptr<IMesh> Mesh;

private:
	void registerBuffer(video::IVideoDriver* driver, u32 index);
};

} // namespace collada
} // namespace pelune

#endif
