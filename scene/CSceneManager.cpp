#include "scene/CSceneManager.h"

#include "scene/ICameraSceneNode.h"
#include "video/material/CMaterial.h"

namespace pelune
{
namespace scene
{

CSceneManager::CSceneManager(video::IVideoDriver* driver)
	: Driver(driver), ActiveCamera(nullptr), HierarchyChanged(false), VisibilityChanged(false)
{
}

CSceneManager::~CSceneManager()
{
	if (ActiveCamera)
		ActiveCamera->drop();
}

void CSceneManager::setActiveCamera(ICameraSceneNode* camera)
{
	if (camera == ActiveCamera)
		return;
	if (camera)
		camera->grab();
	if (ActiveCamera)
		ActiveCamera->drop();
	ActiveCamera = camera;
	notifyVisibilityChanged();
}

bool CSceneManager::registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
	void* data, E_SCENE_NODE_RENDER_PASS pass, const core::vector3d<f32>* position, s32 layer)
{
	(void)material;
	(void)data;
	(void)position;
	if (!node || pass >= ESNRP_NONE)
		return false;
	if (pass == ESNRP_CAMERA)
		for (const SRegistration& r : Registrations)
			if (r.Pass == ESNRP_CAMERA && r.Node == node)
				return false;
	const SRegistration r = {node, pass, layer == 0x7FFFFFFF ? node->getRenderingLayer() : layer};
	Registrations.push_back(r);
	return true;
}

} // namespace scene
} // namespace pelune
