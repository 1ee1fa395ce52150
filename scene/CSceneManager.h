#ifndef PELUNE_SCENE_CSCENEMANAGER_H
#define PELUNE_SCENE_CSCENEMANAGER_H

// stand-in until the scene manager is built
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "core/IReferenceCounted.h"
#include "core/Types.h"
#include "core/vector3d.h"
#include "scene/ESceneNodeRenderPass.h"

namespace pelune
{
namespace video
{
class CMaterial;
class IVideoDriver;
} // namespace video

namespace scene
{

class ICameraSceneNode;
class ISceneNode;

//! What the nodes and cameras call of the manager of their tree: the driver, the active
//! camera, the hierarchy marks and registration for drawing.
class CSceneManager : public IReferenceCounted
{
public:
	struct SRegistration
	{
		ISceneNode* Node;
		E_SCENE_NODE_RENDER_PASS Pass;
		s32 Layer;
	};

	explicit CSceneManager(video::IVideoDriver* driver);
	~CSceneManager() override;

	video::IVideoDriver* getVideoDriver() const { return Driver; }

	ICameraSceneNode* getActiveCamera() const { return ActiveCamera; }
	//! Holds one reference on the active camera.
	void setActiveCamera(ICameraSceneNode* camera);

	void notifyVisibilityChanged() { VisibilityChanged = true; }
	void notifyHierarchyChanged()
	{
		HierarchyChanged = true;
		notifyVisibilityChanged();
	}
	bool isHierarchyChanged() const { return HierarchyChanged; }
	bool isVisibilityChanged() const { return VisibilityChanged; }

	//! Keeps the registrations of this frame; the camera pass lists a node once.
	bool registerNodeForRendering(ISceneNode* node, const boost::intrusive_ptr<video::CMaterial>& material,
		void* data, E_SCENE_NODE_RENDER_PASS pass, const core::vector3d<f32>* position, s32 layer);
	const std::vector<SRegistration>& getRegistrations() const { return Registrations; }
	void clearRegistrations() { Registrations.clear(); }

private:
	video::IVideoDriver* Driver;
	ICameraSceneNode* ActiveCamera;
	std::vector<SRegistration> Registrations;
	bool HierarchyChanged;
	bool VisibilityChanged;
};

} // namespace scene
} // namespace pelune

#endif
