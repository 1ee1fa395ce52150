/*
 * Shows a string at the screen position of a 3D point: registration queues the node for the
 * transparent pass, and render projects the point through the active camera and passes the result
 * to the font.
 */
#include "scene/CTextSceneNode.h"

#include "scene/CSceneManager.h"
#include "scene/ISceneCollisionManager.h"

namespace pelune
{
namespace scene
{

CTextSceneNode::CTextSceneNode(s32 id, ISceneTextFont* font, ISceneCollisionManager* collisionManager,
	const core::vector3d<f32>& position, const wchar_t* text, video::SColor color)
	: ITextSceneNode(id, position), Text(text ? text : L""), Color(color), Font(font),
	  CollisionManager(collisionManager), Box(-1, -1, -1, 1, 1, 1)
{
	if (Font)
		Font->grab();
	// The box is a fixed two-unit cube that says nothing about the text's extent on screen, so
	// culling by it could hide visible text.
	setAutomaticCulling(EAC_OFF);
}

CTextSceneNode::~CTextSceneNode()
{
	if (Font)
		Font->drop();
}

bool CTextSceneNode::onRegisterSceneNode()
{
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT);
	return true;
}

void CTextSceneNode::render(void* data)
{
	(void)data;
	if (!Font || !CollisionManager || !SceneManager)
		return;
	const core::position2d<s32> p =
		CollisionManager->getScreenCoordinatesFrom3DPosition(getAbsolutePosition(), SceneManager->getActiveCamera());
	Font->draw(Text.c_str(), core::rect<s32>(p.X, p.Y, p.X + 1, p.Y + 1), Color, true, true, nullptr);
}

} // namespace scene
} // namespace pelune
