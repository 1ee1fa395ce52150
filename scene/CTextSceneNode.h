#ifndef PELUNE_SCENE_CTEXTSCENENODE_H
#define PELUNE_SCENE_CTEXTSCENENODE_H

#include <string>

#include "scene/ISceneTextFont.h"
#include "scene/ITextSceneNode.h"

namespace pelune
{
namespace scene
{

class ISceneCollisionManager;

//! A line of 2D text drawn centred on the screen point that the node's position projects
//! to, in the transparent pass.
class CTextSceneNode : public ITextSceneNode
{
public:
	//! font and collision manager may be null: the node then draws nothing. The collision
	//! manager is borrowed and must outlive the node.
	CTextSceneNode(s32 id, ISceneTextFont* font, ISceneCollisionManager* collisionManager,
		const core::vector3d<f32>& position, const wchar_t* text, video::SColor color);
	~CTextSceneNode() override;

	void setText(const wchar_t* text) override { Text = text ? text : L""; }
	void setTextColor(video::SColor color) override { Color = color; }
	const std::wstring& getText() const { return Text; }
	video::SColor getTextColor() const { return Color; }

	bool onRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3d<f32>& getBoundingBox() const override { return Box; }
	E_SCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }

private:
	std::wstring Text;
	video::SColor Color;
	ISceneTextFont* Font;
	ISceneCollisionManager* CollisionManager;
	core::aabbox3d<f32> Box;
};

} // namespace scene
} // namespace pelune

#endif
