#ifndef PELUNE_SCENE_CBILLBOARDTEXTSCENENODE_H
#define PELUNE_SCENE_CBILLBOARDTEXTSCENENODE_H

#include <boost/intrusive_ptr.hpp>

#include "scene/CMesh.h"
#include "scene/IBillboard.h"
#include "scene/ISceneTextFont.h"
#include "scene/ITextSceneNode.h"

namespace pelune
{
namespace video
{
class CMaterialRendererManager;
} // namespace video

namespace scene
{

//! The billboard form of text: one material and one (still empty) mesh buffer per page
//! of a bitmap font, a quad size and top and bottom colours. It lays out no glyphs and
//! does not register itself; render(b + 1) draws mesh buffer b.
class CBillboardTextSceneNode : public ITextSceneNode, public IBillboard
{
public:
	CBillboardTextSceneNode(video::CMaterialRendererManager& renderers, s32 id, ISceneTextFont* font,
		const wchar_t* text, const core::vector3d<f32>& position, const core::dimension2d<f32>& size,
		video::SColor top, video::SColor bottom);
	~CBillboardTextSceneNode() override;

	void setText(const wchar_t* text) override { (void)text; }
	void setTextColor(video::SColor color) override { TextColor = color; }
	bool onRegisterSceneNode() override { return true; }
	void render(void* data) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	//! A side of exactly 0 becomes 1.
	void setSize(const core::dimension2d<f32>& size) override;
	const core::dimension2d<f32>& getSize() const override { return Size; }
	boost::intrusive_ptr<video::CMaterial> getMaterial(u32 index) const override;
	u32 getMaterialCount() const override { return Mesh ? Mesh->getMeshBufferCount() : 0; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }
	void setColor(video::SColor color) override { (void)color; }
	void setColor(video::SColor top, video::SColor bottom) override
	{
		(void)top;
		(void)bottom;
	}
	void getColor(video::SColor& top, video::SColor& bottom) const override;

	video::SColor getTextColor() const { return TextColor; }
	const boost::intrusive_ptr<CMesh>& getMesh() const { return Mesh; }

private:
	void buildPages(video::CMaterialRendererManager& renderers);

	video::SColor TextColor;
	ISceneTextFont* Font;
	core::dimension2d<f32> Size;
	core::aabbox3d<f32> Box;
	video::SColor ColorTop;
	video::SColor ColorBottom;
	boost::intrusive_ptr<CMesh> Mesh;
};

} // namespace scene
} // namespace pelune

#endif
