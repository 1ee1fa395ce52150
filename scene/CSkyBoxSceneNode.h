#ifndef PELUNE_SCENE_CSKYBOXSCENENODE_H
#define PELUNE_SCENE_CSKYBOXSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/ISceneNode.h"
#include "video/driver/CMaterialVertexAttributeMap.h"
#include "video/driver/CVertexStreams.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace video
{
class ITexture;
class IVideoDriver;
} // namespace video

namespace scene
{

//! Six textured quads around the active camera, drawn in the sky-box pass before the solid
//! nodes; with an orthogonal camera the face it looks at fills the screen as a 2D image.
class CSkyBoxSceneNode : public ISceneNode
{
public:
	typedef boost::intrusive_ptr<video::ITexture> TexturePtr;

	static const u32 FaceCount = 6;

	//! Any texture may be null; its face is then never drawn.
	CSkyBoxSceneNode(video::IVideoDriver* driver, const TexturePtr& top, const TexturePtr& bottom,
		const TexturePtr& right, const TexturePtr& left, const TexturePtr& front, const TexturePtr& back, s32 id);
	~CSkyBoxSceneNode() override;

	bool onRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return FaceCount; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }
	ISceneNode* clone() override { return clone(nullptr, nullptr); }
	//! A new box with the given manager's driver (this node's when null) sharing this
	//! box's materials; the caller attaches it.
	ISceneNode* clone(ISceneNode* parent, CSceneManager* manager);

	//! The face an orthogonal camera looking along direction shows.
	static u32 getOrthogonalFace(const core::vector3d<f32>& direction);
	//! The face's texture, null when it has none.
	TexturePtr getFaceTexture(u32 face) const;
	const boost::intrusive_ptr<video::CVertexStreams>& getVertexStreams() const { return Streams; }

private:
	void buildVertices(video::IVideoDriver* driver);
	void renderPerspective(video::IVideoDriver& driver, const core::vector3d<f32>& eye);
	void renderOrthogonal(video::IVideoDriver& driver, const core::vector3d<f32>& eye,
		const core::vector3d<f32>& target);

	core::aabbox3d<f32> Box;
	boost::intrusive_ptr<video::CVertexStreams> Streams;
	boost::intrusive_ptr<video::CMaterial> Materials[FaceCount];
	boost::intrusive_ptr<video::CMaterialVertexAttributeMap> AttributeMap;
	u16 TextureParameter;
};

} // namespace scene
} // namespace pelune

#endif
