#ifndef PELUNE_SCENE_CBILLBOARDSCENENODE_H
#define PELUNE_SCENE_CBILLBOARDSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/IBillboardSceneNode.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

//! One textured quad of a given size that faces the active camera, rebuilt from the camera
//! at every render and drawn as a strip straight from the node's own vertices.
class CBillboardSceneNode : public IBillboardSceneNode
{
public:
	struct SVertex
	{
		core::vector3d<f32> Position;
		f32 TexCoord[2];
		core::vector3d<f32> Normal;
		video::SColor Color;
	};
	static_assert(sizeof(SVertex) == 36, "the billboard's interleaved vertex is 36 bytes");

	CBillboardSceneNode(video::IVideoDriver* driver, s32 id, const core::vector3d<f32>& position,
		const core::dimension2d<f32>& size, video::SColor top, video::SColor bottom);
	~CBillboardSceneNode() override;

	//! A side of exactly 0 becomes 1; the box follows the requested sides.
	void setSize(const core::dimension2d<f32>& size) override;
	const core::dimension2d<f32>& getSize() const override { return Size; }
	void setColor(video::SColor color) override;
	void setColor(video::SColor top, video::SColor bottom) override;
	void getColor(video::SColor& top, video::SColor& bottom) const override;

	void setMaterial(const boost::intrusive_ptr<video::CMaterial>& material) { Material = material; }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return 1; }
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	bool onRegisterSceneNode() override;
	//! Places the corners; draws them unless data is null.
	void render(void* data) override;
	E_SCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
	ISceneNode* clone() override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	const SVertex& getVertex(u32 index) const { return Vertices[index]; }

private:
	void placeCorners(const core::vector3d<f32>& eye, const core::vector3d<f32>& target,
		const core::vector3d<f32>& up);

	core::dimension2d<f32> Size;
	core::aabbox3d<f32> Box;
	boost::intrusive_ptr<video::CMaterial> Material;
	SVertex Vertices[4];
	boost::intrusive_ptr<video::CVertexStreams> Streams;
};

} // namespace scene
} // namespace pelune

#endif
